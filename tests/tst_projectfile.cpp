// The project file: exact bytes, round trips of every awkward text, the
// reader's tolerance, and every way reading or writing can fail.

#include "CDataStorage.h"
#include "FileError.h"
#include "ProjectDump.h"
#include "RecordedProgress.h"
#include "RefusedCharacter.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextCodec>
#include <QTextStream>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Fills an empty store with the tree the golden-file tests share: the root holds two groups, and
// the first of them holds a third. Each string carries one oddity. Several tests index into the
// result, so adding or reordering strings here changes what they touch as well as the expected
// bytes.
void BuildNested(CDataStorage& store)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Игра");
    SGroup* menu = AddGroup(store.rootGroup, QStringLiteral("Меню"));
    SGroup* pause = AddGroup(menu, QStringLiteral("Пауза"));
    SGroup* dialogs = AddGroup(store.rootGroup, QStringLiteral("Диалоги"));
    // The tests reach strings by the order of these calls: this one is allElements[0] and the
    // string "pause" is allElements[2]. A new string belongs at the end.
    AddString(store, store.rootGroup, QStringLiteral("title"), QStringLiteral("Название"),
              {{QStringLiteral("en"), QStringLiteral("Game")}, {QStringLiteral("ru"), QStringLiteral("Игра")}});
    // The comment holds a line break, the Russian text is empty, and the texts are given with "ru"
    // before "en" although the project lists "en" first. The written order must therefore not
    // depend on the order of insertion.
    AddString(store, menu, QStringLiteral("menu_start"), QStringLiteral("Строка 1\nСтрока 2"),
              {{QStringLiteral("ru"), QString()}, {QStringLiteral("en"), QStringLiteral("Start")}});
    // "fr" is not among the project's languages, so this text checks that a save keeps a
    // translation whose language has been taken off the list.
    AddString(store, pause, QStringLiteral("pause"), QString(),
              {{QStringLiteral("fr"), QStringLiteral("Pause (fr)")}, {QStringLiteral("en"), QStringLiteral("Pause")}});
    // An empty key stands for a string that has not been named yet; its comment and text are there
    // to show whether the writer copes with it.
    AddString(store, dialogs, QString(), QStringLiteral("not named yet"), {{QStringLiteral("en"), QStringLiteral("lost")}});
    // Quotes, angle brackets, an ampersand, a tab and the CDATA end mark in one attribute value.
    // XML turns a raw tab in an attribute into a blank when it is read, so it has to be written as
    // a character reference.
    AddString(store, dialogs, QStringLiteral("quote"), QString(),
              {{QStringLiteral("en"), QStringLiteral("He said \"<&>\"\t]]>")}});
}

// One string per awkward text, in every place a text can stand.
void BuildAwkward(CDataStorage& store, const QString& text)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("de")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Root ") + text;
    SGroup* child = AddGroup(store.rootGroup, text);
    // The prefix keeps the key from being empty even when the text is. The language "de" is listed
    // but gets no text, "ru" gets an empty one, and "removed" has a text without being listed, so
    // the three cases can be told apart after loading.
    SElement* element = AddString(store, child, QStringLiteral("k ") + text, text,
                                  {{QStringLiteral("en"), text}, {QStringLiteral("ru"), QString()},
                                   {QStringLiteral("removed"), text + text}});
    // The old source that a translation was made from is one more field holding free text, so it
    // gets the awkward text too.
    store.SetTextExtra(element, QStringLiteral("removed"), STextExtra{ETextState::NeedsReview, text});
}

// Joins zero to five random pieces, so about one text in six is empty. The pieces are chosen to
// form new combinations when they meet: "\r" followed by "\n" becomes a CRLF pair, and "&" may
// stand before "a" or before a ready-made reference such as "&#10;".
QString RandomText(QRandomGenerator& random)
{
    // References such as "&#xa;" are plain characters here and must come back as those five
    // characters, not as a line break. The emoji goes through fromUcs4 because it lies outside the
    // 16-bit range and takes two QChars.
    static const QString pieces[] = {
        QStringLiteral("<"), QStringLiteral("&"), QStringLiteral("\""), QStringLiteral("'"),
        QStringLiteral(">"), QStringLiteral("]]>"), QStringLiteral("\t"), QStringLiteral("\r"),
        QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("&#xa;"), QStringLiteral("&#10;"),
        QStringLiteral("  "), QStringLiteral("======"), QStringLiteral("Привет"), QStringLiteral("日本"),
        QString::fromUcs4(U"\U0001F600"), QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("\u00A0")};
    QString text;
    const int count = random.bounded(6);
    for (int i = 0; i < count; ++i)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

// Builds a project of 21 groups and 60 strings from a seed. The caller compares it with its own
// reloaded copy, so no expected output depends on which values a seed draws.
void BuildRandom(CDataStorage& store, quint32 seed)
{
    QRandomGenerator random(seed);
    store.languages = QStringList{QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("de")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = RandomText(random);
    // The root is in the list from the start, and each new group joins it as soon as it is made. A
    // parent is drawn from all groups so far, which gives both wide and deep trees.
    QVector<SGroup*> groups{store.rootGroup};
    for (int i = 0; i < 20; ++i)
        groups.append(AddGroup(groups[random.bounded(groups.size())], RandomText(random)));
    // "fr" and "zh-Hant" are missing from the project's languages on purpose: their texts have to
    // survive a round trip as well.
    const QStringList codes = {QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("de"),
                               QStringLiteral("fr"), QStringLiteral("zh-Hant")};
    for (int i = 0; i < 60; ++i) {
        // The number keeps the keys distinct: none of the random pieces begins with a digit, so
        // "id1" with a random tail cannot equal "id10" with another.
        SElement* element = AddString(store, groups[random.bounded(groups.size())],
                                      QStringLiteral("id%1").arg(i) + RandomText(random),
                                      RandomText(random));
        for (const QString& code : codes) {
            // bounded(3) is zero in one case of three, so about two thirds of the codes get a
            // text, which may itself be empty. A code without an entry and a code with an empty
            // text must stay different.
            if (random.bounded(3))
                element->texts.insert(code, RandomText(random));
            // Drawn independently of the text above, so a quarter of the codes get a state, some
            // of them without having a text at all. The old source is likewise either absent or
            // present, and when present it may be empty.
            if (!random.bounded(4))
                store.SetTextExtra(element, code,
                                   STextExtra{random.bounded(2) ? ETextState::Approved : ETextState::NeedsReview,
                                              random.bounded(2) ? std::optional<QString>(RandomText(random))
                                                                : std::nullopt});
        }
    }
}

// A project of one group and one string, as earlier writers stored it.
QByteArray StoredProject(const QByteArray& groupName, const QByteArray& string,
                         const QByteArray& prolog = QByteArray())
{
    return prolog + "<project>\n <settings>\n  <languages>\n   <language name=\"en\"/>\n  </languages>\n"
        " </settings>\n <groups>\n  <group id=\"0\" name=\"" + groupName + "\"/>\n </groups>\n <strings>\n  "
        + string + "\n </strings>\n</project>\n";
}

// The same project in another encoding, declared as `declared`, after `mark`.
QByteArray Encoded(const char* codec, const char* declared, const QByteArray& mark, const QByteArray& group,
                   const QByteArray& string)
{
    // The declaration and the codec are separate parameters, because a file may declare "UTF-16"
    // while its bytes are in one particular byte order.
    const QByteArray utf8 = StoredProject(group, string,
                                          QByteArray("<?xml version=\"1.0\" encoding=\"") + declared + "\"?>\n");
    // The source literals are UTF-8, so the text is first decoded from UTF-8 and then encoded with
    // the wanted codec. The mark is put in front as raw bytes, since it must not go through the
    // conversion.
    return mark + QTextCodec::codecForName(codec)->fromUnicode(QString::fromUtf8(utf8));
}

// The project as Qt's DOM wrote it (the earlier writer of project files):
// one string holding `text`, saved in the encoding the declaration names.
QByteArray DomWritten(const QString& encoding, const QString& text)
{
    QDomDocument document;
    // This instruction does two jobs: it becomes the XML declaration at the head of the output,
    // and its encoding is the one that save uses further down.
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"%1\"").arg(encoding)));
    QDomElement project = document.createElement(QStringLiteral("project"));
    document.appendChild(project);
    QDomElement languages = document.createElement(QStringLiteral("languages"));
    QDomElement language = document.createElement(QStringLiteral("language"));
    language.setAttribute(QStringLiteral("name"), QStringLiteral("en"));
    languages.appendChild(language);
    // appendChild returns the node it has added, so the second call puts the languages inside the
    // new settings element and not inside the project. The groups and strings below use the same
    // chain.
    project.appendChild(document.createElement(QStringLiteral("settings"))).appendChild(languages);
    QDomElement group = document.createElement(QStringLiteral("group"));
    group.setAttribute(QStringLiteral("id"), 0);
    group.setAttribute(QStringLiteral("name"), QStringLiteral("Корень"));
    project.appendChild(document.createElement(QStringLiteral("groups"))).appendChild(group);
    QDomElement string = document.createElement(QStringLiteral("s"));
    string.setAttribute(QStringLiteral("key"), QStringLiteral("title"));
    string.setAttribute(QStringLiteral("group"), 0);
    string.setAttribute(QStringLiteral("comment"), QString());
    string.setAttribute(QStringLiteral("en"), text);
    project.appendChild(document.createElement(QStringLiteral("strings"))).appendChild(string);
    QByteArray bytes;
    QTextStream stream(&bytes);
    // EncodingFromDocument makes the DOM take the codec from the declaration added above.
    // Otherwise the stream's own codec would decide, and the bytes could disagree with what the
    // file declares.
    document.save(stream, 1, QDomNode::EncodingFromDocument);
    // The stream buffers its output. Without the flush the byte array could be returned before the
    // last part has reached it.
    stream.flush();
    return bytes;
}

