// The store's operations on many strings at once (a selection of thousands):
// each list is walked once, never once per string.

#include "CDataStorage.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Takes `leaving` out of each group's list, keeping the order of the rest.
void RemoveFromGroups(const QVector<QPair<SGroup*, SElement*>>& strings)
{
    QHash<SGroup*, QSet<const SElement*>> byGroup;
    for (const auto& [group, element] : strings)
        byGroup[group].insert(element);
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it) {
        QVector<SElement*>& elements = it.key()->elements;
        const QSet<const SElement*>& leaving = it.value();
        elements.erase(std::remove_if(elements.begin(), elements.end(),
                                      [&](const SElement* e) { return leaving.contains(e); }),
                       elements.end());
    }
}

} // namespace

void CDataStorage::DetachElements(const QVector<QPair<SGroup*, SElement*>>& strings)
{
    if (strings.isEmpty())
        return;
    RemoveFromGroups(strings);
    QSet<const SElement*> leaving;
    for (const auto& string : strings)
        leaving.insert(string.second);
    allElements.erase(std::remove_if(allElements.begin(), allElements.end(),
                                     [&](const SElement* e) {
                                         if (!leaving.contains(e))
                                             return false;
                                         keyIndex.Remove(e->key);
                                         return true;
                                     }),
                      allElements.end());
}

void CDataStorage::MoveElements(const QVector<QPair<SGroup*, SElement*>>& strings, SGroup* target)
{
    RemoveFromGroups(strings);
    for (const auto& string : strings)
        target->elements.append(string.second);
}
