// Plural forms: the categories ICU gives each language, the form gettext's
// own formulas pick, how the two line up, and the store's edits of forms.

#include "CDataStorage.h"
#include "NumberPlaceholder.h"
#include "PluralFormula.h"
#include "PluralRules.h"
#include "ProjectDump.h"
#include "TestFiles.h"

#include <QFile>
#include <QTest>

// Pits two sources of plural rules against each other and then exercises the stored forms. The
// tests of languages and numbers ask ICU for categories, parse the same language's gettext formula
// from a fixture, and translate form indexes into categories to see that both agree. Other tests
// feed malformed headers to the parser and sample texts to the placeholder guesser. The store test
// takes one string through plural, edited, single and restored, where each step relies on the one
// before. Declaring the metatype lets the category enum be a column of test data.
Q_DECLARE_METATYPE(EPluralCategory)

namespace {

// The Plural-Forms value gettext gives `language` (see the fixture's README).
QString GettextFormula(const QString& language)
{
    // The fixture holds one language per line: the code, a tab, then the header value. A file that
    // cannot be opened and a language that is not listed both give an empty string.
    QFile file(TestData(QStringLiteral("plural/gettext-formulas.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.section(QLatin1Char('\t'), 0, 0) == language)
            return line.section(QLatin1Char('\t'), 1);
    return QString();
}

// Joins the names in the order given, so comparing the result checks the order of the categories
// as well as which ones are present.
QString Names(const QVector<EPluralCategory>& categories)
{
    QStringList names;
    for (EPluralCategory category : categories)
        names << PluralCategoryName(category);
    return names.join(QLatin1Char(' '));
}

// Sets the languages and the root group outright, so it is meant for a store that has just been
// constructed. The Russian text given here is what later turns up as the form for Other.
SElement* CoinString(CDataStorage& store)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    return AddString(store, store.rootGroup, QStringLiteral("coins"), QString(),
                     {{QStringLiteral("en"), QStringLiteral("%d coins")}, {QStringLiteral("ru"), QStringLiteral("%d монеты")}});
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot it is named after, which then runs once per row.
class TestPlural : public QObject
{
    Q_OBJECT

private slots:
    void categoriesOfLanguages_data();
    void categoriesOfLanguages();
    void numbersTakeCategories_data();
    void numbersTakeCategories();
    void examplesOfCategories_data();
    void examplesOfCategories();
    void refusesFormulas_data();
    void refusesFormulas();
    void formsOfTheStore();
    void numberPlaceholderIsGuessed_data();
    void numberPlaceholderIsGuessed();
};

// The two lists differ where gettext has fewer forms. Russian, for instance, has four ICU
// categories but three gettext forms, because only fractions take Other and gettext counts whole
// numbers. An empty last column means that the row tests ICU alone.
void TestPlural::categoriesOfLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QString>("gettextForms");
    QTest::newRow("ru") << "ru" << "one few many other" << "one few many";
    QTest::newRow("pl") << "pl" << "one few many other" << "one few many";
    QTest::newRow("uk") << "uk" << "one few many other" << "one few many";
    QTest::newRow("ar") << "ar" << "zero one two few many other" << "zero one two few many other";
    QTest::newRow("en") << "en" << "one other" << "one other";
    QTest::newRow("ja") << "ja" << "other" << "other";
    QTest::newRow("fr") << "fr" << "one many other" << "one other";
    // A hyphenated code has to find real rules: falling back as the unknown code below does would
    // give only "other".
    QTest::newRow("region with a hyphen") << "pt-PT" << "one many other" << QString();
    QTest::newRow("code ICU does not know") << "klingon" << "other" << QString();
}

void TestPlural::categoriesOfLanguages()
{
    QFETCH(QString, language);
    QFETCH(QString, categories);
    QFETCH(QString, gettextForms);
    QCOMPARE(Names(PluralCategoriesOf(language)), categories);
    if (gettextForms.isEmpty())
        return;
    CPluralFormula formula;
    QString reason;
    QVERIFY2(formula.Parse(GettextFormula(language), &reason), qPrintable(reason));
    // The position in the list is the form index, so for Russian this also pins 0 to one, 1 to few
    // and 2 to many.
    QCOMPARE(Names(CategoriesOfForms(formula, language)), gettextForms);
}

void TestPlural::numbersTakeCategories_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("number");
    QTest::addColumn<EPluralCategory>("category");
    // The form gettext's formula picks (-1: gettext counts whole numbers only).
    QTest::addColumn<int>("gettextForm");
    using C = EPluralCategory;
    // The numbers sit where the rules turn. Russian 21 is One, but 11 and 111 are Many, since the
    // last two digits outweigh the last one, and Polish 21 is Many where Russian is One. Arabic
    // goes by the remainder of 100: 110 leaves 10 and is Few, 99 is Many, while 100 and 102 leave
    // 0 and 2 and are Other.
    const struct { const char* language; double number; C category; int form; } rows[] = {
        {"ru", 1, C::One, 0},    {"ru", 21, C::One, 0},   {"ru", 11, C::Many, 2},   {"ru", 2, C::Few, 1},
        {"ru", 24, C::Few, 1},   {"ru", 12, C::Many, 2},  {"ru", 0, C::Many, 2},    {"ru", 111, C::Many, 2},
        {"ru", 1.5, C::Other, -1},
        {"uk", 101, C::One, 0},  {"uk", 5, C::Many, 2},   {"uk", 0.5, C::Other, -1},
        {"pl", 1, C::One, 0},    {"pl", 21, C::Many, 2},  {"pl", 22, C::Few, 1},    {"pl", 12, C::Many, 2},
        {"pl", 2.5, C::Other, -1},
        {"ar", 0, C::Zero, 0},   {"ar", 1, C::One, 1},    {"ar", 2, C::Two, 2},     {"ar", 3, C::Few, 3},
        {"ar", 110, C::Few, 3},  {"ar", 11, C::Many, 4},  {"ar", 99, C::Many, 4},   {"ar", 100, C::Other, 5},
        {"ar", 102, C::Other, 5},
        {"en", 1, C::One, 0},    {"en", 0, C::Other, 1},  {"en", 2, C::Other, 1},   {"en", 1.0, C::One, 0},
        {"ja", 1, C::Other, 0},  {"ja", 100, C::Other, 0},
        // French counts 0 and 1 alike, unlike English, and a million apart.
        {"fr", 0, C::One, 0},    {"fr", 1, C::One, 0},    {"fr", 1.5, C::One, -1},  {"fr", 2, C::Other, 1},
        {"fr", 1000000, C::Many, 1},
    };
    // The row name is made with %g, so the French million is called "fr 1e+06" when a single row
    // is run by name.
    for (const auto& row : rows)
        QTest::addRow("%s %g", row.language, row.number)
            << QString::fromLatin1(row.language) << row.number << row.category << row.form;
}

void TestPlural::numbersTakeCategories()
{
    QFETCH(QString, language);
    QFETCH(double, number);
    QFETCH(EPluralCategory, category);
    QFETCH(int, gettextForm);
    // Names are compared instead of enum values so that a failure prints readable words.
    QCOMPARE(PluralCategoryName(PluralCategoryOf(language, number)), PluralCategoryName(category));
    if (gettextForm < 0)
        return;
    CPluralFormula formula;
    QVERIFY(formula.Parse(GettextFormula(language), nullptr));
    // The cast drops any fraction, turning 1.5 into 1, so the rows marked -1 have to return before
    // this point.
    QCOMPARE(formula.FormOf((unsigned long)number), gettextForm);
    // The PO form gettext picks stands for the category ICU picks, but where
    // gettext has fewer forms (French "many").
    const EPluralCategory ofForm = CategoriesOfForms(formula, language)[gettextForm];
    // For a French million ICU says Many, but the formula gives form 1, which stands for Other, so
    // the two names cannot match there.
    if (!(language == QLatin1String("fr") && category == EPluralCategory::Many))
        QCOMPARE(PluralCategoryName(ofForm), PluralCategoryName(category));
}

// A closing ellipsis says that more numbers follow. "en one" and "ar two" have none, because a
// single number takes the category.
void TestPlural::examplesOfCategories_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<EPluralCategory>("category");
    QTest::addColumn<QString>("examples");
    QTest::newRow("ru one") << "ru" << EPluralCategory::One << QStringLiteral("1, 21, 31…");
    QTest::newRow("ru few") << "ru" << EPluralCategory::Few << QStringLiteral("2–4, 22–24…");
    QTest::newRow("ru many") << "ru" << EPluralCategory::Many << QStringLiteral("0, 5–20…");
    // No whole number takes Other in Russian, so the examples are fractions. Their decimal mark is
    // a comma, hence the semicolon between them.
    QTest::newRow("ru other: fractions") << "ru" << EPluralCategory::Other << QStringLiteral("0,5; 1,5…");
    QTest::newRow("en one: only 1") << "en" << EPluralCategory::One << QStringLiteral("1");
    QTest::newRow("en other") << "en" << EPluralCategory::Other << QStringLiteral("0, 2, 3, 4…");
    QTest::newRow("ar two") << "ar" << EPluralCategory::Two << QStringLiteral("2");
    QTest::newRow("fr many: millions") << "fr" << EPluralCategory::Many << QStringLiteral("1000000; 2000000…");
    QTest::newRow("ja other") << "ja" << EPluralCategory::Other << QStringLiteral("0, 1, 2, 3…");
}

void TestPlural::examplesOfCategories()
{
    QFETCH(QString, language);
    QFETCH(EPluralCategory, category);
    QFETCH(QString, examples);
    QCOMPARE(PluralExamples(language, category), examples);
}

void TestPlural::refusesFormulas_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no forms") << "nplurals=0; plural=0;" << QStringLiteral("число форм меньше одной");
    QTest::newRow("unclosed parenthesis") << "nplurals=2; plural=(n != 1;" << QStringLiteral("ожидалось «)»");
    QTest::newRow("no plural") << "nplurals=2;" << QStringLiteral("ожидалось «nplurals=N; plural=выражение;»");
    QTest::newRow("unknown variable") << "nplurals=2; plural=(m != 1);" << QStringLiteral("ожидалось число");
    QTest::newRow("ternary without else") << "nplurals=2; plural=n==1 ? 0;" << QStringLiteral("ожидалось «:»");
    // The 500 parentheses are balanced, so depth is the only thing wrong with this header.
    QTest::newRow("nested past measure") << QStringLiteral("nplurals=2; plural=%1n%2;").arg(QString(500, QLatin1Char('(')), QString(500, QLatin1Char(')')))
                                         << QStringLiteral("формула вложена слишком глубоко");
}