// Serializes in memory and prints a failure as a warning rather than failing the test; the caller
// sees it when its comparison does not match. The call also changes the store, because serializing
// gives the groups new ids.
QByteArray Serialized(CDataStorage& store)
{
    QByteArray bytes;
    SFileError error;
    if (!store.SerializeProject(&bytes, &error))
        qWarning("%s", qPrintable(error.ToText()));
    return bytes;
}

} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data is not a test but fills
// the table for the slot of the same name, which then runs once per row, so the two names must be
// kept in step. Each test builds its own stores and temporary folder, so none relies on another
// having run.
class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void writesExactBytes_data();
    void writesExactBytes();
    void renumbersGroupsInPreOrder();
    void roundTrip_data();
    void roundTrip();
    void readerKeepsWhatTheFileHolds();
    void readsFileWithoutStringsSection();
    void readsEachFormatVersion_data();
    void readsEachFormatVersion();
    void keepsOpeningStoredFiles_data();
    void keepsOpeningStoredFiles();
    void refusesWhatIsNotAFile_data();
    void refusesWhatIsNotAFile();
    void refusesUnreadableFile_data();
    void refusesUnreadableFile();
    void missingFileGivesDefaultProjectSilently();
    void failedOpenKeepsOpenProject();
    void refusesWhatCannotBeReadBack_data();
    void refusesWhatCannotBeReadBack();
    void unwritableTargetKeepsOldFile();
    void largeProjectInOrder_data();
    void largeProjectInOrder();
    void readReportsTheBytesRead();
    void asksForNameWhenThereIsNone_data();
    void asksForNameWhenThereIsNone();
};

// Each row names a project to build and the stored file its saved bytes must equal. The last two
// projects are the nested one with extra data added, so a change to BuildNested touches three
// golden files.
void TestProjectFile::writesExactBytes_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("golden");
    QTest::newRow("default project") << "default" << "project/default.zes";
    QTest::newRow("nested groups") << "nested" << "project/nested.zes";
    QTest::newRow("states and old sources") << "states" << "project/states.zes";
    QTest::newRow("plural forms") << "plurals" << "project/plurals.zes";
}

void TestProjectFile::writesExactBytes()
{
    QFETCH(QString, project);
    QFETCH(QString, golden);
    CDataStorage store;
    if (project == QLatin1String("default"))
        store.CreateDefaultProject();
    else
        BuildNested(store);
    // Adds extra data to the nested project: a bare state, and a state with an old source that
    // needs escaping. The second belongs to "fr", a language the project does not list.
    if (project == QLatin1String("states")) {
        SElement* title = store.allElements[0];
        store.SetTextExtra(title, QStringLiteral("ru"), STextExtra{ETextState::Approved, std::nullopt});
        SElement* pause = store.allElements[2];
        store.SetTextExtra(pause, QStringLiteral("fr"),
                           STextExtra{ETextState::NeedsReview, QStringLiteral("Pause \"<&>\"\nnow")});
        // Only what has something to say is written: a plain translation is no entry.
        store.SetTextExtra(pause, QStringLiteral("en"), STextExtra{});
    }
    // Turns two strings into plural ones. The Russian forms are set with Many before Few, so the
    // golden file also shows that the order of the calls does not reach the output.
    if (project == QLatin1String("plurals")) {
        SElement* title = store.allElements[0];
        store.SetPlural(title, true, QStringLiteral("%d"));
        // The text itself serves as the form "other", which is why there is no SetForm call for
        // that category.
        store.SetText(title, QStringLiteral("ru"), QStringLiteral("%d монеты"));
        store.SetForm(title, QStringLiteral("ru"), EPluralCategory::One, QStringLiteral("%d монета"));
        store.SetForm(title, QStringLiteral("ru"), EPluralCategory::Many, QStringLiteral("%d монет \"<&>\""));
        store.SetForm(title, QStringLiteral("ru"), EPluralCategory::Few, QStringLiteral("%d монеты"));
        store.SetForm(title, QStringLiteral("en"), EPluralCategory::One, QStringLiteral("%d coin"));
        store.SetTextExtra(title, QStringLiteral("en"), STextExtra{ETextState::Approved});
        // A plural string without texts of its own yet, and a removed form.
        SElement* pause = store.allElements[2];
        store.SetPlural(pause, true, QString());
        store.SetForm(pause, QStringLiteral("en"), EPluralCategory::One, QStringLiteral("x"));
        // Passing nullopt removes the form set one step earlier. The saved file must look as if it
        // had never been there, while the string stays plural.
        store.SetForm(pause, QStringLiteral("en"), EPluralCategory::One, std::nullopt);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.zes"));
    SFileError error;
    QVERIFY2(store.SaveProject(path, &error), qPrintable(error.ToText()));
    // After a successful save the store remembers the path, which is what lets a later save go
    // without asking for a name.
    QCOMPARE(store.filePath, path);
    QString why;
    QVERIFY2(SameBytes(ReadFileBytes(path), ReadFileBytes(TestData(golden)), &why), qPrintable(why));
}

void TestProjectFile::renumbersGroupsInPreOrder()
{
    CDataStorage store;
    BuildNested(store);
    // Called only for its side effect: serializing assigns the ids. The returned bytes are of no
    // interest here.
    Serialized(store);
    SGroup* root = store.rootGroup;
    // Pre-order means a group is numbered before its children and a whole branch before the next
    // sibling. The first child gets 1, its own child gets 2, and only then does the second child
    // of the root get 3.
    QCOMPARE(root->id, 0);
    QCOMPARE(root->children[0]->id, 1);
    QCOMPARE(root->children[0]->children[0]->id, 2);
    QCOMPARE(root->children[1]->id, 3);
}

void TestProjectFile::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("seed");
    // XML normalizes raw tabs and line breaks in attributes, so those rows pass only if the writer
    // uses character references. "Literal reference" is the opposite case: text that looks like a
    // reference must have its ampersand escaped to stay text.
    const QList<QPair<const char*, QString>> texts = {
        {"quotes", QStringLiteral("\"double\" and 'single'")},
        {"markup", QStringLiteral("<b>&amp; & </b> ]]> >")},
        {"tab", QStringLiteral("a\tb")},
        {"carriage return", QStringLiteral("a\rb")},
        {"line feed", QStringLiteral("line 1\nline 2")},
        {"crlf", QStringLiteral("line 1\r\nline 2\r\n")},
        {"astral", QString::fromUcs4(U"smile \U0001F600 \U00020000")},
        {"literal reference", QStringLiteral("&#xa; and &#10;")},
        {"blanks only", QStringLiteral("   ")},
        {"six equals", QStringLiteral("a======b")},
        {"empty", QString()},
    };
    // A seed of 0 tells the test to use the text. The suffix in 0u is needed, because QtTest
    // checks that a value has exactly the type of its column.
    for (const auto& row : texts)
        QTest::newRow(row.first) << row.second << 0u;
    for (quint32 seed : {1u, 2u, 3u, 42u, 2026u})
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(seed))) << QString() << seed;
}

