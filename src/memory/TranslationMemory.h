#pragma once

#include "TmxFile.h"

#include <QString>

#include <memory>
#include <vector>

struct SFileError;

// One translation the memory offers for a source text.
struct SMemoryMatch
{
    int score = 0; // FuzzyScore of the sources: 100 the same text
    QString source;
    QString target;
    QString targetLanguage; // as the memory holds it: "de", "de-de"
    QString origin;         // the file it came from
    QString context;        // the string's identifier or the unit's tuid
};

// Translations by source text, kept in SQLite: a table of sources with a
// full-text index that finds the candidates of a lookup, a table of their
// translations, and the file each came from. The score itself is computed
// here (FuzzyScore), which no index knows. Language codes are compared case
// aside and with "_" as "-"; a code also matches its regions ("de" finds
// "de-DE" and the other way round), after the exact ones.
// One thread at a time may use a memory.
class CTranslationMemory
{
public:
    CTranslationMemory();
    ~CTranslationMemory();
    CTranslationMemory(const CTranslationMemory&) = delete;
    CTranslationMemory& operator=(const CTranslationMemory&) = delete;

    // An empty memory, in memory (empty path) or in a database file, which
    // is made when missing and keeps what it holds. False with the reason.
    bool Open(const QString& path, SFileError* error);

    // Units are added between Begin and Commit, all from one origin, in one
    // transaction; the lookups see them after Commit.
    void Begin(const QString& origin);
    void Add(const STmxUnit& unit);
    bool Commit(SFileError* error);
    // Drops what was added since Begin.
    void Rollback();

    // The translations into `targetLanguage` of the sources that score at
    // least `minScore` against `source` in `sourceLanguage`: best first, a
    // translation of the exact language before one of its region or base,
    // each pair of source and translation once, at most `count`.
    std::vector<SMemoryMatch> Lookup(const QString& source, const QString& sourceLanguage,
                                     const QString& targetLanguage, int minScore, int count) const;

    // How many translations the memory holds.
    qint64 Size() const;

private:
    struct SData;
    std::unique_ptr<SData> d;
};
