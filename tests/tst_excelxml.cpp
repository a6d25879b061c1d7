// The Excel XML 2003 workbook: exact bytes, a file that namespace-aware
// readers and LibreOffice accept, sheet names spreadsheet programs take, texts
// that come back unchanged, and failures that leave an existing file alone.

#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "ProjectDump.h"
#include "TestFiles.h"
#include "TranslationImport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// Prefixes are free to vary in XML, so the readers below compare elements and attributes by these
// namespace names.
const QString kSpreadsheet = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
const QString kExcel = QStringLiteral("urn:schemas-microsoft-com:office:excel");
const QString kMarker = QStringLiteral("AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!");
// Stands in the target file before an export, so that a test can tell a replaced file from one
// left alone.
const QByteArray kOldContent("old content\n");

// why is filled whatever the outcome, but it matters to the caller just when the result is false.
bool LoadFixture(CDataStorage& store, const QString& name, QString* why)
{
    SFileError error;
    const bool loaded = store.OpenProject(TestData(QStringLiteral("export/%1.zes").arg(name)), &error);
    *why = error.ToText();
    return loaded;
}

// Decodes the literals as UTF-8 explicitly, since they hold Cyrillic and guillemets.
QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

// The worksheet name and the text of the first group row, read back.
struct SSheetNames
{
    QString sheet;
    QString firstGroupRow;
};

// Walks the workbook once and stops at the first merged cell that has text. Merging is what tells
// a group row from the marker, heading and string rows. A part that is not found stays an empty
// string.
SSheetNames ReadSheetNames(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&file);
    SSheetNames names;
    bool inGroupCell = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("Worksheet"))
            names.sheet = reader.attributes().value(kSpreadsheet, QStringLiteral("Name")).toString();
        // Set anew at every Cell, so the Data of an unmerged cell after a merged one is not taken
        // for a group name.
        if (reader.name() == QLatin1String("Cell"))
            inGroupCell = reader.attributes().hasAttribute(kSpreadsheet, QStringLiteral("MergeAcross"));
        if (inGroupCell && reader.name() == QLatin1String("Data")) {
            names.firstGroupRow = reader.readElementText();
            break;
        }
    }
    return names;
}

// RFC 4180 records as LibreOffice writes them: quoted fields may hold line breaks.
QVector<QStringList> ParseCsv(const QString& text)
{
    // One pass with a single state, inside or outside quotes. Commas and line feeds separate
    // fields and records outside quotes and are plain text inside them. A carriage return gets no
    // special treatment and would stay in its field.
    QVector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote. The extra step of i
            // skips its second half, which would otherwise close the field: "a ""b""" in the file
            // reads as a "b".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record.append(field);
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // A last record without a closing line feed is still kept, while text that ends in a line feed
    // adds no empty record.
    if (!field.isEmpty() || !record.isEmpty())
        records.append(record << field);
    return records;
}

// What every row of the worksheet must show, from the project itself.
QVector<QStringList> ExpectedCells(const CDataStorage& store)
{
    // The first two rows are fixed: the marker line alone, then the headings with one column per
    // language in the project's order.
    QVector<QStringList> rows{{kMarker}, QStringList{QStringLiteral("Key"), QStringLiteral("Comment")} + store.languages};
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        rows.append({group->name});
        for (const SElement* element : group->elements) {
            // Strings without an identifier have no row in the workbook, so they must not be
            // expected either.
            if (element->key.isEmpty())
                continue;
            QStringList row{element->key, element->comment};
            // A language without a text gives an empty cell and not a missing one, which keeps
            // later languages under their headings.
            for (const QString& code : store.languages)
                row.append(element->texts.value(code));
            rows.append(row);
        }
    });
    return rows;
}

// Puts the same text into the identifier, the comment and the English text, so one project tries
// all three places. The "k " in front keeps the identifier from being empty and from starting with
// the blanks or markup under test.
void BuildWithText(CDataStorage& store, const QString& text)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Root");
    AddString(store, store.rootGroup, QStringLiteral("k ") + text, text,
              {{QStringLiteral("en"), text}, {QStringLiteral("ru"), QStringLiteral("x")}});
}

} // namespace

