#pragma once

#include "SGroup.h"

#include <QVector>

// Visits a group tree depth first in pre-order without recursion, so that a
// tree nested ten thousand levels deep cannot exhaust the stack.
template <typename Visit>
void WalkGroupsPreOrder(SGroup* root, Visit&& visit)
{
    if (!root)
        return;
    QVector<SGroup*> pending{root};
    while (!pending.isEmpty()) {
        SGroup* group = pending.takeLast();
        visit(group);
        for (int i = group->children.size() - 1; i >= 0; --i)
            pending.append(group->children[i]);
    }
}
