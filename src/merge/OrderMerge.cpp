/*
 * Takes the order of a lead side as a spine and hangs what only the other side has after its
 * anchors there. The per-item arrays store the round that last marked an item, so raising round
 * clears them all at once without a pass over them. Items are used directly as indices and must
 * lie within the count given to the constructor.
 */
#include "OrderMerge.h"

#include <QHash>

COrderMerge::COrderMerge(int count)
    : inBase(count, 0)
    , basePlace(count, 0)
    , member(count, 0)
    , placed(count, 0)
{
}

bool COrderMerge::FollowsBase(const QVector<int>& side) const
{
    int last = -1;
    for (int item : side) {
        // Added items are no reordering: with base 1, 2, 3 the side 2, 9, 3 follows it, while 3, 1
        // does not.
        if (inBase[item] != round)
            continue;
        if (basePlace[item] < last)
            return false;
        last = basePlace[item];
    }
    return true;
}

QVector<int> COrderMerge::Merge(const QVector<int>& base, const QVector<int>& ours,
                                const QVector<int>& theirs, const QVector<int>& members)
{
    ++round;
    for (int i = 0; i < base.size(); ++i) {
        inBase[base[i]] = round;
        basePlace[base[i]] = i;
    }
    for (int item : members)
        member[item] = round;
    const bool theirsLead = FollowsBase(ours) && !FollowsBase(theirs);
    const QVector<int>& lead = theirsLead ? theirs : ours;
    const QVector<int>& other = theirsLead ? ours : theirs;

    QVector<int> spine;
    spine.reserve(members.size());
    for (int item : lead) {
        if (member[item] == round && placed[item] != round) {
            placed[item] = round;
            spine.append(item);
        }
    }
    // What only the other side has goes after its nearest predecessor there
    // that the lead side placed (-1: before everything, or after everything
    // when the two lists share nothing, so that ours comes first).
    QHash<int, QVector<int>> after;
    // With lead 1, 2, 3 and other 1, 7, 2, 8, all of them members, 7 hangs after 1 and 8 after 2,
    // which gives 1, 7, 2, 8, 3.
    int anchor = -1;
    bool shared = false;
    for (int item : other) {
        if (member[item] != round)
            continue;
        if (placed[item] == round) {
            anchor = item;
            shared = true;
            continue;
        }
        placed[item] = round;
        after[anchor].append(item);
    }

    QVector<int> result;
    result.reserve(members.size());
    auto appendAfter = [&](int item) {
        const auto inserted = after.constFind(item);
        if (inserted != after.constEnd())
            result.append(*inserted);
    };
    if (shared)
        appendAfter(-1);
    for (int item : spine) {
        result.append(item);
        appendAfter(item);
    }
    if (!shared)
        appendAfter(-1);
    // Members neither side lists still have to appear, so they end the result in the order given.
    for (int item : members) {
        if (placed[item] != round) {
            placed[item] = round;
            result.append(item);
        }
    }
    return result;
}