void TestPlural::refusesFormulas()
{
    QFETCH(QString, header);
    QFETCH(QString, reason);
    CPluralFormula formula;
    QString why;
    QVERIFY(!formula.Parse(header, &why));
    // The table holds only a fragment of each message, so the parser may add details around it
    // without breaking the test.
    QVERIFY2(why.contains(reason), qPrintable(why));
    // Several headers give a valid nplurals=2 before the error, yet a refused formula must report
    // no forms at all.
    QCOMPARE(formula.Count(), 0);
}

void TestPlural::formsOfTheStore()
{
    CDataStorage store;
    SElement* coins = CoinString(store);
    const QString ru = QStringLiteral("ru");
    // SetPlural hands back the extra data the string had before, which is what an undo needs. A
    // string that had none gives null.
    const QSharedDataPointer<SStringExtra> single = store.SetPlural(coins, true, QStringLiteral("%d"));
    QVERIFY(!single);
    // SetForm returns the text it replaced, and nullopt when the form had no text yet.
    QCOMPARE(store.SetForm(coins, ru, EPluralCategory::One, QStringLiteral("%d монета")), std::optional<QString>());
    // Other has no storage of its own: it is the string's ordinary text, so the replaced value is
    // the one CoinString put there.
    QCOMPARE(store.SetForm(coins, ru, EPluralCategory::Other, QStringLiteral("%d монеты (дробное)")),
             std::optional<QString>(QStringLiteral("%d монеты")));
    QCOMPARE(FormOf(coins, ru, EPluralCategory::One), QStringLiteral("%d монета"));
    QCOMPARE(FormOf(coins, ru, EPluralCategory::Other), coins->texts.value(ru));
    // A state set on a plural text, and a changed reference, keep its forms.
    store.SetTextExtra(coins, ru, STextExtra{ETextState::Approved});
    store.ReferenceTextChanged(coins, QStringLiteral("%d coin(s)"));
    // The new reference text turns Approved into NeedsReview, as the translation may no longer fit
    // it.
    QCOMPARE(TextExtraOf(coins, ru)->state, ETextState::NeedsReview);
    QCOMPARE(FormOf(coins, ru, EPluralCategory::One), QStringLiteral("%d монета"));
    // Made single, the string keeps Other and its state; undone, it has its forms back.
    const QSharedDataPointer<SStringExtra> plural = store.SetPlural(coins, false, QString());
    QVERIFY(!IsPlural(coins));
    // A single string answers with its ordinary text whichever category is asked for.
    QCOMPARE(FormOf(coins, ru, EPluralCategory::One), QStringLiteral("%d монеты (дробное)"));
    QCOMPARE(TextExtraOf(coins, ru)->state, ETextState::NeedsReview);
    // Restoring the saved extra brings back the forms and the placeholder together.
    store.RestoreExtra(coins, plural);
    QVERIFY(IsPlural(coins));
    QCOMPARE(NumberPlaceholderOf(coins), QStringLiteral("%d"));
    QCOMPARE(FormOf(coins, ru, EPluralCategory::One), QStringLiteral("%d монета"));
    // The last form taken away leaves no entry behind.
    store.SetTextExtra(coins, ru, std::nullopt);
    // The state was cleared just before, so this form is the last thing the Russian entry holds.
    store.SetForm(coins, ru, EPluralCategory::One, std::nullopt);
    QVERIFY(!TextExtraOf(coins, ru));
    store.SetPlural(coins, false, QString());
    // With no forms, state or placeholder left, the extra pointer is null again, as it was at the
    // start.
    QVERIFY(!coins->extra);
}

void TestPlural::numberPlaceholderIsGuessed_data()
{
    // An empty placeholder in a row means that nothing in the text should be taken for the number.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("printf") << "%d coins" << "%d";
    QTest::newRow("the whole number, not the name") << "%s has %ld coins" << "%ld";
    QTest::newRow("numbered printf") << "%2$s: %1$u" << "%1$u";
    QTest::newRow("a literal percent sign first") << "100%% of %i" << "%i";
    // The pair %% has to be consumed as a whole. A search that moved on by one character would
    // find "%d" starting at the second percent sign.
    QTest::newRow("%%d is a percent sign and a d") << "50%%d" << "";
    QTest::newRow("Qt") << "%1 монет" << "%1";
    QTest::newRow("braces") << "{count} монет" << "{count}";
    QTest::newRow("escaped braces first") << "{{x}} {0:N0}" << "{0:N0}";
    QTest::newRow("none") << "Монеты" << "";
}

void TestPlural::numberPlaceholderIsGuessed()
{
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    QCOMPARE(GuessNumberPlaceholder(text), placeholder);
}

// No test here makes a widget, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestPlural)
#include "tst_plural.moc"
