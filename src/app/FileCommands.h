#pragma once

#include "FileStamp.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CDataStorage;
class CProjectEditor;
class QWidget;
struct SFileError;
struct SFileFormat;

// The file commands of the window: new, create from files, open, save, the
// exports, and the question before unsaved changes would be lost. Every
// question names the window as its parent.
class CFileCommands : public QObject
{
    Q_OBJECT

public:
    // `modified` tells whether the project differs from its file.
    CFileCommands(QWidget* window, CProjectEditor& editor, std::function<bool()> modified);

    // The project file as read at start-up, to notice another program's write.
    void SetProjectStamp(const SFileStamp& stamp) { projectStamp = stamp; }

    void NewProject();
    void CreateFromFiles();
    void Open();
    // Opens the project at `path` after the save question (a recent project);
    // one that is gone leaves the recent list.
    void OpenPath(const QString& path);
    void Save();
    void SaveAs();
    // Asks for the path (and the language, for a format of one language per
    // file), writes, and tells the truth about the outcome.
    void ExportTo(const SFileFormat& format);
    // Whether the window may close: nothing unsaved, or the user's word.
    bool MayClose();
    void ShowReadFailure(const QString& path, const SFileError& error);
    // Replaces the project by `project`, which belongs to its file (or to
    // none) but differs from it: unsaved until saved (a restored copy).
    void AdoptUnsaved(std::unique_ptr<CDataStorage> project);

signals:
    // The store holds another project: the widgets are to be filled again.
    void replaced();
    // The project's file name or its saved state may have changed.
    void nameChanged();
    // Open read the project at `path` and it is shown.
    void projectOpened(const QString& path);

private:
    void ShowFailure(const QString& what, const QString& path, const SFileError& error);
    void ShowInfo(const QString& text);
    bool AskToSave(const QString& text);
    void SaveTo(const QString& path);
    void Read(const QString& path);
    bool MayOpenAnother();
    void WriteProjectTo(const QString& target);
    QString AskProjectPath();
    bool ChangedOnDisk(const QString& path) const;
    bool AskExportLanguage(QString* language);

    QWidget* window;
    CProjectEditor& editor;
    std::function<bool()> modified;
    SFileStamp projectStamp; // of the project file as last read or written
};
