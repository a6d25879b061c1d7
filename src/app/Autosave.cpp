#include "Autosave.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "ProjectEditor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUndoStack>

namespace {

// The user's data folder holds copies of projects whose folder cannot take
// one, named by the project's whole path so that two "strings.zes" differ.
QString DataFolderCopy(const QString& projectPath)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
    if (projectPath.isEmpty())
        return folder + QStringLiteral("/new-project.zes.recovery");
    const QString absolute = QFileInfo(projectPath).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QLatin1Char('-')
           + QFileInfo(projectPath).fileName() + QStringLiteral(".recovery");
}

} // namespace

CAutosave::CAutosave(CProjectEditor& editor, QObject* parent)
    : QObject(parent)
    , editor(editor)
    , idle(new QTimer(this))
{
    idle->setSingleShot(true);
    idle->setInterval(defaultIdleMilliseconds);
    connect(idle, &QTimer::timeout, this, &CAutosave::WriteNow);
    connect(editor.Stack(), &QUndoStack::indexChanged, this, &CAutosave::onChanged);
    connect(editor.Stack(), &QUndoStack::cleanChanged, this, &CAutosave::onCleanChanged);
    connect(&editor, &CProjectEditor::projectReplaced, this, &CAutosave::onProjectReplaced);
}

CAutosave::~CAutosave() = default;

QStringList CAutosave::RecoveryPathsOf(const QString& projectPath)
{
    if (projectPath.isEmpty())
        return {DataFolderCopy(projectPath)};
    const QFileInfo project(projectPath);
    const QString beside =
        project.absolutePath() + QStringLiteral("/.") + project.fileName() + QStringLiteral(".recovery");
    return {beside, DataFolderCopy(projectPath)};
}

void CAutosave::SetIdleInterval(int milliseconds)
{
    idle->setInterval(milliseconds);
}

// Every change, an undo among them, starts the pause again: the copy is
// written while the user does nothing.
void CAutosave::onChanged()
{
    if (!editor.Stack()->isClean())
        idle->start();
}

void CAutosave::onCleanChanged(bool clean)
{
    if (!clean) {
        idle->start();
        return;
    }
    idle->stop();
    Discard();
}

// The user has answered for the replaced project's changes (saved them or let
// them go); a copy of them would only be offered again.
void CAutosave::onProjectReplaced()
{
    idle->stop();
    Discard();
}

void CAutosave::WriteNow()
{
    idle->stop();
    if (editor.Stack()->isClean())
        return;
    CDataStorage& store = editor.Store();
    SFileError error;
    const QStringList places = RecoveryPathsOf(store.filePath);
    for (const QString& path : places) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!store.SaveCopy(path, &error))
            continue;
        if (!writtenPath.isEmpty() && writtenPath != path)
            QFile::remove(writtenPath);
        writtenPath = path;
        return;
    }
    if (error.file.isEmpty())
        error.file = places.constFirst();
    emit writeFailed(QStringLiteral("Не удалось сохранить копию несохранённых изменений: ") + error.ToText());
}

void CAutosave::Discard()
{
    if (writtenPath.isEmpty())
        return;
    QFile::remove(writtenPath);
    writtenPath.clear();
}

void CAutosave::Adopt(const QString& path)
{
    if (!writtenPath.isEmpty() && writtenPath != path)
        QFile::remove(writtenPath);
    writtenPath = path;
}
