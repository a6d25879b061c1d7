#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class CDataStorage;
struct SElement;
struct SGroup;

// A project laid out for comparing it with another one: its groups in
// pre-order with their parents and children as indices, and its strings in
// walk order, found by identifier in constant time. A string is identified by
// its identifier and, should the identifier repeat, by which occurrence it is.
// Strings without an identifier are left out: no file holds them.
class CProjectIndex
{
public:
    struct SGroupEntry
    {
        const SGroup* group;
        int parent;        // index, -1 for the root
        int stringBegin;   // the group's own strings are strings[stringBegin, stringEnd)
        int stringEnd;
        QVector<int> children;
    };
    struct SStringEntry
    {
        const SElement* element;
        int group;
        int occurrence; // 0 for the first string with this identifier
    };

    explicit CProjectIndex(const CDataStorage& project);

    const QVector<SGroupEntry>& Groups() const { return groups; }
    const QVector<SStringEntry>& Strings() const { return strings; }
    // The index of the occurrence-th string with `key`, or -1.
    int FindString(const QString& key, int occurrence) const;
    // "Игра / Меню". Built on each call rather than kept for every group: a
    // tree ten thousand levels deep would hold paths of quadratic length.
    QString PathOf(int group) const;

private:
    QVector<SGroupEntry> groups;
    QVector<SStringEntry> strings;
    struct SKeyChain
    {
        int first = -1;
        int last = -1;
    };
    QHash<QString, SKeyChain> chains;
    QVector<int> nextWithKey; // the next string with the same identifier, or -1
};
