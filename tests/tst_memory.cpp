// The translation memory: how alike two sources score, TMX as Translate
// Toolkit writes and reads it, and the lookups of a memory in SQLite.

// Tables of texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "FileError.h"
#include "FuzzyScore.h"
#include "MemoryFiles.h"
#include "ProjectDump.h"
#include "TestFiles.h"
#include "TmxFile.h"
#include "TranslationMemory.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

std::vector<STmxUnit> ReadUnits(const QString& path, SFileError* error, STmxSkipped* skipped = nullptr)
{
    std::vector<STmxUnit> units;
    ReadTmxFile(path, [&](STmxUnit& unit) { units.push_back(unit); }, error, skipped);
    return units;
}

QStringList Described(const std::vector<STmxUnit>& units)
{
    QStringList lines;
    for (const STmxUnit& unit : units) {
        QString line = unit.sourceLanguage + QLatin1Char(':') + unit.source;
        for (const auto& target : unit.targets)
            line += QStringLiteral(" | ") + target.first + QLatin1Char(':') + target.second;
        lines << line;
    }
    return lines;
}

QStringList Described(const std::vector<SMemoryMatch>& matches)
{
    QStringList lines;
    for (const SMemoryMatch& match : matches)
        lines << QStringLiteral("%1 %2 → %3 [%4 %5]")
                     .arg(match.score)
                     .arg(match.source, match.target, match.targetLanguage, match.origin);
    return lines;
}

// Translate Toolkit's own reader, as the CAT tools built on it see a file.
QString TranslateToolkitUnits(const QString& path, const QString& target)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom translate.storage import tmx\n"
                                 "f = tmx.tmxfile(open(sys.argv[1], 'rb'), sourcelanguage='en', targetlanguage=sys.argv[2])\n"
                                 "for u in f.units: sys.stdout.buffer.write((repr(u.source) + ' ' + repr(u.target) + '\\n').encode())\n"),
                  path, target});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QStringLiteral("python: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

struct SRun
{
    int code = -1;
    QString out;
    QString err;
};

SRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.waitForFinished(60000);
    return SRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
}

// "key: text [state, from source]" for each string's text of `language`.
QStringList TextsOf(const QString& path, const QString& language)
{
    CDataStorage store;
    SFileError error;
    if (!store.OpenProject(path, &error))
        return {error.ToText()};
    QStringList lines;
    for (const SElement* element : qAsConst(store.allElements)) {
        QString line = element->key + ": " + element->texts.value(language);
        if (const STextExtra* extra = TextExtraOf(element, language)) {
            line += " [" + TextStateName(extra->state);
            if (extra->oldSource)
                line += ", из «" + *extra->oldSource + "»";
            line += "]";
        }
        lines << line;
    }
    return lines;
}

} // namespace

class TestMemory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fuzzyScore_data();
    void fuzzyScore();
    void readsTranslateToolkit();
    void readsInlineCodes();
    void refusesWhatIsNoMemory_data();
    void refusesWhatIsNoMemory();
    void writtenTmxReadByTranslateToolkit();
    void lookup_data();
    void lookup();
    void memoryFileKeepsItsUnits();
    void pretranslateRealCatalog();
    void pretranslate_data();
    void pretranslate();
    void pretranslateRefuses_data();
    void pretranslateRefuses();

private:
    void FillProject(CDataStorage& store);
    std::unique_ptr<QTemporaryDir> dir;
};

void TestMemory::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestMemory::fuzzyScore_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("score");
    QTest::newRow("same text") << "Open the red door" << "Open the red door" << 100;
    QTest::newRow("only a number differs") << "Level 3 completed" << "Level 4 completed" << 99;
    QTest::newRow("a number with a decimal comma") << "1,5 coins" << "2 coins" << 99;
    QTest::newRow("only case differs") << "Close" << "close" << 99;
    QTest::newRow("only white space differs") << "Close" << "Close " << 99;
    QTest::newRow("one word of four") << "Open the red door" << "Open the blue door" << 75;
    QTest::newRow("a word more") << "Open the door" << "Open the red door" << 75;
    QTest::newRow("a placeholder is one piece") << "You have %d coins" << "You have %s coins" << 75;
    QTest::newRow("tags are pieces") << "<b>Start</b> now" << "Start now" << 50;
    QTest::newRow("a brace placeholder whole") << "Hello, {name}!" << "Hello, {player}!" << 75;
    QTest::newRow("punctuation counts") << "Close." << "Close" << 50;
    QTest::newRow("Cyrillic") << "Закрыть окно" << "Закрыть дверь" << 50;
    QTest::newRow("nothing alike") << "Save game" << "Load level" << 0;
    QTest::newRow("against nothing") << "Save game" << "" << 0;
}