void TestProjectFile::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(quint32, seed);
    CDataStorage original;
    // A non-zero seed selects the random project and leaves the text column unused; zero selects
    // the awkward-text project.
    seed ? BuildRandom(original, seed) : BuildAwkward(original, text);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.zes"));
    SFileError error;
    QVERIFY2(original.SaveProject(first, &error), qPrintable(error.ToText()));

    CDataStorage loaded;
    QVERIFY2(loaded.OpenProject(first, &error), qPrintable(error.ToText()));
    // The dump includes the group ids. It is taken from the original after the save, when its
    // groups already have the numbers that were written to the file, so the two can match.
    QCOMPARE(DescribeProject(loaded, true), DescribeProject(original, true));

    const QString second = dir.filePath(QStringLiteral("second.zes"));
    QVERIFY2(loaded.SaveProject(second, &error), qPrintable(error.ToText()));
    QString why;
    // Saving what was loaded must give the same bytes again. This catches differences the dump
    // does not show, such as a changed order or a different way of escaping.
    QVERIFY2(SameBytes(ReadFileBytes(second), ReadFileBytes(first), &why), qPrintable(why));
}

void TestProjectFile::readerKeepsWhatTheFileHolds()
{
    CDataStorage store;
    SFileError error;
    QVERIFY2(store.OpenProject(TestData(QStringLiteral("project/reader-quirks.zes")), &error),
             qPrintable(error.ToText()));
    // The later group of a repeated id takes its strings; a string of an
    // unknown group lands in the root; an unknown attribute is a text; a string
    // without key stays in memory.
    QCOMPARE(DescribeProject(store, true),
             QStringLiteral("languages: \"en\"\n"
                            "group \"Root\" id=0\n"
                            "  s \"orphan\" \"\" en=\"O\"\n"
                            "  s \"extra\" \"c\" xx=\"X\"\n"
                            "  s \"\" \"\" en=\"no key\"\n"
                            "  group \"A\" id=5\n"
                            "  group \"B\" id=5\n"
                            "    s \"a\" \"\" en=\"A\"\n"
                            "allElements: 4\n"));
}

void TestProjectFile::readsFileWithoutStringsSection()
{
    CDataStorage store;
    // The error argument is optional; a caller with no use for the details passes null.
    QVERIFY(store.OpenProject(TestData(QStringLiteral("project/two-sections.zes")), nullptr));
    QCOMPARE(store.languages, QStringList{QStringLiteral("en")});
    QCOMPARE(store.rootGroup->name, QStringLiteral("Root"));
    QVERIFY(store.allElements.isEmpty());
}

