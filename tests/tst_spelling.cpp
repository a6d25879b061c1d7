// Spelling with Hunspell and Debian's dictionaries: the words a text is
// checked for, the dictionary of a language code, the project dictionary and
// what `l10n-tool check --spelling` reports.

#include "CDataStorage.h"
#include "CheckReport.h"
#include "ProjectWords.h"
#include "SpellDictionary.h"
#include "SpellingCheck.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The words the check names in one text of `language`, in order.
QString Flagged(const QString& language, const QString& text, const QStringList& projectWords)
{
    // Builds the smallest store the check can run on: one language, one group and one element. The
    // element goes into the group and into allElements, the two views of the strings that the
    // store keeps. No flagged word gives an empty string, the result expected of the rows without
    // mistakes.
    CDataStorage store;
    store.languages = QStringList{language};
    store.rootGroup = new SGroup;
    auto* element = new SElement;
    element->key = QStringLiteral("line");
    element->texts.insert(language, text);
    store.rootGroup->elements.append(element);
    store.allElements.append(element);
    QStringList words;
    for (const SProblem& problem : CSpellingCheck(store, projectWords).Run(false))
        words << problem.word;
    return words.join(QLatin1Char(' '));
}

// An empty file is enough where a dictionary is looked up by the names of its files and never
// loaded.
void Touch(const QString& path)
{
    WriteFileBytes(path, QByteArray());
}

} // namespace

// QtTest runs the private slots in the order of their declaration. A slot ending in _data fills
// the table first, and the slot of the same name then runs once for each row.
class TestSpelling : public QObject
{
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void dictionaryOfCode_data();
    void dictionaryOfCode();
    void languageWithoutDictionary();
    void projectWordsFile();
    void addProjectWord();
    void toolJson();
    void noteAsJson_data();
    void noteAsJson();
};

void TestSpelling::words_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flagged");
    // Codes are plain Latin-1, while the texts and the expected words are read as UTF-8, which the
    // Cyrillic, German and Polish rows need.
    const auto row = [](const char* name, const char* language, const char* text, const char* flagged) {
        QTest::newRow(name) << QString::fromLatin1(language) << QString::fromUtf8(text) << QString::fromUtf8(flagged);
    };
    row("en plain", "en", "Teh quick brown fox jumsp", "Teh jumsp");
    // Repeats are recognised with their case: the second Teh is dropped, but teh counts as another
    // word and is named as well.
    row("en a word twice is named once", "en", "Teh end of teh game. Teh", "Teh teh");
    row("en placeholders", "en", "Press %s for %1$d coins, {player}, %2 and {0:N2}", "");
    // Markup is cut out before the words are taken, so color and br are not looked up, and a word
    // that touches a tag on both sides is still found whole.
    row("en tags split words", "en", "<color=#ff0000>Dnager</color> [b]ahead[/b]<br/>", "Dnager");
    // Brackets of each kind around a single name make it an identifier, not a tag around text, and
    // the name is skipped with them.
    row("en bracketed identifiers", "en", "Use [format] or <none> for {itemName}", "");
    // The text holds a backslash and a letter here, not a real line break. The pair has to count
    // as a separator; otherwise the letter would stick to the next word, which would be reported
    // as nSecnod.
    row("en escapes", "en", "First line\\nSecnod line\\tend", "Secnod");
    // The misspellings exampel, paeg, suport and mnu stand inside addresses and a path, so the row
    // fails if these are split into ordinary words.
    row("en addresses and paths", "en", "See https://exampel.com/paeg, www.exampel.org, suport@exampel.com, ui/mnu.png",
        "");
    // Words in capitals, with a digit or an underscore, or with a capital after a small letter are
    // taken for names and not looked up, even when no dictionary has them, as with XPBAR.
    row("en capitals, digits, identifiers", "en", "HP and XPBAR up, MP3, x2, 3rd, hp_bar, iPhone, DarkSouls", "");
    row("en apostrophes and hyphens", "en", "Don't worry, it’s a well-known place", "");
    row("en one letter", "en", "Press q or e", "");
    // Eldrin is one of the two project words that words() hands to every row. The other two names
    // are not among them and are reported.
    row("en project words", "en", "Eldrin meets Morgrath in Karthaal", "Morgrath Karthaal");
    row("ru plain", "ru", "Привет, мир! Превед", "Превед");
    row("ru tags and placeholders", "ru", "Зоточ [color=red]меча[/color] за %d монет", "Зоточ");
    // Lve is misspelled but Latin, so in a Russian text it is passed over as part of a name. The
    // German row with a Cyrillic name checks the opposite direction.
    row("ru Latin words are names", "ru", "Войдите в Steam или Xbox Lve", "");
    row("ru hyphen and ё", "ru", "Кто-то нашёл ёлку", "");
    // A word with a hyphen is reported as a whole, not as its two halves, so the message shows
    // what stands in the text.
    row("ru project words", "ru", "Эльдрин ждёт у ворот Каэр-Морхена", "Каэр-Морхена");
    row("de plain", "de", "Drücken Sie die Tatse", "Tatse");
    row("de placeholders", "de", "Willkommen, %1$s! Öffne das Inventar mit {key}", "");
    row("de Cyrillic words are names", "de", "Sprich mit Эльдрин", "");
    // The correct words are full of letters outside ASCII, and they pass only if the text is
    // matched in the encoding the dictionary uses. One real mistake at the end shows that the
    // words were looked up at all.
    row("pl in ISO 8859-2", "pl", "Zażółć gęślą jaźń, błąd w słwoie", "słwoie");
}