void TestMemory::fuzzyScore()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, score);
    QCOMPARE(FuzzyScore(first, second), score);
    QCOMPARE(FuzzyScore(second, first), score);
}

void TestMemory::readsTranslateToolkit()
{
    SFileError error;
    STmxSkipped skipped;
    const std::vector<STmxUnit> units = ReadUnits(TestData("memory/translate-toolkit/de.tmx"), &error, &skipped);
    QVERIFY2(error.reason.isEmpty(), qPrintable(error.ToText()));
    QCOMPARE(Described(units), QStringList({"en:Close | de:Schließen",
                                            "en:You have %d coins | de:Du hast %d Münzen",
                                            "en:Press <b>Start</b> & go | de:Drücke <b>Start</b> & los",
                                            "en:Line one\nline two | de:Zeile eins\nZeile zwei",
                                            "en:Level 3 completed | de:Stufe 3 abgeschlossen"}));
    QCOMPARE(skipped.withoutSource + skipped.withoutTarget, 0);
}

// OmegaT and Trados keep the codes of a segment as inline elements holding
// the native text; the spaces between two codes are text too.
void TestMemory::readsInlineCodes()
{
    const QString path = dir->filePath("codes.tmx");
    WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"><header srclang=\"EN-US\"/><body>\n"
                         "<tu><tuv lang=\"fr\"><seg>Appuyez sur <bpt i=\"1\">&lt;b&gt;</bpt>Start<ept i=\"1\">&lt;/b&gt;</ept></seg></tuv>\n"
                         " <tuv xml:lang=\"en-US\"><seg>Press <bpt i=\"1\">&lt;b&gt;</bpt>Start<ept i=\"1\">&lt;/b&gt;</ept> <ph>%s</ph> <hi>now</hi></seg></tuv></tu>\n"
                         "<tu srclang=\"de\"><tuv xml:lang=\"de\"><seg>Hallo</seg></tuv><tuv xml:lang=\"en\"><seg>Hello</seg></tuv></tu>\n"
                         "<tu><tuv xml:lang=\"en-US\"><seg>Alone</seg></tuv></tu>\n"
                         "<tu><tuv xml:lang=\"fr\"><seg>Sans source</seg></tuv></tu>\n"
                         "</body></tmx>\n");
    SFileError error;
    STmxSkipped skipped;
    const std::vector<STmxUnit> units = ReadUnits(path, &error, &skipped);
    QVERIFY2(error.reason.isEmpty(), qPrintable(error.ToText()));
    QCOMPARE(Described(units), QStringList({"en-US:Press <b>Start</b> %s now | fr:Appuyez sur <b>Start</b>",
                                            "de:Hallo | en:Hello"}));
    QCOMPARE(skipped.withoutTarget, 1);
    QCOMPARE(skipped.withoutSource, 1);
}

void TestMemory::refusesWhatIsNoMemory_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("line");
    QTest::newRow("entities declared")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tmx [<!ENTITY e \"x\">]>\n<tmx version=\"1.4\"/>")
        << "DOCTYPE" << 2;
    QTest::newRow("not XML") << QByteArray("<tmx>\n<body>\n</tmx>") << "это не XML-файл" << 3;
    QTest::newRow("another XML") << QByteArray("<xliff version=\"1.2\"/>") << "корневой элемент «xliff»" << 0;
}

void TestMemory::refusesWhatIsNoMemory()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(int, line);
    const QString path = dir->filePath("bad.tmx");
    WriteFileBytes(path, bytes);
    SFileError error;
    QVERIFY(!ReadTmxFile(path, [](STmxUnit&) { QFAIL("a unit of a refused file"); }, &error));
    QVERIFY2(error.reason.contains(reason), qPrintable(error.ToText()));
    QCOMPARE(error.file, path);
    QCOMPARE(error.line, qint64(line));
}

