/*
 * Keeps a use count for each non-empty identifier and, beside it, the number of strings seen, so
 * that Covers can tell whether the index still matches its list. While that number is -1, before
 * Rebuild or after Clear, edits are ignored.
 */
#include "IdentifierIndex.h"

#include "SElement.h"

void CIdentifierIndex::Rebuild(const QVector<SElement*>& elements)
{
    uses.clear();
    uses.reserve(elements.size());
    // Must leave -1 before the loop, or Add would ignore the elements.
    strings = 0;
    for (const SElement* element : elements)
        Add(element->key);
}

void CIdentifierIndex::Clear()
{
    uses.clear();
    strings = -1;
}

bool CIdentifierIndex::Covers(int count) const
{
    return strings == count;
}

void CIdentifierIndex::Add(const QString& key)
{
    if (strings < 0)
        return;
    ++strings;
    Count(key, 1);
}

void CIdentifierIndex::Remove(const QString& key)
{
    if (strings < 0)
        return;
    --strings;
    Count(key, -1);
}

void CIdentifierIndex::Rename(const QString& from, const QString& to)
{
    if (strings < 0)
        return;
    Count(from, -1);
    Count(to, 1);
}

bool CIdentifierIndex::Contains(const QString& key) const
{
    return uses.contains(key);
}

void CIdentifierIndex::Count(const QString& key, int step)
{
    // Such a string is already counted in `strings`, so Covers still agrees.
    if (key.isEmpty())
        return;
    auto it = uses.find(key);
    if (it == uses.end()) {
        if (step > 0)
            uses.insert(key, step);
        return;
    }
    *it += step;
    // Contains asks just whether an entry exists, so a count that falls to zero must go.
    if (*it <= 0)
        uses.erase(it);
}
