// The game XML: exact bytes, texts that must reach the game unchanged, and
// every way writing can fail without harming an existing file.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ProjectFromFiles.h"
#include "ProjectDump.h"
#include "TestFiles.h"
#include "TranslationImport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Puts the error's text into why whatever the result, so callers can hand it to QVERIFY2.
bool LoadFixture(CDataStorage& store, const QString& name, QString* why)
{
    SFileError error;
    const bool loaded = store.OpenProject(TestData(QStringLiteral("export/%1.zes").arg(name)), &error);
    *why = error.ToText();
    return loaded;
}

// One string with the text in every place the game XML carries one.
void BuildWithText(CDataStorage& store, const QString& text)
{
    // The code "removed" is used for a text below but is missing from this list, which makes it a
    // language the project no longer has but whose texts it still keeps.
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Root");
    // The text goes into the identifier too, after "k ", so the same awkward characters are tried
    // there. The removed language gets it doubled, which tells the two texts apart.
    AddString(store, store.rootGroup, QStringLiteral("k ") + text, QString(),
              {{QStringLiteral("en"), text}, {QStringLiteral("removed"), text + text}});
}

// Stands in the target before a write. Finding it unchanged afterwards proves that a failed write
// did not touch the file.
const QByteArray kOldContent("old content\n");

QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

} // namespace

// The tests share no members: each builds or loads its own store and writes into its own temporary
// directory.
class TestGameXml : public QObject
{
    Q_OBJECT

private slots:
    void writesExactBytes_data();
    void writesExactBytes();
    void textsComeBackThroughImport_data();
    void textsComeBackThroughImport();
    void refusesWhatXmlCannotCarry_data();
    void refusesWhatXmlCannotCarry();
    void formsComeBackThroughImport();
    void unwritableTargetKeepsOldFile_data();
    void unwritableTargetKeepsOldFile();
};

void TestGameXml::writesExactBytes_data()
{
    // A row names a pair of fixtures: export/NAME.zes is loaded, and export/NAME.game.xml holds
    // the bytes expected from it.
    QTest::addColumn<QString>("project");
    QTest::newRow("no languages, only removed ones") << "zero";
    QTest::newRow("one language, awkward texts") << "one";
    QTest::newRow("three languages, nested groups") << "three";
    QTest::newRow("a plural string: an s per form after its own") << "plural";
}

void TestGameXml::writesExactBytes()
{
    QFETCH(QString, project);
    CDataStorage store;
    QString why;
    QVERIFY2(LoadFixture(store, project, &why), qPrintable(why));
    // A description from before the write, compared again at the end: writing the game file must
    // not change the project.
    const QString before = DescribeProject(store);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.xml"));
    // The target already holds 48 bytes, so anything left of them in the new file shows up in the
    // comparison.
    WriteFileBytes(path, kOldContent + kOldContent + kOldContent + kOldContent);
    SFileError error;
    QVERIFY2(store.WriteGameXML(path, &error), qPrintable(error.ToText()));
    const QString golden = TestData(QStringLiteral("export/%1.game.xml").arg(project));
    // Bytes are compared rather than parsed XML, so order, indentation and escaping count as well.
    QVERIFY2(SameBytes(ReadFileBytes(path), ReadFileBytes(golden), &why), qPrintable(why));
    QCOMPARE(DescribeProject(store), before);
}

void TestGameXml::textsComeBackThroughImport_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("line feed") << QStringLiteral("line 1\nline 2\n");
    // An XML parser turns a literal carriage return, alone or before a line feed, into a line
    // feed. This row and the next pass only if it is written as a character reference.
    QTest::newRow("carriage return") << QStringLiteral("a\rb");
    QTest::newRow("crlf") << QStringLiteral("a\r\nb");
    QTest::newRow("tab") << QStringLiteral("a\tb\t");
    // Holds every character with a meaning in markup, and "]]>", which XML does not allow as it
    // stands in character data.
    QTest::newRow("markup") << QStringLiteral("<b>\"x\" & 'y'</b> ]]>");
    // The user typed these characters themselves. They must come back as typed, so the ampersand
    // has to be escaped and not taken for the start of a reference.
    QTest::newRow("typed references") << QStringLiteral("&#xa; &#10; &amp;");
    QTest::newRow("six equals") << QStringLiteral("a======b");
    // Both characters lie above U+FFFF and take two UTF-16 units each in a QString: U+1F600 is
    // D83D DE00. Such a pair must pass as one character.
    QTest::newRow("astral") << QString::fromUcs4(U"\U0001F600 \U00020000");
    QTest::newRow("blanks") << QStringLiteral("  two  ");
}