// Files of the format before extra data, of the current one, and of later
// ones: a file is read whole with what it holds and saved back as it came,
// or refused with the place; never read in part.
void TestProjectFile::readsEachFormatVersion_data()
{
    // A row fills either the dump or the reason. An empty reason means that the file must open and
    // match the dump, and then the line is 0 and not looked at. Otherwise the file must be refused
    // with a message containing the reason, at that line.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("line");
    auto project = [](const QByteArray& tag, const QByteArray& string) {
        // The replacement is on the first line and adds no line break, so the positions given by
        // StoredProject still hold. The closing tag has a slash and is not matched.
        return StoredProject("R", string).replace("<project>", tag);
    };
    auto dump = [](const char* string) {
        // Wraps the description of one string in the project around it, which is the same in
        // nearly all rows: one language, a group "R" and one element.
        return QStringLiteral("languages: \"en\"\ngroup \"R\"\n  s %1\nallElements: 1\n").arg(QString::fromUtf8(string));
    };
    const QByteArray states = "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\" de=\"B\">\n"
                              "   <text language=\"de\" state=\"needs-review\" source=\"Old &amp; &#10;\"/>\n"
                              "   <text language=\"en\" state=\"approved\"/>\n  </s>";
    const char* statesDump = "\"t\" \"\" de=\"B\" en=\"A\" [de needs_review from \"Old & \\n\"] [en approved]";
    QTest::newRow("no version, as before") << project("<project>", "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\"/>")
                                           << dump("\"t\" \"\" en=\"A\"") << QString() << 0;
    // What an earlier file held inside a string was never read: it still is not.
    QTest::newRow("no version, children of a string")
        << project("<project>", states) << dump("\"t\" \"\" de=\"B\" en=\"A\"") << QString() << 0;
    QTest::newRow("version 2 with states") << project("<project format=\"2\">", states) << dump(statesDump)
                                           << QString() << 0;
    // A state may belong to a language that has no text. It must be kept as it is, without an
    // empty text being made up for it.
    QTest::newRow("version 2, a state of a language without text")
        << project("<project format=\"2\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <text language=\"fr\" state=\"approved\"/>\n  </s>")
        << dump("\"t\" \"\" en=\"A\" [fr approved]") << QString() << 0;
    QTest::newRow("version 3 with states") << project("<project format=\"3\">", states) << dump(statesDump)
                                           << QString() << 0;
    // The same string serves two rows: format 3 accepts the limit, and format 2, which does not
    // know the element, refuses the file.
    const QByteArray limits =
        "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n"
        "   <limit characters=\"40\" font=\"fonts/Main &amp; Bold.ttf\" size=\"16\" width=\"300\" lines=\"2\"/>\n"
        "   <text language=\"en\" state=\"approved\"/>\n  </s>";
    // The dump shows the parts of the limit in a fixed form: 40 characters, the font with size 16,
    // then the width 300 and the 2 lines as 300x2.
    QTest::newRow("version 3 with a string's limit")
        << project("<project format=\"3\">", limits)
        << dump("\"t\" \"\" en=\"A\" {limit 40 chars font \"fonts/Main & Bold.ttf\" 16 px 300x2} [en approved]")
        << QString() << 0;
    QTest::newRow("version 3, a limit in characters alone")
        << project("<project format=\"3\">", "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <limit characters=\"12\"/>\n  </s>")
        << dump("\"t\" \"\" en=\"A\" {limit 12 chars}") << QString() << 0;
    QTest::newRow("version 2 knows no limit")
        << project("<project format=\"2\">", limits) << QString()
        << QStringLiteral("строка «t»: неизвестный элемент «limit»") << 12;
    // A limit has to give a number of characters, a box, or both. An element with neither is
    // refused instead of being read as "no limit".
    QTest::newRow("a limit of nothing")
        << project("<project format=\"3\">", "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <limit/>\n  </s>")
        << QString() << QStringLiteral("не задаёт ни числа символов, ни рамки") << 12;
    // Font, size, width and lines form the box and must come together. Here three of the four are
    // given and the width is missing.
    QTest::newRow("a box without its width")
        << project("<project format=\"3\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <limit font=\"a.ttf\" size=\"16\" lines=\"1\"/>\n  </s>")
        << QString() << QStringLiteral("рамка задана не вся") << 12;
    QTest::newRow("a limit of no number")
        << project("<project format=\"3\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <limit characters=\"-4\"/>\n  </s>")
        << QString() << QStringLiteral("characters=\"-4\": нужно целое число от 1") << 12;
    // An attribute the reader does not know is an error, because the next save would silently drop
    // it.
    QTest::newRow("an unknown attribute of a limit")
        << project("<project format=\"3\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <limit characters=\"4\" unit=\"byte\"/>\n  </s>")
        << QString() << QStringLiteral("неизвестный атрибут «unit» элемента «limit»") << 12;
    QTest::newRow("two limits of a string")
        << project("<project format=\"3\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <limit characters=\"4\"/><limit characters=\"5\"/>\n  </s>")
        << QString() << QStringLiteral("строка «t»: два элемента «limit»") << 12;
    auto withGroups = [&](const QByteArray& groups) {
        return project("<project format=\"3\">", "<s key=\"t\" group=\"1\" comment=\"\" en=\"A\"/>")
            .replace("<group id=\"0\" name=\"R\"/>", groups);
    };
    // Limits sit at two depths, and the group "D" has none. The dump shows a limit only where it
    // was written, so the root's 8 characters must not appear under "C" or "D".
    QTest::newRow("version 3, limits of groups")
        << withGroups("<group id=\"0\" name=\"R\">\n   <limit characters=\"8\"/>\n   <group id=\"1\" name=\"C\">"
                      "<limit font=\"f.otf\" size=\"12\" width=\"90\" lines=\"1\"/></group>\n"
                      "   <group id=\"2\" name=\"D\"/>\n  </group>")
        << QStringLiteral("languages: \"en\"\ngroup \"R\" {limit 8 chars}\n  group \"C\" {limit font \"f.otf\" 12 px 90x1}\n"
                          "    s \"t\" \"\" en=\"A\"\n  group \"D\"\nallElements: 1\n")
        << QString() << 0;
    QTest::newRow("a group's limit of no number")
        << withGroups("<group id=\"0\" name=\"R\">\n   <group id=\"1\" name=\"C\">\n<limit lines=\"x\"/></group>\n  </group>")
        << QString() << QStringLiteral("группа «C»: в элементе «limit» lines=\"x\"") << 10;
    QTest::newRow("a group inside a group's limit")
        << withGroups("<group id=\"0\" name=\"R\">\n   <limit characters=\"8\">\n<group id=\"1\" name=\"C\"/></limit>\n  </group>")
        << QString() << QStringLiteral("группа «R»: элемент «group» внутри «limit»") << 10;
    // A newer format is refused at the project tag, before anything else is read. The message
    // names both the format of the file and the highest one this reader knows.
    QTest::newRow("version 4") << project("<project format=\"4\">", states) << QString()
                               << QStringLiteral("файл записан в формате «4», а эта версия программы знает форматы до 3")
                               << 1;
    // The format is a whole number: "2.1" is not rounded down to 2, and the next row shows that 0
    // is no format either.
    QTest::newRow("version not a number") << project("<project format=\"2.1\">", states) << QString()
                                          << QStringLiteral("в формате «2.1»") << 1;
    QTest::newRow("version 0") << project("<project format=\"0\">", states) << QString()
                               << QStringLiteral("в формате «0»") << 1;
    QTest::newRow("unknown state")
        << project("<project format=\"2\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <text language=\"en\" state=\"fuzzy\"/>\n  </s>")
        << QString() << QStringLiteral("строка «t»: неизвестное состояние текста «fuzzy»") << 12;
    QTest::newRow("unknown attribute of a text")
        << project("<project format=\"2\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <text language=\"en\" plural=\"2\"/>\n  </s>")
        << QString() << QStringLiteral("неизвестный атрибут «plural» элемента «text»") << 12;
    QTest::newRow("unknown child of a string")
        << project("<project format=\"2\">", "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <limit en=\"20\"/>\n  </s>")
        << QString() << QStringLiteral("строка «t»: неизвестный элемент «limit»") << 12;
    QTest::newRow("unknown child of a text")
        << project("<project format=\"2\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <text language=\"en\"><form n=\"1\"/></text>\n  </s>")
        << QString() << QStringLiteral("неизвестный элемент «form» в элементе «text»") << 12;
    QTest::newRow("text without language")
        << project("<project format=\"2\">", "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <text state=\"approved\"/>\n  </s>")
        << QString() << QStringLiteral("элемент «text» без кода языка") << 12;
    // The text holds the general form, the attribute "one" a special form, and the element
    // "plural" marks the string as plural and names the placeholder for the number.
    const QByteArray plural = "<s key=\"t\" group=\"0\" comment=\"\" en=\"%d coins\">\n   <plural number=\"%d\"/>"
                              "<text language=\"en\" one=\"%d coin\" state=\"approved\"/>\n  </s>";
    QTest::newRow("version 2 with forms")
        << project("<project format=\"2\">", plural)
        << dump("\"t\" \"\" en=\"%d coins\" [plural \"%d\"] [en approved one=\"%d coin\"]") << QString() << 0;
    QTest::newRow("no version, forms not read")
        << project("<project>", plural) << dump("\"t\" \"\" en=\"%d coins\"") << QString() << 0;
    QTest::newRow("forms of a string that is not plural")
        << project("<project format=\"2\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <text language=\"en\" one=\"B\"/>\n  </s>")
        << QString() << QStringLiteral("строка «t»: у строки есть формы множественного числа, но нет элемента «plural»")
        << 13;
    // Other is the string's own text: a second one would be lost.
    QTest::newRow("form other in a text")
        << project("<project format=\"2\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <plural/><text language=\"en\" other=\"B\"/>\n  </s>")
        << QString() << QStringLiteral("неизвестный атрибут «other» элемента «text»") << 12;
    QTest::newRow("two plural elements")
        << project("<project format=\"2\">", "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <plural/><plural/>\n  </s>")
        << QString() << QStringLiteral("два элемента «plural»") << 12;
    QTest::newRow("unknown attribute of plural")
        << project("<project format=\"2\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <plural type=\"ordinal\"/>\n  </s>")
        << QString() << QStringLiteral("неизвестный атрибут «type» элемента «plural»") << 12;
    // The element without a language carries references, flags and a comment. References are
    // separated by line breaks, so "b c.c" with its blank stays one reference. Flags are separated
    // by commas. The element with a language carries a comment alone.
    const QByteArray notes = "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n"
                             "   <catalog references=\"a.c:1&#10;b c.c\" flags=\"c-format, no-wrap\" comment=\"T\"/>\n"
                             "   <catalog language=\"de\" comment=\"Kurz&#10;halten\"/>\n  </s>";
    QTest::newRow("version 2 with a catalog's notes")
        << project("<project format=\"2\">", notes)
        << dump("\"t\" \"\" en=\"A\" [catalog \"a.c:1|b c.c\" \"c-format|no-wrap\" =\"T\" de=\"Kurz\\nhalten\"]")
        << QString() << 0;
    QTest::newRow("a language's catalog with references")
        << project("<project format=\"2\">", "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n"
                                             "   <catalog language=\"de\" references=\"a.c:1\"/>\n  </s>")
        << QString() << QStringLiteral("у каталога языка бывает только комментарий") << 12;
    QTest::newRow("two catalogs of one language")
        << project("<project format=\"2\">", "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n"
                                             "   <catalog language=\"de\" comment=\"x\"/><catalog language=\"de\" comment=\"y\"/>\n  </s>")
        << QString() << QStringLiteral("два элемента «catalog» языка «de»") << 12;
    QTest::newRow("unknown attribute of catalog")
        << project("<project format=\"2\">", "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n"
                                             "   <catalog domain=\"game\"/>\n  </s>")
        << QString() << QStringLiteral("неизвестный атрибут «domain» элемента «catalog»") << 12;
    // Texts whose only datum is a state are listed by code in one element.
    auto withStates = [&](const char* children) {
        return project("<project format=\"2\">", QByteArray("<s key=\"t\" group=\"0\" comment=\"\" en=\"A\" de=\"B\" "
                                                             "fr=\"C\">\n   ") + children + "\n  </s>");
    };
    // One attribute per state lists the codes, separated by blanks. "pt" has no text and still
    // keeps its state, and "de" has its own element because it also has an old source to store.
    QTest::newRow("states listed by code, beside a text with more to say")
        << withStates("<states needs-review=\"fr\" approved=\"en pt\"/>"
                      "<text language=\"de\" state=\"needs-review\" source=\"Old\"/>")
        << dump("\"t\" \"\" de=\"B\" en=\"A\" fr=\"C\" [de needs_review from \"Old\"] [en approved] [fr needs_review] "
                "[pt approved]") << QString() << 0;
    // A language can have one state. Naming it twice is refused instead of letting the last
    // mention win, and the next row expects the same when the second mention comes from another
    // element.
    QTest::newRow("a state named twice")
        << withStates("<states needs-review=\"fr\" approved=\"fr\"/>") << QString()
        << QStringLiteral("строка «t»: состояние текста языка «fr» указано дважды") << 12;
    QTest::newRow("a state listed and given by a text")
        << withStates("<text language=\"fr\" state=\"approved\"/><states needs-review=\"fr\"/>") << QString()
        << QStringLiteral("состояние текста языка «fr» указано дважды") << 12;
    // Refused even though the two lists share no code: the rule is one such element per string.
    QTest::newRow("two states elements")
        << withStates("<states approved=\"fr\"/><states approved=\"de\"/>") << QString()
        << QStringLiteral("два элемента «states»") << 12;
    QTest::newRow("a list of an unknown state")
        << withStates("<states fuzzy=\"fr\"/>") << QString()
        << QStringLiteral("неизвестный атрибут «fuzzy» элемента «states»") << 12;
    // Texts are stored as attributes of the string, next to "key", "group" and "comment". A
    // language with one of those codes would collide with them, so the reader does not let such a
    // code in.
    QTest::newRow("a code no save could write in the states")
        << withStates("<states approved=\"key\"/>") << QString()
        << QStringLiteral("в элементе «states» код «key», который нельзя записать") << 12;
    QTest::newRow("two texts of one language")
        << project("<project format=\"2\">",
                   "<s key=\"t\" group=\"0\" comment=\"\" en=\"A\">\n   <text language=\"en\" state=\"approved\"/>"
                   "<text language=\"en\" state=\"needs-review\"/>\n  </s>")
        << QString() << QStringLiteral("два элемента «text» языка «en»") << 12;
}

