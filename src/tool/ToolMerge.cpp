// "merge", "diff" and "dump": project files in git, by meaning rather than by line.

#include "CDataStorage.h"
#include "FileError.h"
#include "ProjectDiff.h"
#include "ProjectListing.h"
#include "ProjectMerge.h"
#include "Tool.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

// Listings run to millions of lines: buffered, not flushed per line.
void PrintLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

// git hands a merge driver an empty file as the base when both branches
// added the project: that base is a project with nothing in it.
bool LoadBaseOrReport(CDataStorage& store, const QString& path)
{
    const QFileInfo file(path);
    if (file.isFile() && file.size() == 0) {
        store.rootGroup = new SGroup;
        return true;
    }
    return LoadProjectOrReport(store, path);
}

// Like ToolProject, for the four projects of a merge: never freed.
CDataStorage* MergeProjectsKept()
{
    static CDataStorage* const projects = new CDataStorage[4];
    return projects;
}

} // namespace

int RunMerge(const SToolArguments& arguments)
{
    CDataStorage* projects = MergeProjectsKept();
    CDataStorage& base = projects[0];
    CDataStorage& ours = projects[1];
    CDataStorage& theirs = projects[2];
    CDataStorage& merged = projects[3];
    // The result replaces OURS in git's driver, never the other two.
    const QString output = arguments.options.value(QStringLiteral("output"), QStringLiteral("-"));
    if (!OutputSparesInput(output, arguments.files[0], QStringLiteral("базовый проект"))
        || !OutputSparesInput(output, arguments.files[1], QStringLiteral("наш проект"), true)
        || !OutputSparesInput(output, arguments.files[2], QStringLiteral("их проект")))
        return kExitFailure;
    if (!LoadBaseOrReport(base, arguments.files[0]) || !LoadProjectOrReport(ours, arguments.files[1])
        || !LoadProjectOrReport(theirs, arguments.files[2]))
        return kExitFailure;
    const SMergeReport report = MergeProjects(base, ours, theirs, merged);

    SFileError error;
    if (!merged.SaveProject(OutputPath(output), &error))
        return FailWith(error);
    for (const SMergeConflict& conflict : report.conflicts)
        PrintError(QStringLiteral("конфликт: %1: %2").arg(conflict.place, conflict.reason));
    if (report.conflicts.isEmpty())
        return kExitOk;
    const bool markers = std::any_of(report.conflicts.cbegin(), report.conflicts.cend(),
                                     [](const SMergeConflict& conflict) { return conflict.markers; });
    PrintError(QStringLiteral("Конфликтов: %1.").arg(report.conflicts.size())
               + (markers ? QStringLiteral(" Тексты с конфликтом содержат обе версии между строками "
                                           "«<<<<<<< ours», «=======» и «>>>>>>> theirs»: оставьте нужную.")
                          : QString()));
    return kExitProblems;
}

int RunDiff(const SToolArguments& arguments)
{
    CDataStorage* projects = MergeProjectsKept();
    CDataStorage& before = projects[0];
    CDataStorage& after = projects[1];
    if (!LoadProjectOrReport(before, arguments.files[0]) || !LoadProjectOrReport(after, arguments.files[1]))
        return kExitFailure;
    const QStringList lines = DiffProjects(before, after);
    for (const QString& line : lines)
        PrintLine(line);
    std::fflush(stdout);
    return lines.isEmpty() ? kExitOk : kExitProblems;
}

int RunDump(const SToolArguments& arguments)
{
    CDataStorage& project = ToolProject();
    if (!LoadProjectOrReport(project, arguments.files[0]))
        return kExitFailure;
    ListProject(project, PrintLine);
    std::fflush(stdout);
    return kExitOk;
}
