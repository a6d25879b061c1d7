/*
 * Tells which plural category a number takes in a language, which categories the language has and
 * which sample numbers show one. The public functions go through one shared cache, which makes a
 * language's ICU rules on first use and runs the caller's function on them under a mutex. Samples
 * are found by trying the whole numbers below a limit one after another, joining neighbours into
 * runs and turning the first runs into text.
 */
#include "PluralRules.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <cmath>
#include <memory>

namespace {

struct SLanguageRules
{
    std::unique_ptr<icu::PluralRules> rules;
    QVector<EPluralCategory> categories;
};

EPluralCategory CategoryOfKeyword(const icu::UnicodeString& keyword)
{
    // The length is passed because ICU's buffer need not end in a null character.
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(keyword.getBuffer()),
                                            keyword.length());
    // A keyword outside the six known names counts as Other.
    return PluralCategoryNamed(name).value_or(EPluralCategory::Other);
}

SLanguageRules MakeRules(const QString& language)
{
    SLanguageRules made;
    UErrorCode status = U_ZERO_ERROR;
    QByteArray name = language.toUtf8();
    // ICU's own locale names use an underscore: "pt-BR" becomes "pt_BR".
    name.replace('-', '_');
    made.rules.reset(icu::PluralRules::forLocale(icu::Locale(name.constData()), status));
    if (U_FAILURE(status) || !made.rules) {
        // ICU calls do nothing when handed a failed status, so it must be cleared before the
        // default rules are asked for.
        status = U_ZERO_ERROR;
        made.rules.reset(icu::PluralRules::createDefaultRules(status));
    }
    std::unique_ptr<icu::StringEnumeration> keywords(made.rules->getKeywords(status));
    // Keywords are marked first and listed afterwards, so the result follows the order of
    // kPluralCategories whatever order ICU gives them in.
    bool seen[std::size(kPluralCategories)] = {};
    while (keywords && U_SUCCESS(status))
        if (const icu::UnicodeString* keyword = keywords->snext(status))
            seen[int(CategoryOfKeyword(*keyword))] = true;
        else
            break;
    // Set even if the keywords could not be read, so the list is never empty.
    seen[int(EPluralCategory::Other)] = true;
    for (EPluralCategory category : kPluralCategories)
        if (seen[int(category)])
            made.categories.append(category);
    return made;
}

// Rules are made once per language and kept: the checks ask for every string.
class CRulesCache
{
public:
    template <class F>
    auto With(const QString& language, F&& use)
    {
        // Held until `use` returns, since `use` works on the cached rules. The mutex is not
        // recursive, so `use` must not call a function that goes through the cache again.
        QMutexLocker lock(&mutex);
        auto found = rules.find(language);
        if (found == rules.end())
            found = rules.insert(language, std::make_shared<SLanguageRules>(MakeRules(language)));
        return use(**found);
    }

private:
    QMutex mutex;
    QHash<QString, std::shared_ptr<SLanguageRules>> rules;
};

CRulesCache& Cache()
{
    static CRulesCache cache;
    return cache;
}

EPluralCategory Select(const SLanguageRules& rules, double number)
{
    return CategoryOfKeyword(rules.rules->select(number));
}

// The runs of whole numbers below `limit` that take `category`: {0,0}, {5,20}...
QVector<QPair<int, int>> IntegerRuns(const SLanguageRules& rules, EPluralCategory category, int limit)
{
    QVector<QPair<int, int>> runs;
    for (int n = 0; n < limit; ++n) {
        if (Select(rules, n) != category)
            continue;
        int last = n;
        while (last + 1 < limit && Select(rules, last + 1) == category)
            ++last;
        runs.append({n, last});
        // The loop's own step then goes on behind the run: for Russian "few", 2 to 4 is stored as
        // {2,4} and the search resumes at 5.
        n = last;
    }
    return runs;
}

// "1, 21, 31…", "2–4, 22–24…", "0, 5–20…": runs until three or four numbers are shown.
// A run that reaches `limit` is shown as its first numbers: "0, 2, 3, 4…".
QString ShownRuns(const QVector<QPair<int, int>>& runs, int limit, bool endless)
{
    QStringList shown;
    int count = 0;
    for (const auto& run : runs) {
        // Whichever comes first: "1", "21", "31" stop at three entries, while "2–4" and "22–24"
        // stop at two because they already cover six numbers.
        if (shown.size() == 3 || count >= 4)
            break;
        // English "other" has the runs {0,0} and {2,199}: "0" counts one, then 2, 3 and 4 fill up
        // to four numbers, giving "0, 2, 3, 4…".
        if (run.second == limit - 1) {
            for (int n = run.first; count < 4; ++n, ++count)
                shown << QString::number(n);
            return shown.join(QStringLiteral(", ")) + QStringLiteral("…");
        }
        shown << (run.first == run.second ? QString::number(run.first)
                                          : QStringLiteral("%1–%2").arg(run.first).arg(run.second));
        count += run.second - run.first + 1;
    }
    // The ellipsis stands for runs left out, or for a category that goes on past the limit even
    // though its runs were all shown.
    const bool more = endless || shown.size() < runs.size();
    return shown.join(QStringLiteral(", ")) + (more ? QStringLiteral("…") : QString());
}

} // namespace

QVector<EPluralCategory> PluralCategoriesOf(const QString& language)
{
    return Cache().With(language, [](const SLanguageRules& rules) { return rules.categories; });
}

EPluralCategory PluralCategoryOf(const QString& language, double number)
{
    return Cache().With(language, [number](const SLanguageRules& rules) { return Select(rules, number); });
}

QString PluralExamples(const QString& language, EPluralCategory category)
{
    return Cache().With(language, [category](const SLanguageRules& rules) {
        // Every language's rules look at the last two digits of a whole
        // number, so a category met again past 100 goes on for ever.
        constexpr int kLimit = 200;
        const QVector<QPair<int, int>> runs = IntegerRuns(rules, category, kLimit);
        // English "one" has the single run {1,1}, which ends below 100, so it shows as "1" without
        // an ellipsis.
        if (!runs.isEmpty())
            return ShownRuns(runs, kLimit, runs.last().second >= 100);
        // Fractions alone (Russian "other": 1,5 монеты), or numbers past 200.
        QStringList shown;
        // Stops at two samples: Russian "other" takes 0.5 and 1.5, shown as "0,5; 1,5…". The
        // decimal comma is why these are parted by semicolons.
        for (double n : {0.5, 1.5, 2.5, 1e6, 2e6, 0.1, 1.1})
            if (shown.size() < 2 && Select(rules, n) == category)
                shown << QString::number(n, 'f', std::floor(n) == n ? 0 : 1).replace(QLatin1Char('.'), QLatin1Char(','));
        return shown.isEmpty() ? QString() : shown.join(QStringLiteral("; ")) + QStringLiteral("…");
    });
}

bool PluralCategoryIsOneNumber(const QString& language, EPluralCategory category)
{
    return Cache().With(language, [category](const SLanguageRules& rules) {
        const QVector<QPair<int, int>> runs = IntegerRuns(rules, category, 200);
        // English "one" has just {1,1} and passes; Russian "one" also takes 21, 31 and so on, so
        // it has several runs and fails.
        return runs.size() == 1 && runs[0].first == runs[0].second;
    });
}
