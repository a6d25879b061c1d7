// Finding strings and counting translations: the one query the window's find
// bar, its untranslated filter and l10n-tool share.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "StringQuery.h"
#include "TestFiles.h"
#include "TranslationProgress.h"
#include "UntranslatedJump.h"

#include <QRandomGenerator>
#include <QTest>

// Runs the string query and the translation counts against one fixture project that is opened
// afresh before each check. Table rows become an SQuery, which CStringQuery compiles with the
// project's languages and runs over a group tree; the matches are flattened to a line of
// identifiers, so one comparison covers both content and order. CTranslationProgress is checked as
// displayed text, then as raw numbers while strings are edited at random. The jump to an
// untranslated string is asked once without counts and once with them, and both answers must
// agree. The metatype declared here lets EQueryField travel through the data table as a QVariant.
Q_DECLARE_METATYPE(EQueryField)

namespace {

// Gives the first group of that name in pre-order, or null when there is none. The walk runs on to
// its end after a match, so the `!found` test is what keeps a later group of the same name from
// replacing the first.
SGroup* FindGroup(const CDataStorage& store, const QString& name)
{
    SGroup* found = nullptr;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        if (!found && group->name == name)
            found = group;
    });
    return found;
}

// Joins the identifiers in result order. A match filed under the wrong group turns the whole
// answer into a "<key not in group>" text, which fails the caller's comparison and says why;
// QVERIFY can't be used here because it returns without a value.
QString KeysOf(const SQueryResult& result)
{
    QStringList keys;
    for (const SFoundString& found : result.strings) {
        // Every match names the group it stands in, for the group column.
        if (!found.group->elements.contains(found.element))
            return QStringLiteral("<%1 not in %2>").arg(found.element->key, found.group->name);
        keys << found.element->key;
    }
    return keys.join(QLatin1Char(','));
}

// Leaves field, language and untranslatedIn as SQuery sets them by default.
SQuery Query(const QString& text, bool regularExpression)
{
    SQuery query;
    query.text = text;
    query.regularExpression = regularExpression;
    return query;
}

QStringList ProgressLines(const CTranslationProgress& progress)
{
    QStringList lines;
    for (const SLanguageProgress& language : progress.Languages())
        lines << language.Text();
    return lines;
}

// Every count of every language: "en 3 4 0 1 0" (total, untranslated, needs review, translated, approved).
QStringList CountLines(const CTranslationProgress& progress)
{
    // Compares raw counts because a displayed line shows only a part of them: a string moved from
    // translated to approved could leave that line unchanged.
    QStringList lines;
    for (const SLanguageProgress& language : progress.Languages())
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(language.language).arg(language.total).arg(language.untranslated)
                     .arg(language.needsReview).arg(language.translated).arg(language.approved);
    return lines;
}

} // namespace

class TestQuery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void query_data();
    void query();
    void invalidPatternIsReported();
    void timeLimitStopsTheWalk();
    void progressOfTheFixture();
    void progressFollowsEdits();
    void jumpToUntranslated_data();
    void jumpToUntranslated();

private:
    // One store serves every test function and row. init() opens the fixture into it again before
    // each, so a test may edit it without putting things back.
    CDataStorage store;
};

// Qt Test runs this before each test function and each data row, and skips that one when the check
// here fails.
void TestQuery::init()
{
    QVERIFY(store.OpenProject(TestData(QStringLiteral("query/find.zes"))));
}

