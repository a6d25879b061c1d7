// The commands that read a project and write one file: the exports and the normaliser.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "GroupPath.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "PseudoTranslation.h"
#include "Tool.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>

namespace {

void Print(std::FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Set when standard output carries a written file.
bool outputIsData = false;

const char kStandardOutput[] = "/dev/stdout";

// A name with every link resolved, also for a file that does not exist yet.
QString ResolvedName(const QString& name)
{
    const QFileInfo file(name);
    const QString canonical = file.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absoluteFilePath() : folder + QLatin1Char('/') + file.fileName();
}

} // namespace

void PrintOut(const QString& line)
{
    Print(outputIsData ? stderr : stdout, line);
}

// Report lines, already UTF-8, to where PrintOut writes.
void PrintOutRaw(const QByteArray& bytes)
{
    std::FILE* stream = outputIsData ? stderr : stdout;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void PrintError(const QString& line)
{
    Print(stderr, line);
}

int FailWith(const QString& message)
{
    PrintError(QStringLiteral("Ошибка: %1").arg(message));
    return kExitFailure;
}

int FailWith(const SFileError& error)
{
    return FailWith(error.ToText());
}

CDataStorage& ToolProject()
{
    CDataStorage& store = *CDataStorage::GetInstance();
    store.indexKeysOnOpen = false;
    return store;
}

QString OutputPath(const QString& name)
{
    if (name != QLatin1String("-"))
        return name;
    outputIsData = true;
    return QString::fromLatin1(kStandardOutput);
}

bool SameFile(const QString& first, const QString& second)
{
    struct stat a;
    struct stat b;
    if (::stat(QFile::encodeName(first).constData(), &a) == 0 && ::stat(QFile::encodeName(second).constData(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return ResolvedName(first) == ResolvedName(second);
}

bool OutputSparesInput(const QString& output, const QString& input, const QString& inputNoun, bool mayReplace)
{
    // A device or a FIFO is written as a stream, never replaced.
    const bool standard = output == QLatin1String("-");
    if (!QFileInfo(input).isFile() || !SameFile(standard ? QString::fromLatin1(kStandardOutput) : output, input))
        return true;
    // The names the writer takes for a descriptor it holds (see COutputFile).
    const bool stream = standard || output == QLatin1String("/dev/stdout") || output == QLatin1String("/dev/stderr")
                        || output.startsWith(QLatin1String("/dev/fd/"))
                        || output.startsWith(QLatin1String("/proc/self/fd/"));
    if (mayReplace && !stream)
        return true;
    FailWith(QStringLiteral("%1 — тот же файл, что и %2 «%3»: запись заменила бы его; укажите другой выходной файл")
                 .arg(standard ? QStringLiteral("стандартный вывод") : QStringLiteral("выходной файл «%1»").arg(output),
                      inputNoun, input));
    return false;
}

bool LoadProjectOrReport(CDataStorage& store, const QString& path, FindingList* findings)
{
    SFileError error;
    FindingList found;
    if (store.OpenProject(path, &error, &found)) {
        // The commands that do not list them themselves still say what the
        // reader found, so that a save that moves a string is never silent.
        if (findings)
            *findings = found;
        for (const SFinding& finding : findings ? FindingList() : found)
            PrintError((finding.severity == SFinding::ESeverity::Error ? QStringLiteral("Ошибка: ")
                                                                        : QStringLiteral("Замечание: "))
                       + finding.ToText());
        return true;
    }
    if (error.reason.isEmpty())
        error = SFileError{path, 0, 0, QStringLiteral("файл не найден")};
    FailWith(error);
    return false;
}

// The game must not ship a translation whose source changed under it or
// that a file marked unfinished: each is named, and the count returned.
int ReportTextsToReview(const CDataStorage& store)
{
    int count = 0;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        QString path; // built once per group that holds one
        for (const SElement* element : qAsConst(group->elements)) {
            if (element->key.isEmpty() || !element->extra)
                continue;
            for (const QString& code : store.languages.mid(1)) {
                if (TextStateOf(element, code) != ETextState::NeedsReview)
                    continue;
                if (path.isEmpty())
                    path = GroupPath(group);
                PrintError(QStringLiteral("%1: %2 [%3]: требует проверки").arg(path, element->key, code));
                ++count;
            }
        }
    });
    return count;
}

int RunExport(const SFileFormat& format, const SToolArguments& arguments)
{
    if (!OutputSparesInput(arguments.files[1], arguments.files[0], QStringLiteral("проект")))
        return kExitFailure;
    CDataStorage& store = ToolProject();
    if (!LoadProjectOrReport(store, arguments.files[0]))
        return kExitFailure;
    const QString language = arguments.options.value(QStringLiteral("language"));
    if (format.oneLanguage && !store.languages.contains(language))
        return FailWith(QStringLiteral("%1: нет языка «%2»").arg(arguments.files[0], language));
    if (arguments.options.contains(QStringLiteral("pseudo"))) {
        const QString pseudo = arguments.options.value(QStringLiteral("pseudo"));
        if (!IsValidLanguageCode(pseudo))
            return FailWith(QStringLiteral("--pseudo «%1»: такой код языка нельзя записать. %2").arg(pseudo, LanguageCodeRule()));
        // The pseudo-language would replace the texts of a real one in the game's file.
        if (store.languages.contains(pseudo))
            return FailWith(QStringLiteral("%1: язык «%2» в проекте уже есть; для псевдоперевода нужен новый код")
                                .arg(arguments.files[0], pseudo));
        AddPseudoLanguage(store, pseudo);
    }
    if (arguments.flags.contains(QStringLiteral("strict"))) {
        if (const int review = ReportTextsToReview(store)) {
            PrintError(QStringLiteral("%1 не записан: текстов, требующих проверки: %2").arg(arguments.files[1]).arg(review));
            return kExitProblems;
        }
    }
    SFileError error;
    if (!format.write(store, OutputPath(arguments.files[1]), language, &error))
        return FailWith(error);
    return kExitOk;
}

int RunSave(const SToolArguments& arguments)
{
    if (!OutputSparesInput(arguments.files[1], arguments.files[0], QStringLiteral("проект"), true))
        return kExitFailure;
    CDataStorage& store = ToolProject();
    if (!LoadProjectOrReport(store, arguments.files[0]))
        return kExitFailure;
    const int unnamed = store.CountStringsWithoutKey();
    SFileError error;
    if (!store.SaveProject(OutputPath(arguments.files[1]), &error))
        return FailWith(error);
    if (unnamed > 0)
        PrintError(QStringLiteral("Внимание: строк без идентификатора удалено: %1").arg(unnamed));
    return kExitOk;
}
