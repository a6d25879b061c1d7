// Length limits in the store: which one holds for a string, and their edits.

#include "CDataStorage.h"
#include "GroupWalk.h"

// The result points into the string's extra data or into the group, so it must not be kept across
// an edit of that limit.
const SLengthLimit* LengthLimitOf(const SGroup* group, const SElement* element)
{
    if (element && element->extra && element->extra->limit)
        return &*element->extra->limit;
    for (; group; group = group->parent)
        if (group->limit)
            return &*group->limit;
    return nullptr;
}

std::optional<SLengthLimit> CDataStorage::SetLengthLimit(SElement* element, std::optional<SLengthLimit> limit)
{
    std::optional<SLengthLimit> previous = element->extra ? element->extra->limit : std::nullopt;
    // A limit with neither count nor box is stored as none; kept as an empty record, it would hide
    // the group's limit in LengthLimitOf.
    if (limit && limit->IsEmpty())
        limit.reset();
    if (previous == limit)
        return previous;
    if (!element->extra)
        element->extra = new SStringExtra;
    element->extra->limit = std::move(limit);
    // Removing the last thing the record held drops the record itself, so `extra` is null again.
    if (element->extra->IsEmpty())
        element->extra = nullptr;
    return previous;
}

std::optional<SLengthLimit> CDataStorage::SetGroupLimit(SGroup* group, std::optional<SLengthLimit> limit)
{
    if (limit && limit->IsEmpty())
        limit.reset();
    // After the swap `limit` holds the group's former limit, which an undo can pass back.
    std::swap(group->limit, limit);
    return limit;
}

bool CDataStorage::HasLengthLimits() const
{
    bool found = false;
    WalkGroupsPreOrder(rootGroup, [&](SGroup* group) {
        found = found || group->limit;
        // A string's limit counts here if the string has an identifier; a group's counts even when
        // the group is empty.
        for (const SElement* element : qAsConst(group->elements))
            found = found || (element->extra && element->extra->limit && !element->key.isEmpty());
    });
    return found;
}