void TestMemory::FillProject(CDataStorage& store)
{
    store.languages = QStringList{"en", "de", "ru"};
    store.rootGroup = new SGroup;
    store.rootGroup->name = "Игра";
    SGroup* menu = AddGroup(store.rootGroup, "Меню");
    AddString(store, menu, "close", QString(), {{"en", "Close"}, {"de", "Schließen"}, {"ru", "Закрыть"}});
    AddString(store, menu, "open_door", QString(), {{"en", "Open the red door"}, {"de", "Öffne die rote Tür"}});
    AddString(store, menu, "markup", QString(), {{"en", "Press <b>Start</b> & go\nnow"}, {"de", "Drücke <b>Start</b> & los\njetzt"}});
    SElement* review = AddString(store, menu, "review", QString(), {{"en", "Back"}, {"de", "Zurück"}, {"ru", "Назад"}});
    store.SetTextExtra(review, "de", STextExtra(ETextState::NeedsReview));
    AddString(store, menu, "untranslated", QString(), {{"en", "Quit"}});
}

void TestMemory::writtenTmxReadByTranslateToolkit()
{
    CDataStorage store;
    FillProject(store);
    SFileError error;
    const QString german = dir->filePath("de.tmx");
    const QString russian = dir->filePath("ru.tmx");
    QVERIFY2(WriteTmxFile(store, german, "de", &error), qPrintable(error.ToText()));
    QVERIFY2(WriteTmxFile(store, russian, "ru", &error), qPrintable(error.ToText()));
    QCOMPARE(TranslateToolkitUnits(german, "de"),
             QString("'Close' 'Schließen'\n'Open the red door' 'Öffne die rote Tür'\n"
                     "'Press <b>Start</b> & go\\nnow' 'Drücke <b>Start</b> & los\\njetzt'\n"));
    QCOMPARE(TranslateToolkitUnits(russian, "ru"), QString("'Close' 'Закрыть'\n'Back' 'Назад'\n"));
    QCOMPARE(Described(ReadUnits(german, &error)),
             QStringList({"en:Close | de:Schließen", "en:Open the red door | de:Öffne die rote Tür",
                          "en:Press <b>Start</b> & go\nnow | de:Drücke <b>Start</b> & los\njetzt"}));
}

void TestMemory::lookup_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("minScore");
    QTest::addColumn<QStringList>("matches");
    QTest::newRow("the same text from the project and the TMX, once")
        << "Close" << "de" << 70 << QStringList{"100 Close → Schließen [de strings.zes]"};
    QTest::newRow("a word of four differs")
        << "Open the blue door" << "de" << 70 << QStringList{"75 Open the red door → Öffne die rote Tür [de strings.zes]"};
    QTest::newRow("below the least score") << "Open the blue door" << "de" << 80 << QStringList{};
    QTest::newRow("a number differs: not exact")
        << "Level 4 completed" << "de" << 70 << QStringList{"99 Level 3 completed → Stufe 3 abgeschlossen [de de.tmx]"};
    QTest::newRow("no exact match where only the number differs") << "Level 4 completed" << "de" << 100 << QStringList{};
    QTest::newRow("a region finds the language") << "Close" << "de-DE" << 100
                                                 << QStringList{"100 Close → Schließen [de strings.zes]"};
    QTest::newRow("a translation that needs review is none") << "Back" << "de" << 70 << QStringList{};
    QTest::newRow("another language") << "Back" << "ru" << 70 << QStringList{"100 Back → Назад [ru strings.zes]"};
    QTest::newRow("tags and a line break")
        << "Press <b>Start</b> & go\nnow" << "de" << 100
        << QStringList{"100 Press <b>Start</b> & go\nnow → Drücke <b>Start</b> & los\njetzt [de strings.zes]"};
    QTest::newRow("no word to find: only the same text")
        << "%d" << "de" << 70 << QStringList{};
}

void TestMemory::lookup()
{
    QFETCH(QString, source);
    QFETCH(QString, language);
    QFETCH(int, minScore);
    QFETCH(QStringList, matches);
    CDataStorage store;
    FillProject(store);
    CTranslationMemory memory;
    SFileError error;
    QVERIFY(memory.Open(QString(), &error));
    QCOMPARE(AddProjectToMemory(memory, store, "strings.zes"), qint64(5));
    QVERIFY2(AddMemoryFile(memory, TestData("memory/translate-toolkit/de.tmx"), &error), qPrintable(error.ToText()));
    QCOMPARE(memory.Size(), qint64(10));
    QCOMPARE(Described(memory.Lookup(source, "en", language, minScore, 5)), matches);
}

