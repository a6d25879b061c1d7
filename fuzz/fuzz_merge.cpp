// The merge, diff and listing on any project the reader accepts: merged with
// itself, with an empty base, and with a copy missing a group, the result is
// always the changed side byte for byte; a project differs from itself in
// nothing.

#include "CDataStorage.h"
#include "FileError.h"
#include "FuzzSupport.h"
#include "ProjectDiff.h"
#include "ProjectListing.h"
#include "ProjectMerge.h"
#include "RefusedCharacter.h"

#include <QFile>

namespace {

QByteArray Bytes(CDataStorage& store)
{
    QByteArray bytes;
    SFileError error;
    return store.SerializeProject(&bytes, &error) ? bytes : QByteArray("<refused>");
}

void CheckMerge(const CDataStorage& base, const CDataStorage& ours, const CDataStorage& theirs,
                const QByteArray& expected, const char* what)
{
    CDataStorage merged;
    const SMergeReport report = MergeProjects(base, ours, theirs, merged);
    if (!report.conflicts.isEmpty())
        FuzzFailure(what, QStringLiteral("reported a conflict: ") + report.conflicts.first().place);
    if (Bytes(merged) != expected)
        FuzzFailure(what, QStringLiteral("the result is not the changed side"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDataStorage project;
    project.filePath = WriteScratchFile(data, size);
    if (!project.ReadProjectFile(nullptr))
        return 0;
    // Characters no save can write stand in the way of comparing saves.
    RemoveUnwritableCharacters(project);
    const QByteArray bytes = Bytes(project);
    if (bytes == "<refused>")
        return 0;

    CheckMerge(project, project, project, bytes, "a project merged with itself");
    CDataStorage empty;
    empty.rootGroup = new SGroup;
    CheckMerge(empty, project, project, bytes, "a project added on both sides");
    if (!DiffProjects(project, project).isEmpty())
        FuzzFailure("a project differs from itself");
    size_t lines = 0;
    ListProject(project, [&](const QString&) { ++lines; });

    if (project.rootGroup->children.isEmpty())
        return 0;
    // The copy through our own file is the branch that deleted the first group.
    static const QString path = ScratchPath(".branch.zes");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzFailure("cannot write the scratch file", path);
    file.close();
    CDataStorage branch;
    branch.filePath = path;
    if (!branch.ReadProjectFile(nullptr))
        FuzzFailure("our own project file does not read back");
    SGroup* doomed = branch.rootGroup->children.takeFirst();
    branch.DeleteGroup(doomed);
    const QByteArray changed = Bytes(branch);
    CheckMerge(project, branch, project, changed, "a group deleted on ours");
    CheckMerge(project, project, branch, changed, "a group deleted on theirs");
    return 0;
}
