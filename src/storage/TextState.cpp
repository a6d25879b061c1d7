/*
 * Maps a translation state to a Russian name for people and an ASCII key for JSON. Neither switch
 * has a default: a state added to the enum needs a case in both functions, or it gets an empty
 * name.
 */
#include "TextState.h"

QString TextStateName(ETextState state)
{
    switch (state) {
    case ETextState::Untranslated:
        return QStringLiteral("не переведено");
    case ETextState::NeedsReview:
        return QStringLiteral("требует проверки");
    case ETextState::Translated:
        return QStringLiteral("переведено");
    case ETextState::Approved:
        return QStringLiteral("утверждено");
    }
    return QString();
}

const char* TextStateKey(ETextState state)
{
    switch (state) {
    case ETextState::Untranslated:
        return "untranslated";
    case ETextState::NeedsReview:
        return "needs_review";
    case ETextState::Translated:
        return "translated";
    case ETextState::Approved:
        return "approved";
    }
    return "";
}