class TestExcelXml : public QObject
{
    Q_OBJECT

private slots:
    void writesExactBytes_data();
    void writesExactBytes();
    void isNamespaceWellFormed_data();
    void isNamespaceWellFormed();
    void leavesTextForEveryListedLanguage_data();
    void leavesTextForEveryListedLanguage();
    void namesSheetAsSpreadsheetsAccept_data();
    void namesSheetAsSpreadsheetsAccept();
    void takesAnyLanguageCodeAsCellText();
    void textsComeBackThroughImport_data();
    void textsComeBackThroughImport();
    void refusesWhatXmlCannotCarry_data();
    void refusesWhatXmlCannotCarry();
    void largeWorkbookInOrder_data();
    void largeWorkbookInOrder();
    void unwritableTargetKeepsOldFile_data();
    void unwritableTargetKeepsOldFile();
    void opensInLibreOffice_data();
    void opensInLibreOffice();
};

// Each row names a pair of fixtures, the project and the workbook expected from it. Two other
// tests borrow these rows, so a project added here is tried by them as well.
void TestExcelXml::writesExactBytes_data()
{
    QTest::addColumn<QString>("project");
    QTest::newRow("no languages") << "zero";
    QTest::newRow("one language, awkward texts, sanitised sheet name") << "one";
    QTest::newRow("three languages, nested groups") << "three";
}

void TestExcelXml::writesExactBytes()
{
    QFETCH(QString, project);
    CDataStorage store;
    QString why;
    QVERIFY2(LoadFixture(store, project, &why), qPrintable(why));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xml"));
    // The export has to replace a file that is already there; old bytes left over would show up in
    // the comparison.
    WriteFileBytes(path, kOldContent);
    SFileError error;
    QVERIFY2(store.WriteExcelXML(path, &error), qPrintable(error.ToText()));
    const QString golden = TestData(QStringLiteral("export/%1.excel.xml").arg(project));
    QVERIFY2(SameBytes(ReadFileBytes(path), ReadFileBytes(golden), &why), qPrintable(why));
}

void TestExcelXml::isNamespaceWellFormed_data()
{
    writesExactBytes_data();
}

// Goes through every element and checks its resolved namespace, which a comparison of bytes or a
// parser blind to namespaces would not explain.
void TestExcelXml::isNamespaceWellFormed()
{
    QFETCH(QString, project);
    CDataStorage store;
    QString why;
    QVERIFY2(LoadFixture(store, project, &why), qPrintable(why));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("book.xml")));
    SFileError error;
    QVERIFY2(store.WriteExcelXML(file.fileName(), &error), qPrintable(error.ToText()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    reader.setNamespaceProcessing(true);
    // Counts how deep the reader is inside WorksheetOptions, with 0 meaning outside.
    int inOptions = 0;
    int prefixed = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // The condition covers the whole "name matches or already inside" part.
            // WorksheetOptions itself raises the depth to 1, a child raises it to 2, and each end
            // tag takes one off, so the count is back at 0 when the block closes.
            inOptions += reader.name() == QLatin1String("WorksheetOptions") || inOptions ? 1 : 0;
            QCOMPARE(reader.namespaceUri().toString(), inOptions ? kExcel : kSpreadsheet);
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                // An attribute without a prefix belongs to no namespace in XML, even where a
                // default namespace is declared, so each one has to carry ss itself.
                QCOMPARE(attribute.prefix().toString(), QStringLiteral("ss"));
                QCOMPARE(attribute.namespaceUri().toString(), kSpreadsheet);
                ++prefixed;
            }
        } else if (reader.isEndElement() && inOptions) {
            --inOptions;
        }
    }
    // The loop also ends when the parser meets an error, so reaching this line does not yet mean
    // that the whole file was read.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // Without a lower bound the attribute checks could pass simply because no attributes were
    // found.
    QVERIFY(prefixed > 10);
}

