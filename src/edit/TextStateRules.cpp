/*
 * Predicts a string's extra data after an edit or a mark by applying the store's own rules to a
 * local copy of the element and returning only the copy's extra data.
 */
#include "TextStateRules.h"

#include "CDataStorage.h"

QSharedDataPointer<SStringExtra> ExtraAfterEdit(CDataStorage& store, const SElement& element,
                                                const QString& language, const QString& before)
{
    // Worked out on a copy, which shares the texts and the extra data until changed.
    SElement after = element;
    // The first listed language is the reference; the empty check keeps first() off an empty list.
    if (!store.languages.isEmpty() && language == store.languages.first())
        store.ReferenceTextChanged(&after, before);
    else if (TextExtraOf(&after, language))
        store.SetTextExtra(&after, language, STextExtra(ETextState::Translated, std::nullopt));
    // If neither branch ran, this is still the element's own shared block, which a caller can
    // recognise by its pointer.
    return after.extra;
}

QSharedDataPointer<SStringExtra> ExtraWithState(CDataStorage& store, const SElement& element,
                                                const QString& language, ETextState state)
{
    SElement after = element;
    store.SetTextExtra(&after, language, STextExtra(state, std::nullopt));
    return after.extra;
}