void TestSpelling::words()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, flagged);
    // The rows use the dictionaries installed on the machine. A missing one skips its row, so a
    // bare system doesn't report failures that say nothing about the code.
    if (!FindDictionary(language).IsFound())
        QSKIP("no Hunspell dictionary of this language in /usr/share/hunspell");
    QCOMPARE(Flagged(language, text, {QStringLiteral("Eldrin"), QStringLiteral("Эльдрин")}), flagged);
}

void TestSpelling::dictionaryOfCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("found");
    const auto row = [](const char* code, const char* found) {
        QTest::newRow(code) << QString::fromLatin1(code) << QString::fromLatin1(found);
    };
    // A language without a country gets its main dictionary even when the folder has several: de
    // takes de_DE and not de_CH, en takes en_US and not en_AU. A country without a dictionary of
    // its own falls back the same way, so de-AT gives de_DE.
    row("de", "de_DE");
    row("de-AT", "de_DE");
    row("en", "en_US");
    // A code may be written with a hyphen or an underscore; both spellings have to find the same
    // file.
    row("en-GB", "en_GB");
    row("en_GB", "en_GB");
    row("fr", "fr");
    // The folder has no dictionary named for Canada, so the plain fr is taken.
    row("fr-CA", "fr");
    row("pt", "pt_PT");
    row("pt-BR", "pt_BR");
    row("uk", "uk_UA");
    // The script in the middle of the code is passed over, and the country after it still counts.
    row("sr-Latn-RS", "sr_RS");
    row("es-419", "es_419");
    // An empty name stands for a language with no dictionary. Another language must not be taken
    // in its place.
    row("zh", "");
    row("zh-Hans", "");
}

void TestSpelling::dictionaryOfCode()
{
    QFETCH(QString, code);
    QFETCH(QString, found);
    QTemporaryDir dir;
    // One of the names gets an affix file without its word list. A dictionary needs both files, so
    // this one must never be the answer.
    for (const char* name : {"de_DE", "de_CH", "en_AU", "en_GB", "en_US", "fr", "fr_CA_only_aff", "pt_BR", "pt_PT",
                             "uk_UA", "sr_RS", "es_419"}) {
        Touch(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".aff")));
        if (qstrcmp(name, "fr_CA_only_aff") != 0)
            Touch(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".dic")));
    }
    // The temporary folder is the whole search path here, so the dictionaries installed on the
    // machine have no influence on the rows.
    const SDictionaryFiles files = FindDictionary(code, {dir.path()});
    QCOMPARE(files.IsFound() ? QFileInfo(files.affix).completeBaseName() : QString(), found);
}

void TestSpelling::languageWithoutDictionary()
{
    if (!FindDictionary(QStringLiteral("en")).IsFound())
        QSKIP("no English Hunspell dictionary");
    CDataStorage store;
    // The language without a dictionary is listed twice and has a text in both elements. It must
    // be reported once all the same, not once for each entry or text.
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ja")};
    store.rootGroup = new SGroup;
    for (const char* key : {"a", "b"}) {
        auto* element = new SElement;
        element->key = QString::fromLatin1(key);
        element->texts.insert(QStringLiteral("en"), QStringLiteral("Teh"));
        element->texts.insert(QStringLiteral("ja"), QStringLiteral("テスト"));
        store.rootGroup->elements.append(element);
        store.allElements.append(element);
    }
    const ProblemList problems = CSpellingCheck(store, {}).Run(true);
    // One note for the missing dictionary and one for the misspelled word in each of the two
    // elements make three. The note about the language comes first and has no group, as it
    // concerns no single string.
    QCOMPARE(problems.size(), 3);
    QCOMPARE(problems[0].language, QStringLiteral("ja"));
    QVERIFY(!problems[0].group);
    QVERIFY2(problems[0].message.contains(QStringLiteral("нет словаря")), qPrintable(problems[0].message));
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(problems[i].element->key, QString::fromLatin1(i == 1 ? "a" : "b"));
        QCOMPARE(problems[i].severity, ESeverity::Note);
        QCOMPARE(problems[i].message, QStringLiteral("нет в словаре: «Teh»"));
        QVERIFY(problems[i].suggestions.contains(QStringLiteral("Th")));
    }
}

