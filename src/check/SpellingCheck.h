#pragma once

#include "Problem.h"

#include <QStringList>

#include <memory>
#include <vector>

class CDataStorage;
struct SLanguageSpeller;

// Spelling of every text of the listed languages that have a Hunspell
// dictionary: one note (EProblemKind::Spelling) per misspelled word of a text,
// the word in `SProblem::word`, and one note per language without a
// dictionary. A language's texts are checked on a thread of their own with a
// verdict per distinct word; suggestions, which are slow, are made on every
// core at the end, once per distinct word and language.
class CSpellingCheck
{
public:
    CSpellingCheck(const CDataStorage& store, const QStringList& projectWords);
    ~CSpellingCheck();

    // The notes of the languages without a dictionary first, then the words in
    // walk order of the groups, each string's by language in the list's order.
    // The dictionaries stay loaded for CheckString().
    ProblemList Run(bool withSuggestions);
    // The notes of one string now, after an edit, without suggestions; Run() first.
    ProblemList CheckString(const SGroup* group, const SElement* element);
    // Words the user made known since Run(), as the project's own words.
    void AddKnownWords(const QStringList& words);
    // Whether `language`'s dictionary knows `word` now; Run() first.
    bool Knows(const QString& language, QStringView word);

private:
    const CDataStorage& store;
    QStringList projectWords;
    std::vector<std::unique_ptr<SLanguageSpeller>> languages;
};

// Puts each string's spelling notes right after its other problems, so that
// `problems` (a check's, in walk order) stays in walk order string by string.
void MergeSpelling(const CDataStorage& store, ProblemList* problems, const ProblemList& spelling);

// "нет в словаре: «ворд»"
QString SpellingMessage(const QString& word);
