/*
 * Looks for the most recently written copy of unsaved changes, loads it into a storage of its own
 * and compares that with the saved project. The differences go into the text of the question, and
 * the answer decides whether the copy is deleted or handed over. Only the restoring path fills the
 * result; every other path returns it with a null `project` and an empty `copyPath`.
 */
#include "RecoveryOffer.h"

#include "Autosave.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "ProjectDiff.h"
#include "Prompt.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString title = QStringLiteral("Восстановление");
const int shownLines = 15;

// The newest copy of the project that is there, or none.
QString NewestCopy(const QString& projectPath)
{
    QString newest;
    for (const QString& path : CAutosave::RecoveryPathsOf(projectPath)) {
        const QFileInfo info(path);
        // A path with no regular file behind it is passed over. The comparison is strict, so of
        // two copies with the same time the one listed first stays.
        if (info.isFile() && (newest.isEmpty() || info.lastModified() > QFileInfo(newest).lastModified()))
            newest = path;
    }
    return newest;
}

QString TimeOf(const QDateTime& time)
{
    // A bare time is read as today's, so a copy of another day carries its date too.
    return time.date() == QDate::currentDate() ? time.toString(QStringLiteral("HH:mm"))
                                               : time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString Question(const QString& projectPath, const QString& copyPath, const QStringList& diff)
{
    const QDateTime copyTime = QFileInfo(copyPath).lastModified();
    QString text = QStringLiteral("Восстановить несохранённые изменения от %1?\n").arg(TimeOf(copyTime));
    text += projectPath.isEmpty()
                ? QStringLiteral("Новый проект не был сохранён ни разу.")
                : QStringLiteral("Проект: %1").arg(QDir::toNativeSeparators(QFileInfo(projectPath).absoluteFilePath()));
    // An empty path gives an invalid time here; the test below keeps it out of the comparison.
    const QDateTime projectTime = QFileInfo(projectPath).lastModified();
    if (!projectPath.isEmpty() && projectTime > copyTime)
        text += QStringLiteral("\nФайл проекта изменён позже, в %1: восстановленная копия не содержит этих изменений.")
                    .arg(TimeOf(projectTime));
    text += QStringLiteral("\n\nОтличия от сохранённого проекта (%1):\n").arg(diff.size());
    // The count above is of the whole list, the lines are cut: 18 differences show 15 of them and
    // then "ещё 3", while 15 or fewer show whole.
    text += QStringList(diff.mid(0, shownLines)).join(QLatin1Char('\n'));
    if (diff.size() > shownLines)
        text += QStringLiteral("\n… и ещё %1").arg(diff.size() - shownLines);
    return text;
}

} // namespace

SRecovered OfferRecovery(QObject* parent, const QString& projectPath, const CDataStorage& saved)
{
    SRecovered recovered;
    const QString copyPath = NewestCopy(projectPath);
    if (copyPath.isEmpty())
        return recovered;
    auto copy = std::make_unique<CDataStorage>();
    SFileError error;
    if (!copy->OpenProject(copyPath, &error)) {
        CPrompt::Current().Message(parent, CPrompt::Kind::Critical, title,
                                   QStringLiteral("Не удалось прочитать копию несохранённых изменений, "
                                                  "файл оставлен как есть:\n")
                                       + error.ToText(),
                                   CPrompt::Ok);
        return recovered;
    }
    const QStringList diff = DiffProjects(saved, *copy);
    if (diff.isEmpty()) {
        QFile::remove(copyPath);
        return recovered;
    }
    const int answer = CPrompt::Current().Choose(
        parent, CPrompt::Kind::Question, title, Question(projectPath, copyPath, diff),
        {QStringLiteral("Открыть сохранённый проект"), QStringLiteral("Восстановить")});
    // Only the first choice deletes the copy. Whatever else Choose returns goes on to restoring,
    // so an unexpected answer costs no work.
    if (answer == 0) {
        QFile::remove(copyPath);
        return recovered;
    }
    // The storage was read from the copy's file, so it is given the project's own path, empty for
    // a project never saved. The copy stays on disk here, and the caller learns its path.
    copy->filePath = projectPath;
    recovered.project = std::move(copy);
    recovered.copyPath = copyPath;
    return recovered;
}
