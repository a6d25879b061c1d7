#pragma once

#include "StringExtra.h"

#include <QString>

#include <optional>
#include <vector>

class CDataStorage;
class CTranslationMemory;
struct SElement;
struct SGroup;

// An empty text of one language that the memory has a translation for.
struct SPretranslation
{
    SGroup* group = nullptr;
    SElement* element = nullptr;
    QString text;
    int score = 0;
    QString origin;        // the file the translation comes from
    QString matchedSource; // the memory's source text, which differs from the string's below 100
    // The memory holds another translation of an equally good source; the
    // first origin's is taken (the order in which they were added).
    bool otherTranslations = false;
};

// What a fill would do: the texts it gives, and the empty texts left empty.
struct SPretranslationPlan
{
    std::vector<SPretranslation> fills;
    int withoutMatch = 0;
};

// Every string with an identifier and a reference text whose text of
// `language` is missing or empty, filled by the best translation that scores
// at least `minScore`. Plural strings are left out: the memory has no forms.
SPretranslationPlan PlanPretranslation(const CDataStorage& store, const CTranslationMemory& memory,
                                       const QString& language, int minScore);

// The state a filled text gets: «требует проверки» unless `review` is off,
// and always for a source that is not the same text, or where the memory
// knows another translation; none: a plain finished translation. A source
// that is not the same text is kept as the one the text was translated from.
std::optional<STextExtra> PretranslatedExtra(const SPretranslation& fill, bool review);
