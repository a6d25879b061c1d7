#pragma once

#include <QString>

// Where the translation of one text stands. Only the reference language has
// none; a missing or empty text is always Untranslated, whatever was stored.
enum class ETextState : unsigned char
{
    Untranslated,
    NeedsReview,
    Translated,
    Approved,
};

// "требует проверки": how the window and the reports name a state.
QString TextStateName(ETextState state);
// "needs_review": how JSON reports name it.
const char* TextStateKey(ETextState state);
