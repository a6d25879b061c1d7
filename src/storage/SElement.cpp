/*
 * Answers questions about a string's optional extra data without changing it. A null record, a
 * language without an entry and a missing form each lead to a default, so callers need no checks
 * of their own for these. TextExtraOf is the lookup that the state and the form of a text are read
 * through.
 */
#include "SElement.h"

const STextExtra* TextExtraOf(const SElement* element, const QString& language)
{
    const SStringExtra* extra = element->extra.constData();
    if (!extra)
        return nullptr;
    const auto found = extra->languages.constFind(language);
    return found == extra->languages.cend() ? nullptr : &*found;
}

ETextState TextStateOf(const SElement* element, const QString& language)
{
    const auto text = element->texts.constFind(language);
    // An empty text is untranslated whatever state is stored beside it.
    if (text == element->texts.cend() || text->isEmpty())
        return ETextState::Untranslated;
    const STextExtra* extra = TextExtraOf(element, language);
    return extra ? extra->state : ETextState::Translated;
}

bool SameExtra(const SElement* a, const SElement* b)
{
    const SStringExtra* x = a->extra.constData();
    const SStringExtra* y = b->extra.constData();
    // Covers two nulls as well as copies that still share one record.
    if (x == y)
        return true;
    const bool xEmpty = !x || x->IsEmpty();
    const bool yEmpty = !y || y->IsEmpty();
    // Past this point neither pointer is null, so both can be dereferenced below.
    if (xEmpty || yEmpty)
        return xEmpty && yEmpty;
    return *x == *y;
}

bool IsPlural(const SElement* element)
{
    const SStringExtra* extra = element->extra.constData();
    return extra && extra->plural;
}

QString NumberPlaceholderOf(const SElement* element)
{
    const SStringExtra* extra = element->extra.constData();
    return extra ? extra->numberPlaceholder : QString();
}

QString FormOf(const SElement* element, const QString& language, EPluralCategory category)
{
    // Forms are not consulted while the plural flag is off.
    if (category == EPluralCategory::Other || !IsPlural(element))
        return element->texts.value(language);
    // A language without any form of its own has none, not Other's text.
    const STextExtra* extra = TextExtraOf(element, language);
    return extra ? extra->forms.value(category) : QString();
}
