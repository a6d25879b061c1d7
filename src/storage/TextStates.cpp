// The rules of translation states that belong to the store: what one text
// holds beside itself, and what a change of the reference text does to the
// translations of that string.

#include "CDataStorage.h"
#include "GroupWalk.h"

std::optional<STextExtra> CDataStorage::SetTextExtra(SElement* element, const QString& language,
                                                     std::optional<STextExtra> extra)
{
    return SetTextExtraOf(element, language, std::move(extra));
}

// Call it once the new reference text is stored: the current text is compared with `oldReference`,
// so an earlier call would find them equal and mark nothing. The result is the extra data from
// before the marking, in the form RestoreExtra takes.
QSharedDataPointer<SStringExtra> CDataStorage::ReferenceTextChanged(SElement* element,
                                                                    const QString& oldReference)
{
    return MarkTranslationsForReview(element, languages.value(0), oldReference);
}

// Returns what the text held before, so passing that value back undoes the change of state and old
// source. The copy in `previous` is taken first because the writes below may move or delete the
// entry `held` points to.
std::optional<STextExtra> SetTextExtraOf(SElement* element, const QString& language,
                                         std::optional<STextExtra> extra)
{
    std::optional<STextExtra> previous;
    if (const STextExtra* held = TextExtraOf(element, language))
        previous = *held;
    // The forms of a plural text change only through SetForm and SetPlural.
    if (previous && !previous->forms.isEmpty()) {
        // Clearing the extra of a plural text must not lose its forms: none becomes a default
        // entry that carries them, and having forms it isn't plain, so it is stored.
        if (!extra)
            extra.emplace();
        extra->forms = previous->forms;
    } else if (extra) {
        extra->forms.clear();
    }
    // A plain entry is never stored; having no entry means the same.
    if (extra && extra->IsPlain())
        extra.reset();
    if (previous == extra)
        return previous;
    if (extra) {
        if (!element->extra)
            element->extra = new SStringExtra;
        element->extra->languages.insert(language, std::move(*extra));
    } else {
        // Reached only when `previous` had a value, as two empty optionals are equal and returned
        // above. Dropping the last data brings the pointer back to null.
        element->extra->languages.remove(language);
        if (element->extra->IsEmpty())
            element->extra = nullptr;
    }
    return previous;
}

QSharedDataPointer<SStringExtra> MarkTranslationsForReview(SElement* element, const QString& reference,
                                                           const QString& oldReference)
{
    // Shares the data instead of copying it. The first write through `element->extra` detaches, so
    // `before` keeps the old contents.
    QSharedDataPointer<SStringExtra> before = element->extra;
    // The reference is empty when the project has no languages.
    if (reference.isEmpty() || element->texts.value(reference) == oldReference)
        return before;
    for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text) {
        if (text.key() == reference || text.value().isEmpty())
            continue;
        const STextExtra* held = TextExtraOf(element, text.key());
        STextExtra review = held ? *held : STextExtra();
        review.state = ETextState::NeedsReview;
        // A text already waiting keeps its first old source, the one it was translated from. With
        // the reference going "Play", "Start", "Begin", the second change still leaves "Play". A
        // text in another state, Approved included, takes `oldReference`.
        review.oldSource = held && held->state == ETextState::NeedsReview && held->oldSource ? held->oldSource
                                                                                             : oldReference;
        SetTextExtraOf(element, text.key(), std::move(review));
    }
    return before;
}

// Replaces everything the string holds beyond its texts, plural data and limit included; null
// leaves it with none.
void CDataStorage::RestoreExtra(SElement* element, QSharedDataPointer<SStringExtra> extra)
{
    element->extra = std::move(extra);
}

// Strings without an identifier don't count. Once one is found the walk still goes on, but the
// tests are skipped.
bool CDataStorage::HasExtraData() const
{
    bool found = false;
    WalkGroupsPreOrder(rootGroup, [&](SGroup* group) {
        for (const SElement* element : qAsConst(group->elements))
            found = found || (element->extra && !element->key.isEmpty());
    });
    return found;
}