void TestMemory::memoryFileKeepsItsUnits()
{
    const QString path = dir->filePath("memory.sqlite");
    SFileError error;
    {
        CTranslationMemory memory;
        QVERIFY2(memory.Open(path, &error), qPrintable(error.ToText()));
        QVERIFY2(AddMemoryFile(memory, TestData("memory/translate-toolkit/de.tmx"), &error), qPrintable(error.ToText()));
        QVERIFY(!AddMemoryFile(memory, dir->filePath("missing.tmx"), &error));
        QCOMPARE(memory.Size(), qint64(5));
    }
    CTranslationMemory memory;
    QVERIFY2(memory.Open(path, &error), qPrintable(error.ToText()));
    QCOMPARE(memory.Size(), qint64(5));
    QCOMPARE(Described(memory.Lookup("You have %d coin", "en", "de", 70, 5)),
             QStringList{"75 You have %d coins → Du hast %d Münzen [de de.tmx]"});
    WriteFileBytes(dir->filePath("not-a-database"), "text");
    QVERIFY(!memory.Open(dir->filePath("not-a-database"), &error));
    QVERIFY2(error.reason.contains("память переводов"), qPrintable(error.ToText()));
}

// A project made from a gettext catalog, the memory written by po2tmx from
// the team's other catalog.
void TestMemory::pretranslateRealCatalog()
{
    const QString folder = dir->path();
    const QString catalogs = TestData("xliffpo/po");
    QCOMPARE(RunProgram(L10N_TOOL, {"create", "menu.zes", catalogs + "/menu-team.po", "--from", "po"}, folder).code, 0);
    const SRun po2tmx = RunProgram("po2tmx", {"-l", "de", catalogs + "/menu-de.po", "menu-de.tmx"}, folder);
    QVERIFY2(po2tmx.code == 0, qPrintable(po2tmx.err));
    const SRun run = RunProgram(L10N_TOOL, {"pretranslate", "menu.zes", "--language", "de", "--memory", "menu-de.tmx"},
                                folder);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.out, QString("Заполнено текстов языка «de»: 3\n  из menu-de.tmx: 3\nИз них требуют проверки: 3\n"
                              "Пустых текстов без совпадения в памяти: 1\n"));
    QCOMPARE(TextsOf(dir->filePath("menu.zes"), "de"),
             QStringList({"Menu|File: Datei [требует проверки]", "Menu|Edit: Bearbeiten [требует проверки]",
                          "Menu|Help: ", "window|Window: Fenster", "Quit: Beenden [требует проверки]"}));
}

void TestMemory::pretranslate_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("summary");
    // The project: close (de "Schließen"), back (de "Zurück", to review), and
    // empty: close_window "Close", level "Level 4 completed", door "Open the blue door", cancel "Cancel".
    QTest::newRow("from the project, for review")
        << QStringList{}
        << QStringList{"close: Schließen", "back: Zurück [требует проверки]", "close_window: Schließen [требует проверки]",
                       "level: ", "door: ", "cancel: "}
        << "Заполнено текстов языка «de»: 1\n  из strings.zes: 1\nИз них требуют проверки: 1\n"
           "Пустых текстов без совпадения в памяти: 3\n";
    QTest::newRow("asked not to review")
        << QStringList{"--no-review"}
        << QStringList{"close: Schließen", "back: Zurück [требует проверки]", "close_window: Schließen",
                       "level: ", "door: ", "cancel: "}
        << "Заполнено текстов языка «de»: 1\n  из strings.zes: 1\nИз них требуют проверки: 0\n"
           "Пустых текстов без совпадения в памяти: 3\n";
    QTest::newRow("another translation in a file: the project's, for review")
        << QStringList{"--no-review", "--memory", "other.tmx"}
        << QStringList{"close: Schließen", "back: Zurück [требует проверки]", "close_window: Schließen [требует проверки]",
                       "level: ", "door: ", "cancel: Abbrechen"}
        << "Заполнено текстов языка «de»: 2\n  из other.tmx: 1\n  из strings.zes: 1\nИз них требуют проверки: 1\n"
           "С другим переводом того же исходного текста в памяти (взят первый): 1\n"
           "Пустых текстов без совпадения в памяти: 2\n";
    QTest::newRow("similar sources, always for review with the source")
        << QStringList{"--memory", "other.tmx", "--min-score", "70", "--no-review"}
        << QStringList{"close: Schließen", "back: Zurück [требует проверки]", "close_window: Schließen [требует проверки]",
                       "level: Stufe 3 abgeschlossen [требует проверки, из «Level 3 completed»]",
                       "door: Öffne die rote Tür [требует проверки, из «Open the red door»]", "cancel: Abbrechen"}
        << "Заполнено текстов языка «de»: 4\n  из other.tmx: 3\n  из strings.zes: 1\nИз них требуют проверки: 3\n"
           "Из похожих, а не тех же исходных текстов: 2\n"
           "С другим переводом того же исходного текста в памяти (взят первый): 1\n"
           "Пустых текстов без совпадения в памяти: 0\n";
}

