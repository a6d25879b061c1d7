// The edits of plural strings that belong to the store: the flag and the
// forms beside Other (whose text is the string's own).

#include "CDataStorage.h"

QSharedDataPointer<SStringExtra> CDataStorage::SetPlural(SElement* element, bool plural,
                                                         const QString& numberPlaceholder)
{
    // This second reference keeps the old record alive: the first write below detaches `extra`,
    // and `before` stays unchanged for an undo.
    QSharedDataPointer<SStringExtra> before = element->extra;
    if (IsPlural(element) == plural && NumberPlaceholderOf(element) == numberPlaceholder)
        return before;
    if (!element->extra)
        element->extra = new SStringExtra;
    element->extra->plural = plural;
    element->extra->numberPlaceholder = plural ? numberPlaceholder : QString();
    // Runs when the plural flag is taken off. A text left with nothing but its forms is erased,
    // and the iterator that erase returns carries the loop on.
    for (auto text = element->extra->languages.begin(); !plural && text != element->extra->languages.end();) {
        text->forms.clear();
        text = text->IsPlain() ? element->extra->languages.erase(text) : std::next(text);
    }
    if (element->extra->IsEmpty())
        element->extra = nullptr;
    return before;
}

std::optional<QString> CDataStorage::SetForm(SElement* element, const QString& language,
                                             EPluralCategory category, std::optional<QString> text)
{
    // Other's text lives in the string's own texts, not among the forms.
    if (category == EPluralCategory::Other)
        return SetText(element, language, std::move(text));
    std::optional<QString> previous;
    // A form held as an empty string is told apart from a form not held, so an undo can restore
    // either.
    if (const STextExtra* held = TextExtraOf(element, language); held && held->forms.contains(category))
        previous = held->forms.value(category);
    if (previous == text)
        return previous;
    if (!element->extra)
        element->extra = new SStringExtra;
    // Adds a blank record when the language has none yet.
    STextExtra& changed = element->extra->languages[language];
    if (text)
        changed.forms.insert(category, std::move(*text));
    else
        changed.forms.remove(category);
    // `changed` refers into this map, so it must not be used after the removal.
    if (changed.IsPlain())
        element->extra->languages.remove(language);
    if (element->extra->IsEmpty())
        element->extra = nullptr;
    return previous;
}