void TestExcelXml::leavesTextForEveryListedLanguage_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("written");
    QTest::newRow("written") << "book.xml" << true;
    QTest::newRow("not written") << "no/such/dir/book.xml" << false;
}

// A written workbook leaves every exported string with a text for every listed
// language, as the translator's file shows it; a failed export changes nothing.
void TestExcelXml::leavesTextForEveryListedLanguage()
{
    QFETCH(QString, target);
    QFETCH(bool, written);
    CDataStorage store;
    QString why;
    QVERIFY2(LoadFixture(store, QStringLiteral("three"), &why), qPrintable(why));
    // The description is taken before the export so that a failed one can be compared with the
    // untouched project.
    const QString before = DescribeProject(store);
    QTemporaryDir dir;
    QCOMPARE(store.WriteExcelXML(dir.filePath(target)), written);
    if (!written) {
        QCOMPARE(DescribeProject(store), before);
        return;
    }
    // Comparing lists minds the order, so the codes stand here in the order in which keys() has to
    // return them.
    const QStringList everyCode{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("ru")};
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : group->elements) {
            QStringList codes = element->texts.keys();
            // The project also holds a text in fr, which is outside the three codes checked here.
            // It is set aside for the comparison, and its survival is checked below.
            codes.removeAll(QStringLiteral("fr"));
            // A string without an identifier is not exported, so it gains no texts and keeps its
            // single en entry.
            if (element->key.isEmpty())
                QCOMPARE(codes, QStringList{QStringLiteral("en")});
            else
                QCOMPARE(codes, everyCode);
        }
    });
    // Filling the gaps must not touch texts that were there before, whether or not their language
    // is listed.
    QCOMPARE(store.allElements[1]->texts.value(QStringLiteral("fr")), QStringLiteral("Démarrer"));
    QCOMPARE(store.allElements[1]->texts.value(QStringLiteral("en")), QStringLiteral("Start"));
}

void TestExcelXml::namesSheetAsSpreadsheetsAccept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("plain") << "Игра" << "Игра";
    // Each of the seven forbidden characters becomes one underscore, so the length of the name
    // does not change.
    QTest::newRow("every forbidden character") << ":\\/?*[]" << "_______";
    QTest::newRow("forbidden among text") << "Игра: [бета] 1/2?" << "Игра_ _бета_ 1_2_";
    QTest::newRow("apostrophes around") << "''Game'" << "Game";
    QTest::newRow("apostrophe inside stays") << "Don't" << "Don't";
    // Once the outer apostrophes are gone nothing is left, and a sheet needs a name, so the same
    // default applies as for an empty one.
    QTest::newRow("only apostrophes") << "'''" << "Лист1";
    QTest::newRow("empty") << "" << "Лист1";
    QTest::newRow("31 characters") << QString(31, QLatin1Char('a')) << QString(31, QLatin1Char('a'));
    QTest::newRow("40 characters") << QString(40, QChar(0x44F)) << QString(31, QChar(0x44F));
    // The limit of 31 counts UTF-16 units, of which the emoji takes two: 29 + 2 = 31 still fits.
    QTest::newRow("pair that fits") << QString(29, QLatin1Char('a')) + emoji
                                    << QString(29, QLatin1Char('a')) + emoji;
    // The pair would fill units 31 and 32. Cutting after 31 would leave half a character, so the
    // whole pair goes and 30 letters remain.
    QTest::newRow("cut inside a pair") << QString(30, QLatin1Char('a')) + emoji + QStringLiteral("b")
                                       << QString(30, QLatin1Char('a'));
    // Cutting to 31 units puts the apostrophe last, where it is not allowed. It has to be removed
    // after the cut; trimming beforehand would miss it.
    QTest::newRow("apostrophe at the cut") << QString(30, QLatin1Char('a')) + QStringLiteral("'bc")
                                           << QString(30, QLatin1Char('a'));
    // An XML parser turns a raw line feed in an attribute into a space, so this row passes only if
    // the line feed is written as a character reference.
    QTest::newRow("line feed") << "a\nb" << "a\nb";
}

