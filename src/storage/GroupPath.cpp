/*
 * Climbs the parent links from the group to its root, then joins the collected names in reverse so
 * that the root comes first; a null group gives an empty path.
 */
#include "GroupPath.h"

#include "SGroup.h"

#include <QVarLengthArray>

QString GroupPath(const SGroup* group)
{
    static const QLatin1String separator(" / ");
    QVarLengthArray<const SGroup*, 16> chain;
    int size = 0;
    for (; group; group = group->parent) {
        chain.append(group);
        size += group->name.size() + separator.size();
    }
    QString path;
    path.reserve(size);
    for (int i = chain.size() - 1; i >= 0; --i) {
        path += chain[i]->name;
        if (i > 0)
            path += separator;
    }
    return path;
}
