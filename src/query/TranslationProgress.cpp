/*
 * Keeps tallies of strings per language and state, changed one string at a time. Recount rebuilds
 * the language list and its order by code, then passes each string to Count. Forget and Count both
 * end in Add, with a sign of -1 or +1. The totals stay right only if Forget sees a string exactly
 * as it was when counted, since Add works out the tally to change from the string's present
 * content.
 */
#include "TranslationProgress.h"

#include "CDataStorage.h"
#include "PluralRules.h"

#include <algorithm>

int SLanguageProgress::Percent() const
{
    // No strings count as 100 %. The product is formed in 64 bits, so a large count times 100 does
    // not overflow int; 28 done of 31 gives 2800 / 31 = 90.
    return total == 0 ? 100 : int(qint64(Done()) * 100 / total);
}

QString SLanguageProgress::Text() const
{
    return QStringLiteral("%1 %2 / %3 · %4 %").arg(language, QString::number(Done()), QString::number(total),
                                                      QString::number(Percent()));
}

void CTranslationProgress::Recount(const CDataStorage& store)
{
    languages.clear();
    categories.clear();
    byCode.clear();
    for (const QString& code : store.languages) {
        // A code listed twice is one language, shown once.
        if (std::any_of(languages.cbegin(), languages.cend(),
                        [&](const SLanguageProgress& known) { return known.language == code; }))
            continue;
        byCode.append(languages.size());
        languages.append(SLanguageProgress{code});
        categories.append(PluralCategoriesOf(code));
    }
    // Only the indexes are sorted, so `languages` and `categories` stay parallel and in the
    // project's order. This comes before any counting because Add relies on ascending codes.
    std::sort(byCode.begin(), byCode.end(),
              [this](int a, int b) { return languages[a].language < languages[b].language; });
    for (const SElement* element : store.allElements)
        Count(*element);
}

bool CTranslationProgress::NoneUntranslated(const QString& language) const
{
    return std::any_of(languages.cbegin(), languages.cend(), [&](const SLanguageProgress& progress) {
        return progress.language == language && progress.untranslated == 0;
    });
}

namespace {

bool HasEveryForm(const SElement& element, const QString& language, const QVector<EPluralCategory>& categories)
{
    return std::all_of(categories.cbegin(), categories.cend(), [&](EPluralCategory category) {
        return !FormOf(&element, language, category).isEmpty();
    });
}

} // namespace

void CTranslationProgress::Forget(const SElement& element)
{
    Add(element, -1);
}

void CTranslationProgress::Count(const SElement& element)
{
    Add(element, +1);
}

void CTranslationProgress::Add(const SElement& element, int sign)
{
    if (element.key.isEmpty())
        return;
    const bool plural = IsPlural(&element);
    auto text = element.texts.cbegin();
    const auto end = element.texts.cend();
    for (int index : byCode) {
        SLanguageProgress& progress = languages[index];
        // Both sequences ascend by code, so `text` only moves forward. With texts de and fr and
        // languages de, en and fr, en stops at fr and counts as untranslated, then fr still finds
        // its text.
        while (text != end && text.key() < progress.language)
            ++text;
        progress.total += sign;
        if (text == end || text.key() != progress.language || text.value().isEmpty()
            || (plural && !HasEveryForm(element, progress.language, categories[index]))) {
            progress.untranslated += sign;
            continue;
        }
        const STextExtra* extra = element.extra ? TextExtraOf(&element, progress.language) : nullptr;
        switch (extra ? extra->state : ETextState::Translated) {
        case ETextState::NeedsReview:
            progress.needsReview += sign;
            break;
        case ETextState::Approved:
            progress.approved += sign;
            break;
        default:
            progress.translated += sign;
        }
    }
}
