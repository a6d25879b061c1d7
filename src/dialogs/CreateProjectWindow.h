#pragma once

#include "ProjectFromFiles.h"

#include <QDialog>

#include <memory>

class CDataStorage;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;

// Файл → «Создать проект из файлов…»: the files a team already has, their
// format and the source language, and a preview of the project they make
// (groups, strings, languages, what is left out and why), made again at every
// change. "Создать" hands that project over; nothing is written.
class CreateProjectWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CreateProjectWindow(QWidget* parent = nullptr);
    ~CreateProjectWindow() override;

    // Adds files as the file button does and makes the preview again.
    void AddFiles(const QStringList& paths);
    // The project of the last preview; null when the files made none.
    std::unique_ptr<CDataStorage> TakeProject();

    QListWidget* fileList = nullptr;
    QComboBox* formatChoice = nullptr; // the import formats, by id in Qt::UserRole
    QLineEdit* sourceLanguage = nullptr;
    QLineEdit* keyColumn = nullptr; // of a sheet without the export's layout
    QTreeWidget* groups = nullptr;     // a line per group with its number of strings
    QPlainTextEdit* report = nullptr;  // the counts, the languages, what was left out and why
    QDialogButtonBox* buttons = nullptr;

private slots:
    void onAddFile();
    void onRemoveFile();
    void Remake();

private:
    void ShowProject(const SMadeProject& made);

    std::unique_ptr<CDataStorage> project;
};
