// The store's primitives of undoable edits: strings and groups taken out and
// put back in place, texts set or removed. Each keeps the identifier index in
// step and returns what an undo needs.

#include "CDataStorage.h"

#include "GroupWalk.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <QSet>

namespace {

// One pass: the strings that stay close up, the leaving ones are noted with
// their positions.
STakenStrings TakeOut(QVector<SElement*>& list, const QSet<const SElement*>& leaving)
{
    STakenStrings taken;
    int kept = 0;
    for (int i = 0; i < list.size(); ++i) {
        SElement* element = list[i];
        if (leaving.contains(element)) {
            taken.elements.append(element);
            taken.positions.append(i);
        } else {
            list[kept++] = element;
        }
    }
    list.resize(kept);
    return taken;
}

// The positions are those of the list before the take, ascending. In place
// from the back: the strings that stayed move up once, by whole runs, so a
// put back costs a move of pointers and no second list.
void PutBack(QVector<SElement*>& list, const STakenStrings& taken)
{
    if (taken.elements.isEmpty())
        return;
    int from = list.size();   // the stayed strings before `from` are not placed yet
    list.resize(list.size() + taken.elements.size());
    SElement** data = list.data();
    int to = list.size();     // the slots before `to` are not filled yet
    for (int i = taken.elements.size() - 1; i >= 0; --i) {
        // A position past the list's end (it changed since) lands at the end.
        const int position = qBound(i, taken.positions[i], to - 1);
        const int after = to - position - 1;
        std::move_backward(data + from - after, data + from, data + to);
        from -= after;
        to = position;
        data[position] = taken.elements[i];
    }
}

} // namespace

SElementPlace CDataStorage::TakeElement(SGroup* group, SElement* element)
{
    SElementPlace place;
    place.inGroup = group->elements.indexOf(element);
    if (place.inGroup >= 0)
        group->elements.remove(place.inGroup);
    place.inProject = allElements.indexOf(element);
    if (place.inProject >= 0) {
        allElements.remove(place.inProject);
        keyIndex.Remove(element->key);
    }
    return place;
}

void CDataStorage::PutElement(SGroup* group, SElement* element, const SElementPlace& place)
{
    const int inGroup = place.inGroup >= 0 ? place.inGroup : group->elements.size();
    group->elements.insert(inGroup, element);
    if (place.inProject < 0)
        return;
    allElements.insert(place.inProject, element);
    keyIndex.Add(element->key);
}

SDetachedStrings CDataStorage::TakeElements(const QVector<QPair<SGroup*, SElement*>>& strings)
{
    SDetachedStrings detached;
    QHash<SGroup*, QSet<const SElement*>> byGroup;
    QSet<const SElement*> leaving;
    for (const auto& [group, element] : strings) {
        byGroup[group].insert(element);
        leaving.insert(element);
    }
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it)
        detached.groups.append({it.key(), TakeOut(it.key()->elements, it.value())});
    detached.listed = TakeOut(allElements, leaving);
    for (const SElement* element : qAsConst(detached.listed.elements))
        keyIndex.Remove(element->key);
    return detached;
}

void CDataStorage::PutElements(const SDetachedStrings& detached)
{
    for (const auto& [group, taken] : detached.groups)
        PutBack(group->elements, taken);
    PutBack(allElements, detached.listed);
    for (const SElement* element : detached.listed.elements)
        keyIndex.Add(element->key);
}

SMovedStrings CDataStorage::MoveElementsTo(const QVector<QPair<SGroup*, SElement*>>& strings, SGroup* target)
{
    SMovedStrings moved;
    QHash<SGroup*, QSet<const SElement*>> byGroup;
    for (const auto& [group, element] : strings)
        byGroup[group].insert(element);
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it)
        moved.append({it.key(), TakeOut(it.key()->elements, it.value())});
    for (const auto& string : strings)
        target->elements.append(string.second);
    return moved;
}

void CDataStorage::MoveElementsBack(const SMovedStrings& moved, SGroup* target)
{
    int count = 0;
    for (const auto& from : moved)
        count += from.second.elements.size();
    target->elements.resize(target->elements.size() - count);
    for (const auto& [group, taken] : moved)
        PutBack(group->elements, taken);
}

SDetachedGroup CDataStorage::TakeGroup(SGroup* group)
{
    SDetachedGroup detached;
    detached.group = group;
    detached.parent = group->parent;
    if (detached.parent) {
        detached.index = detached.parent->children.indexOf(group);
        detached.parent->children.remove(detached.index);
    }
    QSet<const SElement*> leaving;
    WalkGroupsPreOrder(group, [&](SGroup* g) {
        for (const SElement* element : qAsConst(g->elements))
            leaving.insert(element);
    });
    if (leaving.isEmpty())
        return detached;
    detached.listed = TakeOut(allElements, leaving);
    for (const SElement* element : qAsConst(detached.listed.elements))
        keyIndex.Remove(element->key);
    return detached;
}

void CDataStorage::PutGroup(const SDetachedGroup& detached)
{
    SGroup* group = detached.group;
    group->parent = detached.parent;
    if (detached.parent) {
        const int index = detached.index >= 0 ? detached.index : detached.parent->children.size();
        detached.parent->children.insert(index, group);
    }
    PutBack(allElements, detached.listed);
    for (const SElement* element : detached.listed.elements)
        keyIndex.Add(element->key);
}

std::optional<QString> CDataStorage::SetText(SElement* element, const QString& language,
                                             std::optional<QString> text)
{
    std::optional<QString> previous;
    const auto found = element->texts.find(language);
    if (found != element->texts.end()) {
        previous = std::move(*found);
        if (text)
            *found = std::move(*text);
        else
            element->texts.erase(found);
    } else if (text) {
        element->texts.insert(language, std::move(*text));
    }
    return previous;
}