void TestGameXml::textsComeBackThroughImport()
{
    QFETCH(QString, text);
    CDataStorage store;
    BuildWithText(store, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.xml"));
    SFileError error;
    QVERIFY2(store.WriteGameXML(path, &error), qPrintable(error.ToText()));

    CTranslationReader reader;
    QVERIFY2(reader.Load(path, Format("game"), &error), qPrintable(error.ToText()));
    const std::string key = (QStringLiteral("k ") + text).toStdString();
    const TranslationMap en = reader.Assemble(QStringLiteral("en"));
    // Exactly one entry: the text of the removed language must not turn up among the English ones.
    QCOMPARE(int(en.size()), 1);
    QCOMPARE(int(en.count(key)), 1);
    QCOMPARE(en.at(key), text);
}

// The game file's `s` of each form gives a project that lost its forms them
// back, and a project made of the file has the string plural.
void TestGameXml::formsComeBackThroughImport()
{
    CDataStorage original;
    QString why;
    QVERIFY2(LoadFixture(original, QStringLiteral("plural"), &why), qPrintable(why));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.xml"));
    SFileError error;
    QVERIFY2(original.WriteGameXML(path, &error), qPrintable(error.ToText()));
    const SElement* was = original.allElements.first();
    // Each language is tried on a fresh copy of the project that has lost its forms in that
    // language only, so one merge cannot hide what another missed.
    for (const QString& language : original.languages) {
        CDataStorage store;
        QVERIFY(LoadFixture(store, QStringLiteral("plural"), &why));
        SElement* coins = store.allElements.first();
        // The form Other is kept; all the others are cleared and can come back only from the file.
        for (EPluralCategory category : kPluralCategories)
            if (category != EPluralCategory::Other)
                store.SetForm(coins, language, category, std::nullopt);
        CTranslationReader reader;
        QVERIFY2(reader.Load(path, *FindFileFormat(QStringLiteral("game")), &error), qPrintable(error.ToText()));
        QVERIFY2(reader.Merge(store, language, nullptr, &error), qPrintable(error.ToText()));
        // Compared with the string that never lost anything, so a form restored wrongly or in the
        // wrong language fails too.
        QVERIFY2(SameExtra(coins, was), qPrintable(language));
    }
    CDataStorage made;
    SMadeProject summary;
    QVERIFY2(MakeProjectFromFiles({{path}, FindFileFormat(QStringLiteral("game")), QStringLiteral("en"), QString(), QString()},
                                  made, &summary, &error),
             qPrintable(error.ToText()));
    // The extra entries of the forms must be folded into their string. Read as strings of their
    // own, they would make this number larger than 2.
    QCOMPARE(made.allElements.size(), 2);
    QVERIFY(IsPlural(made.allElements.first()));
    QCOMPARE(NumberPlaceholderOf(made.allElements.first()), QStringLiteral("%d"));
    // Few is the form Russian uses for numbers such as 2, 3 and 4.
    QCOMPARE(FormOf(made.allElements.first(), QStringLiteral("ru"), EPluralCategory::Few), QStringLiteral("%d монеты"));
}

void TestGameXml::refusesWhatXmlCannotCarry_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    // Pieces the message has to contain, so that the user can find the string: its identifier,
    // group, language and the code of the character.
    QTest::addColumn<QStringList>("named");
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // "\x01b" would be the single character 0x1B.
    const QString bad = QStringLiteral("a\x01" "b");
    QTest::newRow("control character in a text")
        << "menu_start" << "ru" << bad << Names({"«menu_start»", "«Игра / Меню»", "«ru»", "U+0001"});
    QTest::newRow("control character in an identifier")
        << "id\x01" << "ru" << "fine" << Names({"«Игра / Меню»", "«key»", "U+0001"});
    // D800 is the first half of a surrogate pair; alone it is no character and cannot be encoded.
    // The project's only language is ru, so fr counts as removed, and its texts are checked too.
    QTest::newRow("unpaired surrogate in a removed language")
        << "menu_start" << "fr" << QString(QChar(0xD800)) << Names({"«menu_start»", "«fr»", "U+D800"});
    // The text is fine here. The language code is what fails, as an XML name cannot contain a
    // space.
    QTest::newRow("removed language that is no XML name")
        << "menu_start" << "f r" << "fine" << Names({"«f r»"});
}

void TestGameXml::refusesWhatXmlCannotCarry()
{
    QFETCH(QString, key);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QStringList, named);
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Игра");
    SGroup* menu = AddGroup(store.rootGroup, QStringLiteral("Меню"));
    // A sound string stands before the bad one, so output may already have begun when the write is
    // refused.
    AddString(store, store.rootGroup, QStringLiteral("title"), QString(), {{QStringLiteral("ru"), QStringLiteral("Игра")}});
    AddString(store, menu, key, QString(), {{code, text}});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.xml"));
    WriteFileBytes(path, kOldContent);
    SFileError error;
    QVERIFY(!store.WriteGameXML(path, &error));
    // The error names the file the caller asked for, not one that writing may use on the way.
    QCOMPARE(error.file, path);
    for (const QString& name : named)
        QVERIFY2(error.reason.contains(name), qPrintable(error.reason + QStringLiteral(" lacks ") + name));
    QCOMPARE(ReadFileBytes(path), kOldContent);
    // The old file must be the only one left, with no temporary file beside it; hidden files are
    // listed for that reason.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("game.xml")});
}

void TestGameXml::unwritableTargetKeepsOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing directory") << "no/such/dir/game.xml" << false << QStringLiteral("нет такого файла или папки");
    // One more than the 255 bytes that common Linux file systems allow in a file name.
    QTest::newRow("name longer than the system allows") << QString(256, QLatin1Char('g')) << false
                                                         << QStringLiteral("слишком длинное имя файла");
}

void TestGameXml::unwritableTargetKeepsOldFile()
{
    QFETCH(QString, target);
    QFETCH(bool, oldFile);
    QFETCH(QString, reason);
    CDataStorage store;
    QString why;
    QVERIFY2(LoadFixture(store, QStringLiteral("three"), &why), qPrintable(why));
    QTemporaryDir dir;
    const QString path = dir.filePath(target);
    if (oldFile)
        WriteFileBytes(path, kOldContent);
    SFileError error;
    QVERIFY(!store.WriteGameXML(path, &error));
    QCOMPARE(error.file, path);
    QVERIFY2(error.reason.contains(reason), qPrintable(error.reason));
    QCOMPARE(ReadFileBytes(path), oldFile ? kOldContent : QByteArray());
    // A failed write must not leave behind a file that was not there before.
    QCOMPARE(QFileInfo::exists(path), oldFile);
}

// Nothing here needs a window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestGameXml)
#include "tst_gamexml.moc"
