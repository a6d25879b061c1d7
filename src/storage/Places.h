#pragma once

#include <QPair>
#include <QVector>

struct SElement;
struct SGroup;

// Where a string stood before it was taken out of the project, so that putting
// it back restores both orders: its group's `elements` and `allElements`.
struct SElementPlace
{
    int inGroup = -1;
    int inProject = -1;   // -1: the project's list did not hold it
};

// Strings taken out of a list, and the positions they held in it (ascending).
struct STakenStrings
{
    QVector<SElement*> elements;
    QVector<int> positions;
};

// Strings of any groups taken out of the project together.
struct SDetachedStrings
{
    QVector<QPair<SGroup*, STakenStrings>> groups;   // from each group's `elements`
    STakenStrings listed;                            // from `allElements`
};

// Strings moved to the end of another group, each from its place.
using SMovedStrings = QVector<QPair<SGroup*, STakenStrings>>;

// A group taken out of the tree with its whole subtree. Nothing is copied or
// freed: the records stay where they are, only the lists forget them.
struct SDetachedGroup
{
    SGroup* group = nullptr;
    SGroup* parent = nullptr;
    int index = -1;                  // among the parent's children
    // The subtree's strings that `allElements` held.
    STakenStrings listed;
};