void TestQuery::query_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<EQueryField>("field");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("untranslatedIn");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("expected");
    const auto all = EQueryField::All;
    // Values must be streamed in the order of the columns above. Qt Test checks only their types,
    // so two swapped QString values would go through unnoticed.
    auto row = [](const char* name, const char* text, bool regex, EQueryField field, const char* language,
                  const char* untranslatedIn, const char* scope, const char* expected) {
        QTest::newRow(name) << QString(text) << regex << field << QString(language) << QString(untranslatedIn)
                            << QString(scope) << QString(expected);
    };
    // Walk order: a group's own strings, then its subgroups in order.
    row("empty query lists the scope in walk order", "", false, all, "", "", "", "title,menu_start,menu_exit,talk_1");
    row("substring in any text, case-insensitive", "GAME", false, all, "", "", "", "title,menu_start");
    row("Cyrillic case folding", "ИГР", false, all, "", "", "", "title,menu_start");
    row("identifier only", "menu", false, EQueryField::Key, "", "", "", "menu_start,menu_exit");
    row("comment only", "кнопка", false, EQueryField::Comment, "", "", "", "menu_start");
    row("one language", "spiel", false, EQueryField::Language, "de", "", "", "title");
    // The Russian row above finds title by "ИГР"; restricted to en, the same word must find
    // nothing.
    row("one language ignores the others", "Игра", false, EQueryField::Language, "en", "", "", "");
    row("texts of unlisted languages are not searched", "bonjour", false, all, "", "", "", "");
    // Read as a pattern this would match all four strings, so an empty result proves that the text
    // was taken literally.
    row("pattern characters are literal in a substring", ".*", false, all, "", "", "", "");
    row("braces are literal", "{0}", false, all, "", "", "", "talk_1");
    row("scope: a group and its subgroups", "", false, all, "", "", "Меню", "menu_start,menu_exit");
    row("scope: a leaf group", "game", false, all, "", "", "Диалоги", "");
    // The two strings listed are the ones that make German "2 / 4" in progressOfTheFixture().
    row("untranslated: no text or an empty text", "", false, all, "", "de", "", "menu_start,menu_exit");
    // Both conditions must hold: German lacks menu_start and menu_exit, and only the second
    // contains "exit".
    row("untranslated combined with a query", "exit", false, all, "", "de", "", "menu_exit");
    row("untranslated in a fully translated language", "", false, all, "", "en", "", "");
    // The identifiers begin with "menu_", so ^ can't match there: it has to anchor at the start of
    // another text of the same string.
    row("regular expression", "^(start|exit)", true, all, "", "", "", "menu_start,menu_exit");
    row("regular expression, case-insensitive", "^HALLO", true, all, "", "", "", "talk_1");
    // x* also matches zero characters, so every string is found, even those without an x.
    row("regular expression matching the empty string", "x*", true, all, "", "", "", "title,menu_start,menu_exit,talk_1");
    row("a missing text is an empty text", "^$", true, EQueryField::Language, "de", "", "", "menu_start,menu_exit");
}

void TestQuery::query()
{
    QFETCH(QString, text);
    QFETCH(bool, regularExpression);
    QFETCH(EQueryField, field);
    QFETCH(QString, language);
    QFETCH(QString, untranslatedIn);
    QFETCH(QString, scope);
    QFETCH(QString, expected);
    // Aggregate initialisation: the values follow the order in which SQuery declares its members.
    SQuery query{text, regularExpression, field, language, untranslatedIn};
    // An empty scope means the whole project. A misspelt group name gives null and stops at the
    // next check, before Run() sees it.
    SGroup* scopeGroup = scope.isEmpty() ? store.rootGroup : FindGroup(store, scope);
    QVERIFY(scopeGroup);
    const CStringQuery compiled(query, store.languages);
    QVERIFY(compiled.IsValid());
    const SQueryResult result = compiled.Run(scopeGroup);
    QCOMPARE(KeysOf(result), expected);
    QVERIFY(!result.incomplete);
}

void TestQuery::invalidPatternIsReported()
{
    // The pattern has 11 characters and the missing bracket is noticed only at its end, hence
    // position 11 in the message. Running the invalid query must give no strings, not the whole
    // project.
    const CStringQuery query(Query(QStringLiteral("menu_(start"), true), store.languages);
    QVERIFY(!query.IsValid());
    QVERIFY2(query.ErrorText().contains(QStringLiteral("позиция 11")), qPrintable(query.ErrorText()));
    QCOMPARE(query.Run(store.rootGroup).strings.size(), 0);
}

void TestQuery::timeLimitStopsTheWalk()
{
    SGroup* group = store.rootGroup->children.first();
    for (int i = 0; i < 2000; ++i) {
        // No identifier of the fixture contains "bulk", so an unlimited run finds exactly these
        // 2000.
        auto* element = new SElement{QStringLiteral("bulk_%1").arg(i), QString(), {}, {}};
        group->elements.append(element);
        store.allElements.append(element);
    }
    const CStringQuery query(Query(QStringLiteral("bulk"), false), store.languages);
    QCOMPARE(query.Run(store.rootGroup).strings.size(), 2000);
    // A limit of 0 is used up at once. The check asks for fewer than 2000 strings, not for none,
    // because some may be collected before the clock is first looked at.
    const SQueryResult limited = query.Run(store.rootGroup, 0);
    QVERIFY(limited.incomplete);
    QVERIFY(limited.strings.size() < 2000);
}

