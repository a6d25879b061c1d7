#pragma once

#include "TextState.h"

#include <QMap>
#include <QSharedData>
#include <QString>

#include <optional>

// What one text of a string holds beside the text itself. A text with none
// of it is a plain finished translation ("переведено") and has no entry.
struct STextExtra
{
    // Stored only as NeedsReview or Approved; Translated is the absence of a state.
    ETextState state = ETextState::Translated;
    // The reference text this text was translated from, kept while it needs
    // review so that the change of the reference can be shown; none: unknown.
    std::optional<QString> oldSource;

    bool IsPlain() const { return state == ETextState::Translated && !oldSource; }
    bool operator==(const STextExtra& other) const
    {
        return state == other.state && oldSource == other.oldSource;
    }
    bool operator!=(const STextExtra& other) const { return !(*this == other); }
};

// Everything a string holds beyond identifier, comment and texts, by language
// code. Most strings have none: SElement keeps a null pointer then, so the
// room costs one pointer a string. Later per-string data (plural forms, length
// limits, notes) belong here too, per language or beside `languages`.
struct SStringExtra : QSharedData
{
    QMap<QString, STextExtra> languages;

    bool IsEmpty() const { return languages.isEmpty(); }
    bool operator==(const SStringExtra& other) const { return languages == other.languages; }
};