void TestProjectFile::readsEachFormatVersion()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, dump);
    QFETCH(QString, reason);
    QFETCH(int, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("version.zes"));
    WriteFileBytes(path, content);
    CDataStorage store;
    SFileError error;
    const bool read = store.OpenProject(path, &error);
    // Besides the reason, the error must give the path as it was passed in and the line. The store
    // was new, so an empty list shows that nothing of the refused file got in.
    if (!reason.isEmpty()) {
        QVERIFY(!read);
        QVERIFY2(error.reason.contains(reason), qPrintable(error.reason));
        QCOMPARE(error.file, path);
        QCOMPARE(error.line, qint64(line));
        QVERIFY(store.allElements.isEmpty());
        return;
    }
    QVERIFY2(read, qPrintable(error.ToText()));
    QCOMPARE(DescribeProject(store), dump);
    // Saved back: a project with extra data says its version, one without is as before.
    const QByteArray saved = Serialized(store);
    // The expected tag follows from the dump: a limit needs format 3, other extra data format 2,
    // and a plain project has no format at all. A file opened as format 3 that holds only states
    // is therefore saved as format 2. The comparison also requires the file to begin with this
    // tag, with no XML declaration before it.
    const QByteArray tag = dump.contains(QLatin1String("{limit")) ? "<project format=\"3\">"
        : dump.contains(QLatin1Char('['))                          ? "<project format=\"2\">"
                                                                    : "<project>";
    QVERIFY2(saved.startsWith(tag), saved.left(40).constData());
    CDataStorage again;
    WriteFileBytes(path, saved);
    // Reading the saved file back must give the same dump, which proves that the lower format
    // chosen for the save was enough to hold everything.
    QVERIFY2(again.OpenProject(path, &error), qPrintable(error.ToText()));
    QCOMPARE(DescribeProject(again), dump);
}

// Files that earlier versions wrote and read: each opens, and what the user
// must hear of it comes as findings, one per piece listed.
void TestProjectFile::keepsOpeningStoredFiles_data()
{
    // The findings are fragments expected in the messages, one per finding and in the same order.
    // A row fails if the file gives more or fewer findings than it lists.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QStringList>("findings");
    auto Pieces = [](std::initializer_list<const char*> pieces) {
        QStringList list;
        for (const char* piece : pieces)
            list << QString::fromUtf8(piece);
        return list;
    };
    auto dump = [](const char* group, const char* string) {
        // Both values are passed to one call of arg, so a percent sign inside the first cannot be
        // taken for a place marker when the second is filled in.
        return QStringLiteral("languages: \"en\"\ngroup \"%1\"\n  s %2\nallElements: 1\n")
            .arg(QString::fromUtf8(group), QString::fromUtf8(string));
    };
    // The literal is split after \x0b because the following "b" is a hexadecimal digit and would
    // become part of the escape. The expected column is the place just behind the tag: the tag
    // ends in column 48, so 49 is reported.
    QTest::newRow("U+000B in a text")
        << StoredProject("R", "<s key=\"title\" group=\"0\" comment=\"\" en=\"a\x0b" "b\"/>")
        << dump("R", "\"title\" \"\" en=\"a\x0b" "b\"")
        << Pieces({"строка 11, столбец 49: строка «title» группы «R» содержит в поле «en» символ U+000B"});
    // One string may give several findings. They are expected in the order of the attributes, key
    // before comment.
    QTest::newRow("U+0001 in an identifier, U+001F in a comment")
        << StoredProject("R", "<s key=\"t\x01\" group=\"0\" comment=\"c\x1f\" en=\"x\"/>")
        << dump("R", "\"t\x01\" \"c\x1f\" en=\"x\"")
        << Pieces({"поле «key» символ U+0001", "поле «comment» символ U+001F"});
    QTest::newRow("control character in a group name")
        << StoredProject("R\x0b", "<s key=\"title\" group=\"0\" comment=\"\" en=\"x\"/>")
        << dump("R\x0b", "\"title\" \"\" en=\"x\"")
        << Pieces({"строка 8, столбец 28: название группы «R\x0b» содержит символ U+000B"});
    // The string must not be lost: it goes into the root, and the finding tells which number was
    // missing from the file.
    QTest::newRow("string of a group that does not exist")
        << StoredProject("R", "<s key=\"title\" group=\"42\" comment=\"\" en=\"x\"/>")
        << dump("R", "\"title\" \"\" en=\"x\"")
        << Pieces({"строка 11, столбец 48: строка «title» относится к группе номер 42, которой в файле нет"});
    const QByteArray russian = "<s key=\"title\" group=\"0\" comment=\"Заголовок\" en=\"Привет, мир\"/>";
    const char* russianDump = "\"title\" \"Заголовок\" en=\"Привет, мир\"";
    // The declaration says only "UTF-16", yet the finding must name the byte order, which is known
    // from the two marker bytes in front. The next row checks the opposite order.
    QTest::newRow("UTF-16, little-endian mark")
        << Encoded("UTF-16LE", "UTF-16", "\xFF\xFE", "Корень", russian) << dump("Корень", russianDump)
        << Pieces({"кодировке «UTF-16LE»"});
    QTest::newRow("UTF-16, big-endian mark")
        << Encoded("UTF-16BE", "UTF-16", "\xFE\xFF", "Корень", russian) << dump("Корень", russianDump)
        << Pieces({"кодировке «UTF-16BE»"});
    // There is no marker here, so the declaration alone tells how to decode the file. The message
    // also announces that the next save will write UTF-8.
    QTest::newRow("windows-1251")
        << Encoded("windows-1251", "windows-1251", QByteArray(), "Корень", russian) << dump("Корень", russianDump)
        << Pieces({"кодировке «windows-1251»; при сохранении он будет записан в UTF-8"});
    // The codec is known as "KOI8-R", but the finding must repeat the name as the file spells it.
    QTest::newRow("KOI8-R")
        << Encoded("KOI8-R", "koi8-r", QByteArray(), "Корень", russian) << dump("Корень", russianDump)
        << Pieces({"кодировке «koi8-r»"});
    // This row uses a Latin group name and an accented letter, since this encoding has no Cyrillic
    // letters.
    QTest::newRow("ISO-8859-1")
        << Encoded("ISO-8859-1", "ISO-8859-1", QByteArray(), "Root", "<s key=\"t\" group=\"0\" comment=\"\" en=\"café\"/>")
        << dump("Root", "\"t\" \"\" en=\"café\"") << Pieces({"кодировке «ISO-8859-1»"});
    // A text with characters that each need care: a vertical tab that XML does not allow, a tab,
    // quotes, markup and a line break. The dump prints the tab and the line break as escapes and
    // the vertical tab as it is.
    const QString typed = QStringLiteral("Привет,\u000bмир\tи \"кавычки\" <&>\nконец");
    const char* typedDump = "\"title\" \"\" en=\"Привет,\x0bмир\\tи \"кавычки\" <&>\\nконец\"";
    QTest::newRow("Qt's DOM writer, UTF-8")
        << DomWritten(QStringLiteral("UTF-8"), typed) << dump("Корень", typedDump)
        << Pieces({"строка «title» группы «Корень» содержит в поле «en» символ U+000B"});
    QTest::newRow("Qt's DOM writer, windows-1251")
        << DomWritten(QStringLiteral("windows-1251"), typed) << dump("Корень", typedDump)
        << Pieces({"кодировке «windows-1251»", "поле «en» символ U+000B"});
    // Two findings are expected, the encoding first and then the character: the encoding is
    // settled before the strings are read.
    QTest::newRow("Qt's DOM writer, UTF-16")
        << DomWritten(QStringLiteral("UTF-16"), typed) << dump("Корень", typedDump)
        << Pieces({"кодировке «UTF-16LE»", "поле «en» символ U+000B"});
}

