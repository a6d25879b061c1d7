/*
 * Walks the group tree once with its own stack and lays it out in flat arrays, so that groups and
 * strings refer to each other by index. Strings that share an identifier form a chain through
 * nextWithKey, whose ends are kept in chains. The entries point into the project, which must
 * outlive the index.
 */
#include "ProjectIndex.h"

#include "CDataStorage.h"

#include <QStringList>

CProjectIndex::CProjectIndex(const CDataStorage& project)
{
    if (!project.rootGroup)
        return;
    // Pre-order without recursion; each pending group carries its parent's index.
    QVector<QPair<const SGroup*, int>> pending{{project.rootGroup, -1}};
    while (!pending.isEmpty()) {
        const auto [group, parent] = pending.takeLast();
        const int index = groups.size();
        groups.append({group, parent, strings.size(), strings.size(), {}});
        if (parent >= 0)
            groups[parent].children.append(index);
        for (const SElement* element : group->elements) {
            if (element->key.isEmpty())
                continue;
            const int string = strings.size();
            int occurrence = 0;
            nextWithKey.append(-1);
            SKeyChain& chain = chains[element->key];
            if (chain.first < 0) {
                chain.first = string;
            } else {
                // Appending at the chain's end numbers repeats 0, 1, 2 in walk order.
                occurrence = strings[chain.last].occurrence + 1;
                nextWithKey[chain.last] = string;
            }
            chain.last = string;
            strings.append({element, index, occurrence});
        }
        groups[index].stringEnd = strings.size();
        // The stack gives back the last entry first, so pushing in reverse visits the children in
        // their own order.
        for (int i = group->children.size() - 1; i >= 0; --i)
            pending.append({group->children[i], index});
    }
}

QString CProjectIndex::PathOf(int group) const
{
    QStringList names;
    for (; group >= 0; group = groups[group].parent)
        names.prepend(groups[group].group->name);
    return names.join(QStringLiteral(" / "));
}

int CProjectIndex::FindString(const QString& key, int occurrence) const
{
    // An unknown key yields a default chain whose first is -1, which ends the search at once; a
    // chain that is too short ends in -1 as well.
    int string = chains.value(key).first;
    for (; string >= 0 && occurrence > 0; --occurrence)
        string = nextWithKey[string];
    return string;
}