void TestExcelXml::namesSheetAsSpreadsheetsAccept()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    CDataStorage store;
    store.CreateDefaultProject();
    store.rootGroup->name = name;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xml"));
    SFileError error;
    QVERIFY2(store.WriteExcelXML(path, &error), qPrintable(error.ToText()));
    const SSheetNames names = ReadSheetNames(path);
    QCOMPARE(names.sheet, sheet);
    // The adjusted name is for the sheet alone; the group row still carries the group's name
    // unchanged.
    QCOMPARE(names.firstGroupRow, name);
}

// Codes that could not serve as XML names, or that look like a heading, must do no harm, because
// they are written as cell text and not as element or attribute names.
void TestExcelXml::takesAnyLanguageCodeAsCellText()
{
    CDataStorage store;
    store.CreateDefaultProject();
    store.languages = QStringList{QStringLiteral("en us"), QStringLiteral("key"), QStringLiteral("a<b")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xml"));
    SFileError error;
    QVERIFY2(store.WriteExcelXML(path, &error), qPrintable(error.ToText()));
    // The raw bytes are searched because a parser would turn &lt; back into < and hide whether it
    // was escaped.
    const QByteArray bytes = ReadFileBytes(path);
    QVERIFY(bytes.contains("<Data ss:Type=\"String\">en us</Data>"));
    QVERIFY(bytes.contains("<Data ss:Type=\"String\">key</Data>"));
    QVERIFY(bytes.contains("<Data ss:Type=\"String\">a&lt;b</Data>"));
}

void TestExcelXml::textsComeBackThroughImport_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("line feed") << QStringLiteral("line 1\nline 2\n");
    // XML parsers read a raw carriage return as a line feed, so this text and the next come back
    // unchanged only if the export writes it as a reference.
    QTest::newRow("carriage return") << QStringLiteral("a\rb");
    QTest::newRow("crlf") << QStringLiteral("a\r\nb");
    QTest::newRow("tab") << QStringLiteral("a\tb\t");
    QTest::newRow("markup") << QStringLiteral("<b>\"x\" & 'y'</b> ]]>");
    // These are characters the user typed and not references. Their ampersands have to be escaped,
    // or "&#10;" would come back as a line feed.
    QTest::newRow("typed references") << QStringLiteral("&#xa; &#10; &amp;");
    QTest::newRow("six equals") << QStringLiteral("a======b");
    QTest::newRow("astral") << QString::fromUcs4(U"\U0001F600 \U00020000");
    QTest::newRow("blanks") << QStringLiteral("  two  ");
}

void TestExcelXml::textsComeBackThroughImport()
{
    QFETCH(QString, text);
    CDataStorage store;
    BuildWithText(store, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xml"));
    SFileError error;
    QVERIFY2(store.WriteExcelXML(path, &error), qPrintable(error.ToText()));

    CTranslationReader reader;
    QVERIFY2(reader.Load(path, Format("excel"), &error), qPrintable(error.ToText()));
    // The map is keyed by std::string, so the identifier is converted to UTF-8 in the same way
    // before it is looked up.
    const std::string key = (QStringLiteral("k ") + text).toStdString();
    const TranslationMap en = reader.Assemble(QStringLiteral("en"));
    // Exactly one entry also shows that the marker and heading rows were not taken for strings.
    QCOMPARE(int(en.size()), 1);
    QCOMPARE(int(en.count(key)), 1);
    QCOMPARE(en.at(key), text);
}

// place says which part of the project gets the bad character, and every fragment in named has to
// appear in the reason, so that the user can find the spot.
void TestExcelXml::refusesWhatXmlCannotCarry_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("text") << "text" << Names({"«menu_start»", "«Игра / Меню»", "«ru»", "U+0001"});
    QTest::newRow("identifier") << "key" << Names({"«Игра / Меню»", "«key»", "U+0001"});
    QTest::newRow("comment") << "comment" << Names({"«menu_start»", "«comment»", "U+0001"});
    // The hex escape ends before the Cyrillic letter, because that is not a hex digit, so the
    // literal holds the single character U+0001 between the two halves.
    QTest::newRow("group name") << "group" << Names({"группы «Игра / Ме\x01ню»", "U+0001"});
    QTest::newRow("sheet name") << "root" << Names({"группы «Иг\x01ра»", "U+0001"});
    QTest::newRow("language code") << "code" << Names({"«ru\x01»", "U+0001"});
}

