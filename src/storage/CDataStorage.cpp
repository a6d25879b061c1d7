/*
 * Owns the group tree and its strings, and keeps three records of them in step: each group's own
 * list, the flat allElements and the identifier index. Strings enter, leave and change identifier
 * through methods that update these together. DeleteGroup frees a whole subtree, and Clear uses it
 * on the root to empty the store.
 */
#include "CDataStorage.h"

#include "GroupWalk.h"

#include <QSet>

#include <algorithm>
#include <utility>

CDataStorage::~CDataStorage()
{
    Clear();
}

CDataStorage* CDataStorage::GetInstance()
{
    // Lives until the process ends; widgets may hold pointers into it until then.
    static CDataStorage* const instance = new CDataStorage;
    return instance;
}

void CDataStorage::Clear()
{
    keyIndex.Clear();
    if (rootGroup) {
        // Every string is freed with its group; the index is dropped whole
        // instead of string by string.
        allElements.clear();
        DeleteGroup(rootGroup);
        rootGroup = nullptr;
    }
    allElements.clear();
    languages.clear();
    excelRows.clear();
    groupsById.clear();
}

void CDataStorage::Swap(CDataStorage& other)
{
    // Strings and groups keep their addresses; only their owner changes. indexKeysOnOpen and
    // readingFormat are not exchanged and stay with their objects.
    std::swap(languages, other.languages);
    std::swap(rootGroup, other.rootGroup);
    std::swap(allElements, other.allElements);
    std::swap(excelRows, other.excelRows);
    std::swap(groupsById, other.groupsById);
    std::swap(filePath, other.filePath);
    std::swap(keyIndex, other.keyIndex);
}

void CDataStorage::CreateDefaultProject()
{
    // Expects an emptied store: the root is overwritten without being freed, and the languages are
    // appended to the list.
    rootGroup = new SGroup;
    rootGroup->name = QStringLiteral("Вставить название проекта");
    languages << QStringLiteral("ru") << QStringLiteral("en") << QStringLiteral("de");
}

void CDataStorage::DeleteGroup(SGroup* group)
{
    // The subtree is listed before anything is freed, so the walk never has to read a deleted
    // group.
    QVector<SGroup*> subtree;
    WalkGroupsPreOrder(group, [&](SGroup* g) { subtree.append(g); });

    // With the strings in a set, one pass over allElements drops them all, instead of one search
    // of the list per string.
    QSet<SElement*> doomed;
    for (SGroup* g : subtree)
        for (SElement* element : g->elements) {
            doomed.insert(element);
            keyIndex.Remove(element->key);
        }
    if (!doomed.isEmpty() && !allElements.isEmpty())
        allElements.erase(std::remove_if(allElements.begin(), allElements.end(),
                                         [&](SElement* e) { return doomed.contains(e); }),
                          allElements.end());
    for (SGroup* g : subtree) {
        qDeleteAll(g->elements);
        delete g;
    }
}

void CDataStorage::AddElement(SGroup* group, SElement* element)
{
    group->elements.append(element);
    allElements.append(element);
    keyIndex.Add(element->key);
}

void CDataStorage::DetachElement(SGroup* group, SElement* element)
{
    if (group)
        group->elements.removeOne(element);
    // A string that was not in allElements leaves the index untouched.
    if (allElements.removeOne(element))
        keyIndex.Remove(element->key);
}

void CDataStorage::SetKey(SElement* element, const QString& key)
{
    // The index needs the old identifier to find the entry, so it is told before the key is
    // overwritten.
    keyIndex.Rename(element->key, key);
    element->key = key;
}

bool CDataStorage::KeyExists(const QString& key) const
{
    if (!keyIndex.Covers(allElements.size()))
        keyIndex.Rebuild(allElements);
    return keyIndex.Contains(key);
}

int CDataStorage::CountStringsWithoutKey() const
{
    int count = 0;
    WalkGroupsPreOrder(rootGroup, [&](SGroup* group) {
        for (const SElement* element : group->elements)
            count += element->key.isEmpty() ? 1 : 0;
    });
    return count;
}

void CDataStorage::LoadProject(const QString& path, SFileError* error, FindingList* findings)
{
    if (OpenProject(path, error, findings))
        return;
    // A failed open leaves the previous project in place, so it is dropped here. Clear does not
    // touch filePath, which is why that is emptied separately.
    Clear();
    filePath.clear();
    CreateDefaultProject();
}