void TestMemory::pretranslate()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, texts);
    QFETCH(QString, summary);
    CDataStorage store;
    store.languages = QStringList{"en", "de"};
    store.rootGroup = new SGroup;
    store.rootGroup->name = "Игра";
    AddString(store, store.rootGroup, "close", QString(), {{"en", "Close"}, {"de", "Schließen"}});
    SElement* back = AddString(store, store.rootGroup, "back", QString(), {{"en", "Back"}, {"de", "Zurück"}});
    store.SetTextExtra(back, "de", STextExtra(ETextState::NeedsReview));
    AddString(store, store.rootGroup, "close_window", QString(), {{"en", "Close"}, {"de", ""}});
    AddString(store, store.rootGroup, "level", QString(), {{"en", "Level 4 completed"}});
    AddString(store, store.rootGroup, "door", QString(), {{"en", "Open the blue door"}});
    AddString(store, store.rootGroup, "cancel", QString(), {{"en", "Cancel"}});
    SFileError error;
    QVERIFY2(store.SaveProject(dir->filePath("strings.zes"), &error), qPrintable(error.ToText()));
    WriteFileBytes(dir->filePath("other.tmx"),
                   "<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n"
                   "<tu><tuv xml:lang=\"en\"><seg>Close</seg></tuv><tuv xml:lang=\"de\"><seg>Zumachen</seg></tuv></tu>\n"
                   "<tu><tuv xml:lang=\"en\"><seg>Cancel</seg></tuv><tuv xml:lang=\"de-DE\"><seg>Abbrechen</seg></tuv></tu>\n"
                   "<tu><tuv xml:lang=\"en\"><seg>Level 3 completed</seg></tuv><tuv xml:lang=\"de\"><seg>Stufe 3 abgeschlossen</seg></tuv></tu>\n"
                   "<tu><tuv xml:lang=\"en\"><seg>Open the red door</seg></tuv><tuv xml:lang=\"de\"><seg>Öffne die rote Tür</seg></tuv></tu>\n"
                   "</body></tmx>\n");
    const SRun run = RunProgram(L10N_TOOL, QStringList{"pretranslate", "strings.zes", "--language", "de", "--output",
                                                       "out.zes"} + options, dir->path());
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.out.split("\n"), summary.split("\n"));
    QCOMPARE(TextsOf(dir->filePath("out.zes"), "de"), texts);
}

void TestMemory::pretranslateRefuses_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the reference language") << QStringList{"--language", "en"} << "язык «en» не из переводимых";
    QTest::newRow("a language the project lacks") << QStringList{"--language", "fr"} << "язык «fr» не из переводимых";
    QTest::newRow("no score") << QStringList{"--language", "de", "--min-score", "0"} << "--min-score";
    QTest::newRow("a missing memory") << QStringList{"--language", "de", "--memory", "missing.tmx"} << "missing.tmx";
    QTest::newRow("a memory that is no TMX") << QStringList{"--language", "de", "--memory", "strings.txt"} << "strings.txt";
    QTest::newRow("an output over a memory")
        << QStringList{"--language", "de", "--memory", "strings.txt", "--output", "strings.txt"} << "strings.txt";
}

void TestMemory::pretranslateRefuses()
{
    QFETCH(QStringList, options);
    QFETCH(QString, reason);
    CDataStorage store;
    store.languages = QStringList{"en", "de"};
    store.rootGroup = new SGroup;
    AddString(store, store.rootGroup, "close", QString(), {{"en", "Close"}});
    SFileError error;
    QVERIFY(store.SaveProject(dir->filePath("strings.zes"), &error));
    const QByteArray before = ReadFileBytes(dir->filePath("strings.zes"));
    WriteFileBytes(dir->filePath("strings.txt"), "Close\tSchließen\n");
    const SRun run = RunProgram(L10N_TOOL, QStringList{"pretranslate", "strings.zes"} + options, dir->path());
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QCOMPARE(ReadFileBytes(dir->filePath("strings.zes")), before);
    QCOMPARE(ReadFileBytes(dir->filePath("strings.txt")), QByteArray("Close\tSchließen\n"));
}

QTEST_GUILESS_MAIN(TestMemory)
#include "tst_memory.moc"