void TestProjectFile::keepsOpeningStoredFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, dump);
    QFETCH(QStringList, findings);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stored.zes"));
    WriteFileBytes(path, content);
    CDataStorage store;
    SFileError error;
    FindingList found;
    QVERIFY2(store.OpenProject(path, &error, &found), qPrintable(error.ToText()));
    QCOMPARE(DescribeProject(store), dump);
    // Compared before the loop, which uses the same index for both lists and would otherwise run
    // past the shorter one.
    QCOMPARE(found.size(), findings.size());
    for (int i = 0; i < found.size(); ++i) {
        QVERIFY2(found[i].ToText().contains(findings[i]), qPrintable(found[i].ToText()));
        // The message begins with the path in the platform's own notation, so the user can tell
        // which file is meant.
        QVERIFY(found[i].ToText().startsWith(QDir::toNativeSeparators(path)));
    }
    // A character XML cannot carry is refused by the save, naming the string,
    // until it is removed; everything else saves in UTF-8 and reads back alike.
    QByteArray saved;
    // Findings of the severity Error stand for characters that cannot be saved, one finding per
    // character. The others, such as a foreign encoding or an unknown group, must not prevent a
    // save.
    const int unwritable = int(std::count_if(found.begin(), found.end(), [](const SFinding& finding) {
        return finding.severity == SFinding::ESeverity::Error;
    }));
    // The store is saved as it was loaded, before anything is removed. Exactly the projects with
    // an Error finding must be refused.
    QCOMPARE(store.SerializeProject(&saved, &error), unwritable == 0);
    if (unwritable > 0) {
        QVERIFY2(error.reason.contains(QStringLiteral("нельзя записать в XML")), qPrintable(error.reason));
        // The number of characters removed must equal the number of findings counted above, and
        // after that the same store can be saved.
        QCOMPARE(RemoveUnwritableCharacters(store), unwritable);
        QVERIFY2(store.SerializeProject(&saved, &error), qPrintable(error.ToText()));
        // The texts now differ from those in the file, so there is no point in comparing a
        // reloaded copy.
        return;
    }
    // Without a declaration XML is read as UTF-8, so whatever encoding the file came in, the saved
    // one no longer names it.
    QVERIFY(!saved.contains("encoding="));
    WriteFileBytes(path, saved);
    CDataStorage again;
    QVERIFY2(again.OpenProject(path, &error, &found), qPrintable(error.ToText()));
    QCOMPARE(DescribeProject(again), DescribeProject(store));
}

void TestProjectFile::refusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << "fifo" << "не обычный файл";
    QTest::newRow("character device") << "device" << "не обычный файл";
    QTest::newRow("folder") << "folder" << "это папка";
}

// Opening a pipe would wait forever for a writer, and a device has no end.
void TestProjectFile::refusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("strings.zes"));
    // The pipe and the folder get an ordinary project file name, so the refusal must come from
    // what they are and not from how they are called. The device needs no preparation and lies
    // outside the temporary folder.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("strings.zes")));
    else
        path = QStringLiteral("/dev/zero");
    CDataStorage store;
    SFileError error;
    QVERIFY(!store.OpenProject(path, &error));
    QVERIFY2(error.reason.contains(reason), qPrintable(error.ToText()));
    QCOMPARE(error.file, path);
}

void TestProjectFile::refusesUnreadableFile_data()
{
    // The line is part of the expectation: 0 stands for a failure that has no position in the
    // text, such as an empty file or an encoding that cannot be decoded.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<qint64>("line");
    QTest::newRow("merge conflict marker")
        << ReadFileBytes(TestData(QStringLiteral("project/conflict.zes"))) << "ошибка XML" << qint64(9);
    QTest::newRow("game xml") << ReadFileBytes(TestData(QStringLiteral("project/game.xml")))
                              << "«localization» вместо «project»" << qint64(1);
    QTest::newRow("no group tree") << ReadFileBytes(TestData(QStringLiteral("project/no-groups.zes")))
                                   << "нет дерева групп" << qint64(7);
    QTest::newRow("empty file") << QByteArray() << "это не файл проекта" << qint64(0);
    QTest::newRow("not xml") << QByteArray("PK\x03\x04 binary \x01\x02") << "ошибка XML" << qint64(1);
    QTest::newRow("truncated") << QByteArray("<project>\n <settings>\n") << "ошибка XML" << qint64(3);
    // A save would drop whatever follows the project.
    const QByteArray project = StoredProject("R", "<s key=\"t\" group=\"0\" comment=\"\" en=\"x\"/>");
    QTest::newRow("second project after the first")
        << project + "<project/>\n" << "второй корневой элемент" << qint64(14);
    QTest::newRow("merge-conflict marker after the project")
        << project + "<<<<<<< HEAD\n" << "ошибка XML" << qint64(14);
    QTest::newRow("stray text after the project") << project + "\n\nx" << "текст вне корневого элемента" << qint64(16);
    // Texts under these codes could never be saved again.
    for (const char* code : {"zh:Hant", "xml:lang", "xmlns:x"})
        QTest::addRow("text under the code %s", code)
            << StoredProject("R", QByteArray("<s key=\"t\" group=\"0\" comment=\"\" ") + code + "=\"x\"/>")
            << QStringLiteral("под кодом «%1», который нельзя записать").arg(QLatin1String(code)) << qint64(11);
    // Decoding comes before parsing, so there is no line to report yet and 0 is expected.
    QTest::newRow("encoding Qt does not know")
        << StoredProject("R", "<s key=\"t\"/>", "<?xml version=\"1.0\" encoding=\"x-klingon\"?>\n")
        << "кодировка «x-klingon» не поддерживается" << qint64(0);
    // The length is given because the literal contains zero bytes, at which a plain conversion
    // would stop. The nine bytes are the marker, three whole characters and half of a fourth, so
    // the last one cannot be decoded.
    QTest::newRow("bytes that are not text in the declared encoding")
        << QByteArray("\xFF\xFE<\0p\0>\0<", 9) << "не читается в кодировке «UTF-16LE»" << qint64(0);
}

