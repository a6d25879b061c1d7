/*
 * Pairs groups in four passes, from the surest evidence to the weakest: names from the root, the
 * origin of strings, matched children, place among siblings. The passes record a pair through
 * Match, which sets match and matchedBy together and goes on by name into the children of the new
 * pair. A pass takes only groups that are still free on both sides, so the mapping stays one to
 * one and an earlier pass wins over a later one.
 */
#include "GroupMatch.h"

#include "ProjectIndex.h"
#include "SElement.h"
#include "SGroup.h"

#include <QHash>

namespace {

class CGroupMatcher
{
public:
    CGroupMatcher(const CProjectIndex& base, const CProjectIndex& side)
        : base(base)
        , side(side)
        , match(side.Groups().size(), -1)
        , matchedBy(base.Groups().size(), -1)
    {
        // Ascending indices keep siblings of the same name in base order, so duplicates are handed
        // out first to last.
        const auto& groups = base.Groups();
        for (int b = 0; b < groups.size(); ++b)
            if (groups[b].parent >= 0)
                byName[NameKey(groups[b].parent, groups[b].group->name)].list.append(b);
    }

    QVector<int> Run()
    {
        // A project without a root group has an empty index, and Match(0, 0) would read past its
        // end.
        if (match.isEmpty() || matchedBy.isEmpty())
            return match;
        Match(0, 0);
        ByStrings();
        ByChildren();
        ByPlace();
        return match;
    }

private:
    struct SCandidates
    {
        QVector<int> list;
        int next = 0; // candidates before it are matched already
    };

    // The separator keeps number and name apart: parent 1 with "2x" and parent 12 with "x" would
    // otherwise share the key "12x".
    static QString NameKey(int parent, const QString& name)
    {
        return QString::number(parent) + QChar(1) + name;
    }

    // Matches `s` to `b`, then their children by name, to any depth.
    void Match(int s, int b)
    {
        QVector<QPair<int, int>> pending{{s, b}};
        while (!pending.isEmpty()) {
            const auto [sg, bg] = pending.takeLast();
            match[sg] = bg;
            matchedBy[bg] = sg;
            for (int child : side.Groups()[sg].children) {
                // ByChildren matches a parent after its children, which must keep the groups they
                // have.
                if (match[child] >= 0)
                    continue;
                const int found = TakeByName(bg, side.Groups()[child].group->name);
                if (found >= 0)
                    pending.append({child, found});
            }
        }
    }

    int TakeByName(int baseParent, const QString& name)
    {
        auto candidates = byName.find(NameKey(baseParent, name));
        if (candidates == byName.end())
            return -1;
        // Skipping for good is right because a match is never undone, and the candidate returned
        // here is matched before Match ends.
        while (candidates->next < candidates->list.size()) {
            const int b = candidates->list[candidates->next++];
            if (matchedBy[b] < 0)
                return b;
        }
        return -1;
    }

    // The base group most of the group's strings came from, or -1 when none did.
    int StringsCameFrom(int s) const
    {
        QHash<int, int> votes;
        int best = -1;
        int bestVotes = 0;
        const auto& group = side.Groups()[s];
        for (int i = group.stringBegin; i < group.stringEnd; ++i) {
            const auto& string = side.Strings()[i];
            const int found = base.FindString(string.element->key, string.occurrence);
            if (found < 0)
                continue;
            const int from = base.Strings()[found].group;
            const int count = ++votes[from];
            // Only a strictly higher count replaces the leader, so on a tie the group that reached
            // the count first stays: origins A, B, B, A give B.
            if (count > bestVotes) {
                best = from;
                bestVotes = count;
            }
        }
        return best;
    }

    void ByStrings()
    {
        // Pre-order reaches parents first, and their match may settle the children by name. When
        // two groups claim one base group, the first keeps it and the second is left to the later
        // passes.
        for (int s = 0; s < match.size(); ++s) {
            if (match[s] >= 0)
                continue;
            const int from = StringsCameFrom(s);
            if (from >= 0 && matchedBy[from] < 0)
                Match(s, from);
        }
    }

    // Children before parents, so that a chain of renamed groups is found bottom up.
    void ByChildren()
    {
        for (int s = match.size() - 1; s >= 0; --s) {
            if (match[s] >= 0)
                continue;
            int common = -1;
            bool agree = true;
            for (int child : side.Groups()[s].children) {
                if (match[child] < 0)
                    continue;
                const int parent = base.Groups()[match[child]].parent;
                // Unmatched children have no say; matched ones under base parents 4 and 4 give 4,
                // under 4 and 7 nothing.
                agree = agree && (common < 0 || common == parent);
                common = parent;
            }
            if (agree && common >= 0 && matchedBy[common] < 0)
                Match(s, common);
        }
    }

    void ByPlace()
    {
        QVector<int> placeInParent(match.size(), 0);
        for (const auto& group : side.Groups())
            for (int i = 0; i < group.children.size(); ++i)
                placeInParent[group.children[i]] = i;
        // Parents come first here too, so a group placed in this pass lets its own children be
        // placed in turn.
        for (int s = 0; s < match.size(); ++s) {
            const int parent = side.Groups()[s].parent;
            if (match[s] >= 0 || parent < 0 || match[parent] < 0 || StringsCameFrom(s) >= 0)
                continue;
            const int place = placeInParent[s];
            const auto& baseSiblings = base.Groups()[match[parent]].children;
            if (place < baseSiblings.size() && matchedBy[baseSiblings[place]] < 0)
                Match(s, baseSiblings[place]);
        }
    }

    const CProjectIndex& base;
    const CProjectIndex& side;
    QVector<int> match;
    QVector<int> matchedBy;
    QHash<QString, SCandidates> byName;
};

} // namespace

QVector<int> MatchGroups(const CProjectIndex& base, const CProjectIndex& side)
{
    return CGroupMatcher(base, side).Run();
}