void TestExcelXml::refusesWhatXmlCannotCarry()
{
    QFETCH(QString, place);
    QFETCH(QStringList, named);
    const QString bad = QStringLiteral("\x01");
    // Inserts the bad character after the first two characters, and only in the part that place
    // names, so each row has one cause of failure. "Меню" becomes "Ме\x01ню", and "ru" becomes
    // "ru\x01".
    auto spoilt = [&](const char* where, const QString& text) {
        return place == QLatin1String(where) ? text.left(2) + bad + text.mid(2) : text;
    };
    CDataStorage store;
    store.languages = QStringList{spoilt("code", QStringLiteral("ru"))};
    store.rootGroup = new SGroup;
    store.rootGroup->name = spoilt("root", QStringLiteral("Игра"));
    SGroup* menu = AddGroup(store.rootGroup, spoilt("group", QStringLiteral("Меню")));
    AddString(store, store.rootGroup, QStringLiteral("title"), QString(), {{QStringLiteral("ru"), QStringLiteral("Игра")}});
    AddString(store, menu, spoilt("key", QStringLiteral("menu_start")),
              spoilt("comment", QStringLiteral("Меню")),
              {{QStringLiteral("ru"), spoilt("text", QStringLiteral("Начать"))}});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xml"));
    WriteFileBytes(path, kOldContent);
    SFileError error;
    QVERIFY(!store.WriteExcelXML(path, &error));
    QCOMPARE(error.file, path);
    for (const QString& name : named)
        QVERIFY2(error.reason.contains(name), qPrintable(error.reason + QStringLiteral(" lacks ") + name));
    // The refusal must come before the old file is replaced.
    QCOMPARE(ReadFileBytes(path), kOldContent);
    // Hidden files are listed too, so a temporary file left beside the target would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.xml")});
}

// Rows are written in blocks built side by side: many blocks must come out in
// order, and a refused character deep in a later block must name its string
// and leave the old file.
void TestExcelXml::largeWorkbookInOrder_data()
{
    // spoilt is the number of the string that gets the bad character; -1 matches no string, so
    // everything is written.
    QTest::addColumn<int>("spoilt");
    QTest::newRow("all written") << -1;
    QTest::newRow("refused in a late block") << 9000;
}