void TestProjectFile::refusesUnreadableFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QFETCH(qint64, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strings.zes"));
    WriteFileBytes(path, content);

    CDataStorage store;
    SFileError error;
    // This test uses LoadProject, which differs from OpenProject: after a failure it leaves the
    // store with a default project, so there is still something to work with, and the error tells
    // what happened.
    store.LoadProject(path, &error);
    QVERIFY2(error.reason.contains(reason), qPrintable(error.ToText()));
    QCOMPARE(error.file, path);
    QCOMPARE(error.line, line);
    // The next plain save must ask for a name instead of overwriting the file.
    QVERIFY(store.filePath.isEmpty());
    // The placeholder name and the three languages identify the default project, which shows that
    // nothing of the refused file is left in the store.
    QCOMPARE(store.rootGroup->name, QStringLiteral("Вставить название проекта"));
    QCOMPARE(store.languages, (QStringList{QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("de")}));
    // The refused file must stay as it was, byte for byte, since it may be the user's only copy.
    QCOMPARE(ReadFileBytes(path), content);
}

void TestProjectFile::missingFileGivesDefaultProjectSilently()
{
    QTemporaryDir dir;
    CDataStorage store;
    SFileError error;
    // Not even the folder of this path exists. A missing file is the normal case at a first start,
    // so the reason stays empty, unlike for a file that exists and cannot be read.
    store.LoadProject(dir.filePath(QStringLiteral("data/strings.zes")), &error);
    QVERIFY(error.reason.isEmpty());
    QVERIFY(store.filePath.isEmpty());
    // The same golden file is used by the test of exact bytes, so the project made here must equal
    // the one from CreateDefaultProject.
    QCOMPARE(Serialized(store), ReadFileBytes(TestData(QStringLiteral("project/default.zes"))));
}

void TestProjectFile::failedOpenKeepsOpenProject()
{
    CDataStorage store;
    QVERIFY(store.OpenProject(TestData(QStringLiteral("project/nested.zes")), nullptr));
    const QString before = DescribeProject(store, true);
    // The address is kept to show later that the objects themselves survived. An equal dump alone
    // would also be possible if the project had been thrown away and rebuilt, which would leave
    // other holders of the pointer stranded.
    SElement* first = store.allElements.first();
    SFileError error;
    QVERIFY(!store.OpenProject(TestData(QStringLiteral("project/conflict.zes")), &error));
    QVERIFY(!error.reason.isEmpty());
    QCOMPARE(DescribeProject(store, true), before);
    QCOMPARE(store.allElements.first(), first);
    // The path must still be that of the open project, or the next save would go to the file that
    // failed to open.
    QCOMPARE(store.filePath, TestData(QStringLiteral("project/nested.zes")));
}

