#pragma once

#include "CatalogNotes.h"
#include "LengthLimit.h"
#include "PluralCategory.h"
#include "TextState.h"

#include <QMap>
#include <QSharedData>
#include <QString>

#include <optional>

// What one text of a string holds beside the text itself. A text with none
// of it is a plain finished translation ("переведено") and has no entry.
struct STextExtra
{
    STextExtra(ETextState state = ETextState::Translated, std::optional<QString> oldSource = std::nullopt)
        : state(state), oldSource(std::move(oldSource))
    {
    }

    // Stored only as NeedsReview or Approved; Translated is the absence of a state.
    ETextState state;
    // The reference text this text was translated from, kept while it needs
    // review so that the change of the reference can be shown; none: unknown.
    std::optional<QString> oldSource;
    // The forms of a plural string beside Other, whose text is the string's
    // text of that language, so that whatever reads one text a language reads
    // the form most numbers take. Kept while the string is plural.
    QMap<EPluralCategory, QString> forms;

    bool IsPlain() const { return state == ETextState::Translated && !oldSource && forms.isEmpty(); }
    bool operator==(const STextExtra& other) const
    {
        return state == other.state && oldSource == other.oldSource && forms == other.forms;
    }
    bool operator!=(const STextExtra& other) const { return !(*this == other); }
};

// Everything a string holds beyond identifier, comment and texts, by language
// code. Most strings have none: SElement keeps a null pointer then, so the
// room costs one pointer a string. Later per-string data (notes) belong here
// too, per language or beside `languages`.
struct SStringExtra : QSharedData
{
    QMap<QString, STextExtra> languages;
    // A plural string has a text per plural category of each language; the
    // number that picks the form comes in through `numberPlaceholder` ("%d",
    // "{count}"; empty: not named).
    bool plural = false;
    QString numberPlaceholder;
    // The room the string's texts have in the game; one for all its languages.
    std::optional<SLengthLimit> limit;
    // Of a string made from a gettext catalog: its message's references, flags and translator's comment.
    SCatalogNotes catalog;

    bool IsEmpty() const { return languages.isEmpty() && !plural && !limit && catalog.IsEmpty(); }
    bool operator==(const SStringExtra& other) const
    {
        return languages == other.languages && plural == other.plural
            && numberPlaceholder == other.numberPlaceholder && limit == other.limit && catalog == other.catalog;
    }
};
