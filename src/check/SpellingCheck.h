#pragma once

#include "Problem.h"

#include <QStringList>

class CDataStorage;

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

    // The notes of the languages without a dictionary first, then the words in
    // walk order of the groups, each string's by language in the list's order.
    ProblemList Run(bool withSuggestions);

private:
    const CDataStorage& store;
    QStringList projectWords;
};

// "нет в словаре: «ворд»"
QString SpellingMessage(const QString& word);