void TestSpelling::projectWordsFile()
{
    // The words lie beside the project: the ending of the project's file is replaced, and the
    // folder and the base name stay.
    QCOMPARE(ProjectWordsPath(QStringLiteral("/games/rpg/strings.zes")), QStringLiteral("/games/rpg/strings.words.txt"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.words.txt"));
    // Starts with a word in the list to show that reading replaces what was there. A file that
    // doesn't exist counts as an empty dictionary, not as an error.
    QStringList words{QStringLiteral("stale")};
    SFileError error;
    QVERIFY(ReadProjectWords(path, &words, &error));
    QVERIFY(words.isEmpty());
    // Mixes what an editor may leave behind: a comment, both kinds of line ends, an empty line,
    // blanks around a word and a last line without an end. Just the bare words may come out, in
    // the order of the file.
    WriteFileBytes(path, "# names of the north\r\nEldrin\r\n\r\n  Karthaal \nЭльдрин");
    QVERIFY(ReadProjectWords(path, &words, &error));
    QCOMPARE(words, (QStringList{QStringLiteral("Eldrin"), QStringLiteral("Karthaal"), QStringLiteral("Эльдрин")}));
    WriteFileBytes(path, "Eldrin\nKar\xff" "thaal\n");
    QVERIFY(!ReadProjectWords(path, &words, &error));
    QCOMPARE(error.file, path);
    QCOMPARE(error.line, 2);
    QCOMPARE(error.column, 4);
}

void TestSpelling::addProjectWord()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.words.txt"));
    SFileError error;
    // Adding to a file that doesn't exist creates it with the word and a line end.
    QVERIFY2(AddProjectWord(path, QStringLiteral("Morgrath"), &error), qPrintable(error.ToText()));
    QCOMPARE(ReadFileBytes(path), QByteArray("Morgrath\n"));
    WriteFileBytes(path, "# names\nEldrin\nMorgrath\n");
    // A new word is put at its place in the alphabet without regard to case: karthaal goes between
    // Eldrin and Morgrath, although by character codes a small k comes after a capital M. Eldrin
    // is there already, so that call succeeds and writes no second line. The comment keeps its
    // place at the top.
    QVERIFY(AddProjectWord(path, QStringLiteral("karthaal"), &error));
    QVERIFY(AddProjectWord(path, QStringLiteral("Eldrin"), &error));
    QVERIFY(AddProjectWord(path, QStringLiteral("Эльдрин"), &error));
    QCOMPARE(ReadFileBytes(path), QByteArray("# names\nEldrin\nkarthaal\nMorgrath\nЭльдрин\n"));
}

// The notes with their words and suggestions, kept out of the exit status.
void TestSpelling::toolJson()
{
    if (!FindDictionary(QStringLiteral("ru")).IsFound() || !FindDictionary(QStringLiteral("en")).IsFound())
        QSKIP("no Russian or English Hunspell dictionary");
    QTemporaryDir dir;
    // The project, its words and its glossary share the base name game in one folder. The tool is
    // given the project alone and finds the other two by that name.
    const QString project = dir.filePath(QStringLiteral("game.zes"));
    WriteFileBytes(project,
                   "<project>\n <settings>\n  <languages>\n   <language name=\"ru\"/>\n   <language name=\"en\"/>\n"
                   "   <language name=\"ja\"/>\n  </languages>\n </settings>\n <groups>\n  <group id=\"0\" name=\"Игра\"/>\n"
                   " </groups>\n <strings>\n"
                   "  <s key=\"hello\" group=\"0\" comment=\"\" ru=\"Превед, Эльдрин, Клинокрыл\" en=\"Helo, Eldrin, Wingblade\"/>\n"
                   " </strings>\n</project>\n");
    WriteFileBytes(dir.filePath(QStringLiteral("game.words.txt")), "Eldrin\nЭльдрин\n");
    // A glossary's terms and translations are the team's words too.
    WriteFileBytes(dir.filePath(QStringLiteral("game.glossary.csv")),
                   "term,language,translation,kind\nКлинокрыл,en,Wingblade,\n");
    QProcess tool;
    tool.start(QStringLiteral(L10N_TOOL), {QStringLiteral("check"), QStringLiteral("--spelling"),
                                           QStringLiteral("--format=json"), project});
    QVERIFY(tool.waitForFinished(120000));
    const QByteArray out = tool.readAllStandardOutput();
    // Misspelled words are notes, so the tool ends with status 0 though it reports some.
    QCOMPARE(tool.exitCode(), 0);
    const QJsonObject report = QJsonDocument::fromJson(out).object();
    QStringList got;
    QMap<QString, QStringList> suggested;
    for (const QJsonValue& value : report.value(QStringLiteral("problems")).toArray()) {
        const QJsonObject problem = value.toObject();
        // The report may hold problems of other kinds about the same strings; they are left out of
        // the comparison.
        if (problem.value(QStringLiteral("kind")).toString() != QLatin1String("spelling"))
            continue;
        QCOMPARE(problem.value(QStringLiteral("severity")).toString(), QStringLiteral("note"));
        const QStringList suggestions = problem.value(QStringLiteral("suggestions")).toVariant().toStringList();
        const QString word = problem.value(QStringLiteral("word")).toString();
        // Joins the language and the word. The note about a missing dictionary has no word, so it
        // ends up as the language and a blank, the "ja " expected below.
        got << problem.value(QStringLiteral("language")).toString() + QLatin1Char(' ') + word;
        suggested.insert(word, suggestions);
        // A note without a key belongs to a whole language, and such a note may say just that the
        // dictionary is missing.
        if (!problem.contains(QStringLiteral("key")))
            QVERIFY(problem.value(QStringLiteral("message")).toString().contains(QStringLiteral("нет словаря")));
    }
    // The missing dictionary comes first, then the words in the order of the languages, ru before
    // en. Эльдрин and Eldrin are absent thanks to the project's words, Клинокрыл and Wingblade
    // thanks to the glossary.
    QCOMPARE(got, (QStringList{QStringLiteral("ja "), QStringLiteral("ru Превед"), QStringLiteral("en Helo")}));
    QVERIFY(suggested.value(QStringLiteral("Превед")).contains(QStringLiteral("Пред")));
    QVERIFY(suggested.value(QStringLiteral("Helo")).contains(QStringLiteral("Help")));
}

void TestSpelling::noteAsJson_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("suggestions");
    QTest::newRow("plain") << QStringLiteral("menu_start") << QStringList{QStringLiteral("Start"), QStringLiteral("Stat")};
    // These keys need escaping in JSON. This row also has no suggestions, for which an empty array
    // is expected, not a missing member.
    QTest::newRow("quote and backslash") << QStringLiteral("say \"hi\" \\ bye") << QStringList();
    // A line break and a tab have short escapes, while the control character in the suggestion has
    // none and needs the form with four hex digits.
    QTest::newRow("line break and tab") << QStringLiteral("a\nb\tc") << QStringList{QStringLiteral("x\u0001")};
    // Text beyond ASCII is written as it is, without escapes. The last character takes two QChars,
    // which must come out as one UTF-8 sequence.
    QTest::newRow("beyond ASCII") << QStringLiteral("меню_✨_😀") << QStringList{QStringLiteral("Привет")};
}