void TestQuery::progressOfTheFixture()
{
    CTranslationProgress progress;
    progress.Recount(store);
    // German has texts for title and talk_1 only: 2 of 4. Clearing an identifier below drops one
    // string from every total, and German falls to 1 of 3, shown as 33 %.
    QCOMPARE(ProgressLines(progress),
             QStringList({"ru 4 / 4 · 100 %", "en 4 / 4 · 100 %", "de 2 / 4 · 50 %"}));
    // A string without an identifier is never written, so it counts nowhere.
    store.allElements.first()->key.clear();
    progress.Recount(store);
    QCOMPARE(ProgressLines(progress),
             QStringList({"ru 3 / 3 · 100 %", "en 3 / 3 · 100 %", "de 1 / 3 · 33 %"}));
}

// Counting string by string around each edit must always agree with a full count.
void TestQuery::progressFollowsEdits()
{
    // The fixed seed makes a failing run repeat with the same steps.
    QRandomGenerator random(20261231);
    CTranslationProgress progress;
    progress.Recount(store);
    // Empty, ordinary and blank texts, so that edits cross the border between translated and
    // untranslated both ways.
    const QStringList texts{QString(), QStringLiteral("text"), QStringLiteral(" ")};
    for (int step = 0; step < 300; ++step) {
        SElement* element = store.allElements[int(random.bounded(store.allElements.size()))];
        // Must come before the edit: Forget() is handed only the string itself, so its old share
        // of the counts can be worked out only while its old content is still there. Count() adds
        // the new share afterwards.
        progress.Forget(*element);
        const QString language = store.languages[int(random.bounded(store.languages.size()))];
        switch (random.bounded(5)) {
        case 0: element->texts.remove(language); break;
        case 1: element->texts.insert(language, texts[int(random.bounded(texts.size()))]); break;
        // Clears the identifier or gives a new one, which takes the string out of all counts or
        // brings it back.
        case 2: element->key = element->key.isEmpty() ? QStringLiteral("k%1").arg(step) : QString(); break;
        case 3: store.SetTextExtra(element, language, STextExtra(ETextState(random.bounded(4)))); break;
        // fr is not a language of the project, so this edit must leave all counts as they were.
        default: element->texts.insert(QStringLiteral("fr"), QStringLiteral("x")); break;
        }
        progress.Count(*element);
        // A fresh full count after each step makes the comparison fail at the very edit that broke
        // the running counts.
        CTranslationProgress full;
        full.Recount(store);
        QCOMPARE(CountLines(progress), CountLines(full));
    }
}

void TestQuery::jumpToUntranslated_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("only");
    QTest::addColumn<QString>("expected");   // "key language", or empty: none
    // Walk order: title, menu_start, menu_exit, talk_1; only de lacks texts (menu_start, menu_exit).
    QTest::newRow("from nowhere, forward: the first") << "" << true << "" << "menu_start de";
    QTest::newRow("from nowhere, backward: the last") << "" << false << "" << "menu_exit de";
    QTest::newRow("the next after the current") << "menu_start" << true << "" << "menu_exit de";
    QTest::newRow("the previous before the current") << "menu_exit" << false << "" << "menu_start de";
    QTest::newRow("forward round the end") << "talk_1" << true << "" << "menu_start de";
    QTest::newRow("backward round the start") << "title" << false << "" << "menu_exit de";
    // After menu_exit come talk_1 and title, which both have German, so the search goes round the
    // end to menu_start.
    QTest::newRow("from the last one past the rest") << "menu_exit" << true << "de" << "menu_start de";
    QTest::newRow("a complete language: none") << "title" << true << "en" << "";
    // The counts hold no entry for fr, so they can't be taken to say that nothing is missing
    // there; the strings themselves must be looked at.
    QTest::newRow("a language not counted is walked") << "title" << true << "fr" << "menu_start fr";
}

// The same answers with and without counts kept in step: the counts only
// spare the walk when nothing is missing.
void TestQuery::jumpToUntranslated()
{
    QFETCH(QString, from);
    QFETCH(bool, forward);
    QFETCH(QString, only);
    QFETCH(QString, expected);
    // Stays empty when `from` is empty, as no string of the fixture has an empty identifier; that
    // is the "from nowhere" case.
    SFoundString start;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (SElement* element : qAsConst(group->elements))
            if (element->key == from)
                start = {group, element};
    });
    CTranslationProgress progress;
    progress.Recount(store);
    const CTranslationProgress* const countsOrNone[] = {nullptr, &progress};
    for (const CTranslationProgress* counts : countsOrNone) {
        QString language;
        const SFoundString found =
            FindUntranslated(store.rootGroup, store.languages, start, forward, only, &language, counts);
        // The language is compared only together with a found string; with none found, the
        // expected text is empty.
        QCOMPARE(found.element ? found.element->key + ' ' + language : QString(), expected);
        if (found.element)
            QVERIFY(found.group->elements.contains(found.element));
    }
}

// Needs no GUI: only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