void TestExcelXml::largeWorkbookInOrder()
{
    QFETCH(int, spoilt);
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Root");
    SGroup* group = store.rootGroup;
    for (int i = 0; i < 10000; ++i) {
        // Opens a new group at 0, 700, 1400 and so on up to 9800, fifteen in all, so the rows of
        // strings are broken up by group rows. The very first string already opens one, which
        // leaves the root without strings of its own.
        if (i % 700 == 0)
            group = AddGroup(store.rootGroup, QStringLiteral("G%1").arg(i));
        const QString text = i == spoilt ? QStringLiteral("bad\x01") : QStringLiteral("t%1").arg(i);
        AddString(store, group, QStringLiteral("k%1").arg(i), QString(), {{QStringLiteral("en"), text}});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xml"));
    WriteFileBytes(path, kOldContent);
    SFileError error;
    const bool written = store.WriteExcelXML(path, &error);
    QCOMPARE(written, spoilt < 0);
    if (!written) {
        // The message has to name k9000 itself, although the rows before it were fine.
        QVERIFY2(error.reason.contains(QStringLiteral("k%1").arg(spoilt)), qPrintable(error.reason));
        QVERIFY2(error.reason.contains(QLatin1String("U+0001")), qPrintable(error.reason));
        QCOMPARE(ReadFileBytes(path), kOldContent);
        return;
    }
    CTranslationReader reader;
    QVERIFY(reader.Load(path, Format("excel"), &error));
    const TranslationMap translation = reader.Assemble(QStringLiteral("en"));
    // The identifiers are all different, so a full count means that no row was lost or written
    // over another.
    QCOMPARE(int(translation.size()), 10000);
    const QByteArray bytes = ReadFileBytes(path);
    int last = -1;
    for (int i = 0; i < 10000; i += 997) {
        // The brackets around the identifier keep k997 from being found inside k9970. A missing
        // identifier gives -1, which is not greater than last even in the first round, so it fails
        // the check as well.
        const int at = bytes.indexOf(QStringLiteral(">k%1<").arg(i).toUtf8());
        QVERIFY2(at > last, qPrintable(QStringLiteral("k%1 out of order").arg(i)));
        last = at;
        QCOMPARE(translation.at(QStringLiteral("k%1").arg(i).toStdString()), QStringLiteral("t%1").arg(i));
    }
}

void TestExcelXml::unwritableTargetKeepsOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing directory") << "no/such/dir/book.xml" << false << QStringLiteral("нет такого файла или папки");
    // File systems commonly allow 255 units in a name, so 256 makes creating the file fail for
    // another reason than a missing folder does.
    QTest::newRow("name longer than the system allows") << QString(256, QLatin1Char('b')) << false
                                                         << QStringLiteral("слишком длинное имя файла");
}

void TestExcelXml::unwritableTargetKeepsOldFile()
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
    QVERIFY(!store.WriteExcelXML(path, &error));
    QCOMPARE(error.file, path);
    QVERIFY2(error.reason.contains(reason), qPrintable(error.reason));
    QCOMPARE(ReadFileBytes(path), oldFile ? kOldContent : QByteArray());
    // Looks at existence separately, because an empty file left behind would read as the same
    // empty bytes as no file.
    QCOMPARE(QFileInfo::exists(path), oldFile);
}

void TestExcelXml::opensInLibreOffice_data()
{
    writesExactBytes_data();
}

// Converted without naming the input filter, so that LibreOffice has to
// recognise the file as a spreadsheet by itself, as when a translator opens it.
void TestExcelXml::opensInLibreOffice()
{
    QFETCH(QString, project);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The program is an optional outside tool, so its absence skips the test instead of failing
    // it.
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    CDataStorage store;
    QString why;
    QVERIFY2(LoadFixture(store, project, &why), qPrintable(why));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xml"));
    SFileError error;
    QVERIFY2(store.WriteExcelXML(path, &error), qPrintable(error.ToText()));

    QProcess convert;
    convert.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A profile of its own, given as a file URL inside the temporary folder, keeps the run apart
    // from the user's settings and from a LibreOffice that is already open.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    // 44 and 34 are the character codes of the comma and the double quote, the separator and the
    // quote that ParseCsv understands.
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                            QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                            QStringLiteral("--outdir"), dir.path(), path});
    QVERIFY2(convert.waitForFinished(180000), "soffice did not finish in three minutes");
    QCOMPARE(convert.exitCode(), 0);
    // The converter names its result after the input file, so book.xml gives book.csv in the
    // output folder.
    const QVector<QStringList> cells =
        ParseCsv(QString::fromUtf8(ReadFileBytes(dir.filePath(QStringLiteral("book.csv")))));

    const QVector<QStringList> expected = ExpectedCells(store);
    QCOMPARE(cells.size(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        QStringList got = cells[row];
        // In CSV a short row is filled up with empty fields to the width of the sheet. With three
        // languages that width is five, so a group row arrives as its name and four empty fields.
        // Trimming stops at the expected size, which keeps empty cells that belong to the row.
        while (got.size() > expected[row].size() && got.last().isEmpty())
            got.removeLast();
        QCOMPARE(got, expected[row]);
    }
}

// Nothing here needs widgets, so the program gets a QCoreApplication and runs without a display.
QTEST_GUILESS_MAIN(TestExcelXml)
#include "tst_excelxml.moc"
