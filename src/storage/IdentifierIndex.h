#pragma once

#include <QHash>
#include <QString>
#include <QVector>

struct SElement;

// How many strings of the project use each identifier, so that the duplicate
// check of an identifier edit is one lookup instead of a scan of every string.
// It holds counts of texts, never pointers: an index that fell out of step
// gives a wrong answer at worst, never a freed string.
class CIdentifierIndex
{
public:
    void Rebuild(const QVector<SElement*>& elements);
    void Clear();
    // Whether the index was built and has since seen exactly `strings` strings
    // come and go; anything else means a string bypassed the store.
    bool Covers(int strings) const;

    void Add(const QString& key);
    void Remove(const QString& key);
    void Rename(const QString& from, const QString& to);
    bool Contains(const QString& key) const;

private:
    void Count(const QString& key, int step);

    QHash<QString, int> uses;   // empty identifiers are never asked about, never counted
    int strings = -1;           // -1: not built
};
