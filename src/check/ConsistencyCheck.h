#pragma once

#include "TextCompare.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

class CDataStorage;
struct SElement;
struct SGroup;

// Whether a project translates alike what is alike: the same reference text
// translated differently in one language (a warning on each of its strings,
// naming the variants), and one translation of a language given to different
// reference texts (a note: "Close" and "Exit" may both be "Schließen").
// Strings with an identifier and a reference text take part, with every
// translation that is not empty.
class CConsistencyCheck
{
public:
    // `codes`: the checked languages, `referenceRank` the reference's place among them.
    CConsistencyCheck(const CDataStorage& store, const QStringList& codes, int referenceRank);

    // Finds every such text of the project; the findings of each text are
    // kept until Recheck.
    void Run();
    // Appends what holds for the text of language `rank` of `element`.
    void Find(const SElement* element, int rank, TextFindingList* findings) const;
    // After `element` changed: the findings of the project as it is now, and
    // the other strings whose findings changed with it.
    using Places = std::vector<std::pair<const SGroup*, const SElement*>>;
    Places Recheck(const SElement* element);

private:
    struct SEntry
    {
        quint64 keys; // the key of the text they share, above that of the other text
        int index;    // in `elements`
    };

    void Collect();
    void FindRuns(int rank, bool bySource);
    void CheckRun(int rank, bool bySource, const std::vector<size_t>& run);
    const QString& TextOf(size_t index, int rank) const;
    int RankOf(const QString& code) const;
    bool AllAlike(int rank, size_t begin, size_t end) const;
    void Keep();
    void SortEntries();
    // A text (by its string's place in `elements`) and how many strings have it.
    using SVariant = std::pair<size_t, int>;
    void Count(size_t index, int rank, std::vector<SVariant>* counts) const;
    bool SameText(size_t a, size_t b, int rank) const;

    const CDataStorage& store;
    QStringList codes;
    int referenceRank;
    std::vector<const SElement*> elements;
    std::vector<const SGroup*> groups; // of each of `elements`
    QHash<QString, int> rankOf;
    // While a run lasts: each text of each of `elements` by rank (null: none
    // or empty), and its key (CheapKey).
    std::vector<const QString*> texts;
    std::vector<uint> hashes;
    std::vector<SEntry> entries;
    std::vector<SEntry> sortRoom; // for SortEntries
    // By string: the language rank of each finding.
    using Flagged = QHash<const SElement*, std::vector<std::pair<int, STextFinding>>>;
    Flagged flagged;
    // While a run lasts: each finding with its place in `elements`.
    std::vector<std::pair<size_t, std::pair<int, STextFinding>>> found;
    mutable const SElement* lastAsked = nullptr;
    mutable const std::vector<std::pair<int, STextFinding>>* lastFound = nullptr;
};
