#pragma once

#include "StringExtra.h"
#include "TextState.h"

#include <QSharedDataPointer>
#include <QString>

class CDataStorage;
struct SElement;

// What the editor's rules make of a string's extra data; the string itself
// is left as it is, for a command to put the result in through the editor.

// After the user changed the text of `language` from `before` by hand: a
// changed reference text sends every other non-empty translation to review
// (keeping the reference it was made from); a translation written, or
// emptied, is a plain finished one again (an empty one reads untranslated).
QSharedDataPointer<SStringExtra> ExtraAfterEdit(CDataStorage& store, const SElement& element,
                                                const QString& language, const QString& before);
// After the user marked the text of `language` Translated or Approved; the
// old reference is dropped with the review.
QSharedDataPointer<SStringExtra> ExtraWithState(CDataStorage& store, const SElement& element,
                                                const QString& language, ETextState state);
