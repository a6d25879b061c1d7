// The check engine on any texts: a project file the reader accepts, or two
// texts (reference and translation, split at the first NUL) in a small
// project. Every string checked alone must give what the whole check gave
// for it, since the editor's list relies on that after every edit, and every
// problem must have a message and a line of the report.

#include "CDataStorage.h"
#include "CheckReport.h"
#include "FuzzSupport.h"
#include "GroupWalk.h"
#include "ProjectCheck.h"

#include <cstring>

namespace {

QString Describe(const ProblemList& problems)
{
    QString text;
    CProblemReport report;
    for (const SProblem& problem : problems) {
        if (problem.message.isEmpty())
            FuzzFailure("a problem without a message");
        text += report.Line(problem) + QLatin1Char('\n');
    }
    return text;
}

void CheckEachStringAlone(const CDataStorage& store)
{
    CProjectCheck check(store);
    const ProblemList all = check.Run();
    Describe(all);
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : group->elements) {
            ProblemList inRun;
            for (const SProblem& problem : all)
                if (problem.element == element)
                    inRun.append(problem);
            const QString alone = Describe(check.CheckString(group, element));
            if (alone != Describe(inRun))
                FuzzFailure("a string checked alone differs from the whole check", alone);
        }
    });
}

void TwoTexts(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(bytes, 0, size);
    const size_t split = nul ? size_t(static_cast<const char*>(nul) - bytes) : size / 2;
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    auto* element = new SElement;
    element->key = QStringLiteral("s");
    element->texts.insert(QStringLiteral("en"), QString::fromUtf8(bytes, int(split)));
    const size_t rest = nul ? split + 1 : split;
    element->texts.insert(QStringLiteral("ru"), QString::fromUtf8(bytes + rest, int(size - rest)));
    store.rootGroup->elements.append(element);
    store.allElements.append(element);
    CheckEachStringAlone(store);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == '<') {
        CDataStorage store;
        store.filePath = WriteScratchFile(data, size);
        if (store.ReadProjectFile(nullptr))
            CheckEachStringAlone(store);
        return 0;
    }
    TwoTexts(data, size);
    return 0;
}
