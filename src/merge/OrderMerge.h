#pragma once

#include <QVector>

// Merges the order of one list (the strings of a group, the children of a
// group, the languages) whose items are numbered 0..count-1 across the three
// versions. The side that reordered the items it shares with the base gives
// the order (ours when both or neither did); an item only the other side has
// there follows its predecessor on that side (or ends the list when the two
// sides share nothing there). Reused for every list of a
// merge, so that each call costs only the length of its lists.
class COrderMerge
{
public:
    explicit COrderMerge(int count);

    // `members` are the items the merged list holds, in any order; every one
    // of them appears in the result exactly once.
    QVector<int> Merge(const QVector<int>& base, const QVector<int>& ours, const QVector<int>& theirs,
                       const QVector<int>& members);

private:
    bool FollowsBase(const QVector<int>& side) const;

    QVector<int> inBase;    // == round when the item is in the base list
    QVector<int> basePlace;
    QVector<int> member;    // == round when the item belongs to the merged list
    QVector<int> placed;    // == round once the item has its place
    int round = 0;
};