// Written by hand for speed, byte for byte what QJsonDocument writes.
void TestSpelling::noteAsJson()
{
    QFETCH(QString, key);
    QFETCH(QStringList, suggestions);
    // The problem points to the group and the element, so both have to live until the report has
    // been written.
    SGroup root;
    root.name = QStringLiteral("Игра \"1\"");
    SElement element;
    element.key = key;
    SProblem problem{ESeverity::Note, EProblemKind::Spelling, &root, &element, QStringLiteral("en"),
                     SpellingMessage(QStringLiteral("Strat")), 0, 0, QStringLiteral("Strat"), suggestions};
    // QJsonObject sorts its members by name, so the order of this list has no effect on the bytes.
    // The text written by hand has to follow the sorted order, from group, key and kind to word.
    const QJsonObject expected{
        {QStringLiteral("severity"), QStringLiteral("note")},
        {QStringLiteral("kind"), QStringLiteral("spelling")},
        {QStringLiteral("message"), problem.message},
        {QStringLiteral("group"), root.name},
        {QStringLiteral("key"), key},
        {QStringLiteral("language"), QStringLiteral("en")},
        {QStringLiteral("word"), QStringLiteral("Strat")},
        {QStringLiteral("suggestions"), QJsonArray::fromStringList(suggestions)},
    };
    QCOMPARE(CProblemReport().Json(problem), QJsonDocument(expected).toJson(QJsonDocument::Compact));
}

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
