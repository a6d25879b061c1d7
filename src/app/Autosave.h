#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CProjectEditor;
class QTimer;

// Keeps a copy of the unsaved project so that a crash, a power cut or a
// logout that ends the editor costs no edit: after every change and a pause
// of the idle interval, the project is written whole (atomically, flushed to
// disk) beside its file as ".NAME.zes.recovery", never over the file itself;
// a folder that cannot take it sends it to the user's data folder. A save, an
// undo back to the saved state and a clean close remove it.
class CAutosave : public QObject
{
    Q_OBJECT

public:
    static const int defaultIdleMilliseconds = 60 * 1000;

    explicit CAutosave(CProjectEditor& editor, QObject* parent = nullptr);
    ~CAutosave() override;

    // Where a copy of the project at `projectPath` (empty: a project in no
    // file yet) may be, the preferred place first.
    static QStringList RecoveryPathsOf(const QString& projectPath);

    void SetIdleInterval(int milliseconds);
    // Writes the copy at once when the project differs from its file (a
    // signal that ends the process, the end of the session).
    void WriteNow();
    // Removes the copy this editor wrote (a clean close, a refused restore).
    void Discard();
    // A copy an earlier run left and this one restored is now this run's.
    void Adopt(const QString& path);
    // Where the last copy went; empty when none is there.
    QString WrittenPath() const { return writtenPath; }

signals:
    // The copy could not be written anywhere: the reason, in Russian.
    void writeFailed(const QString& message);

private:
    void onChanged();
    void onCleanChanged(bool clean);
    void onProjectReplaced();

    CProjectEditor& editor;
    QTimer* idle;
    QString writtenPath;
};