void TestProjectFile::refusesWhatCannotBeReadBack_data()
{
    // The first column is the only language of the project and the second the code of the text.
    // Two values of the second are not codes but tell the test to put the text elsewhere: "group
    // name" and "old source".
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("textCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("code with blanks") << " en" << "en" << "ok" << "« en»";
    QTest::newRow("code with space inside") << "en US" << "en" << "ok" << "«en US»";
    // This and the next two codes are the names of the string's own attributes, so a text stored
    // under them would clash with the key, the comment or the group.
    QTest::newRow("code key") << "key" << "en" << "ok" << "«key»";
    QTest::newRow("code comment") << "comment" << "en" << "ok" << "«comment»";
    QTest::newRow("code group") << "group" << "en" << "ok" << "«group»";
    // A code becomes an attribute name. A colon would be read as the end of a namespace prefix,
    // and a name cannot start with a digit, as in the next row.
    QTest::newRow("code with colon") << "a:b" << "en" << "ok" << "«a:b»";
    QTest::newRow("code starting with digit") << "1en" << "en" << "ok" << "«1en»";
    QTest::newRow("empty code") << "" << "en" << "ok" << "«»";
    // The project's language is fine here, so the refusal can come only from the code of the text:
    // the texts must be checked as well as the list.
    QTest::newRow("bad code only in texts") << "en" << "x y" << "ok" << "«x y»";
    // The import trims header codes: a code it would trim into another one
    // must not be a code at all.
    for (uint space = 0; space <= 0xFFFF; ++space) {
        // Tries each 16-bit value and keeps those that trimmed() removes, so the rows follow Qt's
        // own idea of a blank instead of a list kept by hand. The counter is wider than 16 bits; a
        // 16-bit one would wrap around and the loop would not end.
        const QString blank = QChar(ushort(space));
        if (!(QStringLiteral("x") + blank).trimmed().endsWith(blank))
            QTest::addRow("code ending in U+%04X", space)
                << QStringLiteral("ru") + blank << "en" << "ok" << QStringLiteral("«ru") + blank + QStringLiteral("»");
    }
    // The literal is split because "b" is a hexadecimal digit and would otherwise extend the
    // escape.
    QTest::newRow("U+0001 in a text") << "en" << "en" << "a\x01" "b" << "U+0001";
    QTest::newRow("U+000B in a text") << "en" << "en" << "a\x0b" << "U+000B";
    // Not only control characters are excluded from XML: U+FFFF is no allowed character, and
    // neither is half of a surrogate pair as in the next row.
    QTest::newRow("U+FFFF in a text") << "en" << "en" << QString(QChar(0xFFFF)) << "U+FFFF";
    QTest::newRow("lone surrogate") << "en" << "en" << QString(QChar(0xD800)) << "U+D800";
    QTest::newRow("U+0002 in a group name") << "en" << "group name" << "a\x02" << "U+0002";
    QTest::newRow("U+0003 in the source a text was translated from")
        << "en" << "old source" << "a\x03" << "U+0003";
}

void TestProjectFile::refusesWhatCannotBeReadBack()
{
    QFETCH(QString, language);
    QFETCH(QString, textCode);
    QFETCH(QString, text);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zes"));
    const QByteArray old = "old content";
    // The target exists beforehand, so the test can tell whether a refused save has touched it.
    WriteFileBytes(path, old);

    CDataStorage store;
    store.languages = QStringList{language};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Root");
    // Puts the text where the row wants it. For "old source" the translation itself is a harmless
    // "ok", so only the old source can be the cause of the refusal.
    if (textCode == QLatin1String("group name"))
        AddGroup(store.rootGroup, text);
    else if (textCode == QLatin1String("old source"))
        store.SetTextExtra(AddString(store, store.rootGroup, QStringLiteral("greeting"), QString(),
                                     {{QStringLiteral("de"), QStringLiteral("ok")}}),
                           QStringLiteral("de"), STextExtra{ETextState::NeedsReview, text});
    else
        AddString(store, store.rootGroup, QStringLiteral("greeting"), QString(), {{textCode, text}});
    SFileError error;
    QVERIFY(!store.SaveProject(path, &error));
    QVERIFY2(error.reason.contains(named), qPrintable(error.ToText()));
    QCOMPARE(error.file, path);
    // For a bad character the message must also lead the user to the place: the path of the group,
    // such as "Root / a", or the key of the string.
    if (named.startsWith(QLatin1String("U+")))
        QVERIFY2(error.reason.contains(textCode == QLatin1String("group name") ? QLatin1String("Root / a")
                                                                            : QLatin1String("greeting")),
                 qPrintable(error.reason));
    QCOMPARE(ReadFileBytes(path), old);
    // The old file must be the only one left in the folder, so a failed save may not leave a
    // temporary file behind either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("p.zes")});
}

void TestProjectFile::unwritableTargetKeepsOldFile()
{
    QTemporaryDir dir;
    CDataStorage store;
    store.CreateDefaultProject();
    SFileError error;
    // The parent folders do not exist. The save must fail without creating them, and report the
    // path it was given.
    const QString missingDir = dir.filePath(QStringLiteral("no/such/dir/p.zes"));
    QVERIFY(!store.SaveProject(missingDir, &error));
    QCOMPARE(error.file, missingDir);
    QVERIFY(!error.reason.isEmpty());
    QVERIFY(!QFile::exists(missingDir));

    const QString directory = dir.filePath(QStringLiteral("adir"));
    QDir().mkpath(directory);
    // A folder stands where the file should go. It must still be a folder afterwards.
    QVERIFY(!store.SaveProject(directory, &error));
    QVERIFY(QFileInfo(directory).isDir());
}

// Strings are written in blocks built side by side: many blocks must come back
// in order, and a refused character deep in a later block must name its
// string and leave the old file.
void TestProjectFile::largeProjectInOrder_data()
{
    // The index of the string that gets a forbidden character. With -1 no index matches and all
    // strings are good; 9000 lies near the end of the 10000 strings.
    QTest::addColumn<int>("spoilt");
    QTest::newRow("all written") << -1;
    QTest::newRow("refused in a late block") << 9000;
}

// The reader reports the bytes it has read, chunk by chunk, up to the whole file.
void TestProjectFile::readReportsTheBytesRead()
{
    CDataStorage store;
    BuildNested(store);
    // Ten repetitions make each text about a hundred characters long, so the 20000 strings give a
    // file of several megabytes that cannot be read in a single chunk.
    for (int i = 0; i < 20000; ++i)
        AddString(store, store.rootGroup, QStringLiteral("key_%1").arg(i), QString(),
                  {{QStringLiteral("en"), QStringLiteral("text %1 ").arg(i).repeated(10)}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.zes"));
    SFileError error;
    QVERIFY2(store.SaveProject(path, &error), qPrintable(error.ToText()));
    const qint64 size = QFileInfo(path).size();
    // The shift binds tighter than the comparison, so the file must be larger than 2097152 bytes.
    // This guards the test itself: a small file would make the number of reports below
    // meaningless.
    QVERIFY(size > 2 << 20);
    CRecordedProgress progress;
    CDataStorage loaded;
    {
        // The recorder is in effect while this scope lives. The block ends the scope before the
        // reports are examined, and the save above stays outside it, so its progress is not mixed
        // in.
        CProgressScope scope(&progress);
        QVERIFY2(loaded.OpenProject(path, &error), qPrintable(error.ToText()));
    }
    // At least three reports show that progress comes during the reading and not only at its end.
    QVERIFY(progress.reports.size() >= 3);
    for (int i = 1; i < progress.reports.size(); ++i)
        QVERIFY(progress.reports[i].first >= progress.reports[i - 1].first);
    // Each report is a pair of bytes done and bytes in total. The last one must have both equal to
    // the file size, or a progress bar would stop short of the end.
    QCOMPARE(progress.reports.last(), qMakePair(size, size));
}

void TestProjectFile::largeProjectInOrder()
{
    QFETCH(int, spoilt);
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Root");
    SGroup* group = store.rootGroup;
    for (int i = 0; i < 10000; ++i) {
        // Each new group goes inside the previous one and not beside it, so the 10000 strings
        // spread over a chain of 15 nested groups. The last, G9800, gets 200 strings.
        if (i % 700 == 0)
            group = AddGroup(group, QStringLiteral("G%1").arg(i));
        const QString text = i == spoilt ? QStringLiteral("bad\x01") : QStringLiteral("t%1").arg(i);
        AddString(store, group, QStringLiteral("k%1").arg(i), QStringLiteral("c%1").arg(i),
                  {{QStringLiteral("en"), text}, {QStringLiteral("ru"), QString()}});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.zes"));
    // The old content lets the refused row prove that the target was not replaced.
    WriteFileBytes(path, "old");
    SFileError error;
    const bool saved = store.SaveProject(path, &error);
    QCOMPARE(saved, spoilt < 0);
    if (!saved) {
        // The message must name k9000, the string with the bad character, although many blocks
        // before it were built without trouble.
        QVERIFY2(error.reason.contains(QStringLiteral("k%1").arg(spoilt)), qPrintable(error.reason));
        QVERIFY2(error.reason.contains(QLatin1String("U+0001")), qPrintable(error.reason));
        QCOMPARE(ReadFileBytes(path), QByteArray("old"));
        return;
    }
    CDataStorage loaded;
    QVERIFY2(loaded.OpenProject(path, &error), qPrintable(error.ToText()));
    // The dump covers order, groups and ids, so a block that came back in the wrong place would
    // show here.
    QCOMPARE(DescribeProject(loaded, true), DescribeProject(store, true));
}

void TestProjectFile::asksForNameWhenThereIsNone_data()
{
    // The extension is added unless the name already ends in exactly ".zes". Upper case does not
    // count, so "menu.ZES" becomes "menu.ZES.zes", and a trailing dot is kept, giving "menu..zes".
    // An empty answer means that the user cancelled and nothing is written.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "menu" << "menu.zes";
    QTest::newRow("zes") << "menu.zes" << "menu.zes";
    QTest::newRow("upper case ZES") << "menu.ZES" << "menu.ZES.zes";
    QTest::newRow("other extension") << "menu.xml" << "menu.xml.zes";
    QTest::newRow("trailing dot") << "menu." << "menu..zes";
    QTest::newRow("cancelled") << "" << "";
}

void TestProjectFile::asksForNameWhenThereIsNone()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QTemporaryDir dir;
    CScriptedPrompt prompt;
    // An empty answer must stay empty. Joined with the folder it would become the path of the
    // folder itself and no longer mean a cancelled prompt.
    prompt.AnswerFile(answer.isEmpty() ? QString() : dir.filePath(answer));
    CDataStorage store;
    store.CreateDefaultProject();
    SFileError error;
    // The store has no path yet and none is passed in, so the save has to ask for one.
    const bool saved = store.SaveProject(QString(), &error);

    // Exactly one question is allowed. Its title, its file filter and the absence of a parent
    // window are checked as well.
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("save"));
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Сохранить проект"));
    QCOMPARE(prompt.calls[0].text, QStringLiteral("*.zes"));
    QVERIFY(!prompt.calls[0].parent);
    QCOMPARE(saved, !written.isEmpty());
    if (written.isEmpty()) {
        // Cancelling returns false just like a failure, and the empty reason is what tells the two
        // apart. A caller must check it before showing an error message.
        QVERIFY(error.reason.isEmpty());
        QVERIFY(store.filePath.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
    } else {
        // The remembered path must include the added extension, so that the next save goes to the
        // file that was really written.
        QCOMPARE(store.filePath, dir.filePath(written));
        QVERIFY(QFile::exists(dir.filePath(written)));
    }
}

// Provides a main function with a core application and no windows, which is enough because the
// prompts are answered by a script. The include after it is required because a class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
