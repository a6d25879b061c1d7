// .xlsx out and back, with real spreadsheet programs on the other side:
// openpyxl and LibreOffice read every cell of our workbook as written,
// workbooks that openpyxl and LibreOffice write import correctly, and hostile
// archives are refused with their reason.

#include "ArchiveParts.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ProjectDump.h"
#include "TestFiles.h"
#include "TranslationImport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <zip.h>
#include <zlib.h>

namespace {

// Allocates the root group and stores it in the project; the returned pointer is that same object,
// not a copy. Whatever rootGroup held before is overwritten, so callers pass a fresh store.
SGroup* NewRoot(CDataStorage& store, const QString& name)
{
    store.rootGroup = new SGroup;
    store.rootGroup->name = name;
    return store.rootGroup;
}

// Texts that a spreadsheet program would turn into something else unless
// every cell is a string, and texts with characters that need escaping.
void BuildAwkwardProject(CDataStorage& store)
{
    // The order of languages fixes the columns: en lands in column C and ru in column D, after Key
    // and Comment. AwkwardCells and the cell addresses in the tests rely on it.
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    // The colon and the brackets may not stand in an Excel sheet name, so the sheet title has to
    // differ from the group row, which keeps the name as it is.
    SGroup* root = NewRoot(store, QStringLiteral("Игра: [главное]"));
    // Read as numbers, "007" would lose its zeros and "1e5" would become 100000. The resave test
    // later edits this "1e5" and finds the string as allElements[0], so it has to stay the first
    // one added.
    AddString(store, root, QStringLiteral("NUMBER"), QStringLiteral("007"),
              {{QStringLiteral("en"), QStringLiteral("007")}, {QStringLiteral("ru"), QStringLiteral("1e5")}});
    AddString(store, root, QStringLiteral("FORMULA"), QString(),
              {{QStringLiteral("en"), QStringLiteral("=1+1")}, {QStringLiteral("ru"), QStringLiteral("TRUE")}});
    SGroup* menu = AddGroup(root, QStringLiteral("Меню"));
    // Line breaks stand in the comment and in the en text only, which is why B7 and C7 are the
    // cells expected to wrap and D7 is not.
    AddString(store, menu, QStringLiteral("LINES"), QStringLiteral("two\nlines"),
              {{QStringLiteral("en"), QStringLiteral("Start\ngame")}, {QStringLiteral("ru"), QStringLiteral("1/2")}});
    // Leading and trailing spaces get lost in XML unless the writer marks them to be preserved;
    // the tab checks white space inside a text.
    AddString(store, menu, QStringLiteral("SPACES"), QString(),
              {{QStringLiteral("en"), QStringLiteral("  two  ")}, {QStringLiteral("ru"), QStringLiteral("tab\there")}});
    // "_x0041_" has the form of the workbook format's own escape for the letter A, so it survives
    // only if the export escapes its underscore. The emoji needs two UTF-16 units.
    AddString(store, menu, QStringLiteral("ESCAPES"), QStringLiteral("<&>\"'"),
              {{QStringLiteral("en"), QStringLiteral("_x0041_ stays")}, {QStringLiteral("ru"), QStringLiteral("😀 ё")}});
    // No en text: the cell in column C must stay empty while the ru text still stands in column D.
    AddString(store, menu, QStringLiteral("EMPTY"), QString(), {{QStringLiteral("ru"), QStringLiteral("только ru")}});
}

// The cells of the workbook of BuildAwkwardProject, row by row, as written.
QList<QStringList> AwkwardCells()
{
    // Indexes here are one less than the sheet's row numbers: element 8 is ESCAPES in row 9. Group
    // rows list a single cell, because Dump drops the blank cells that a reader adds up to the
    // table's width.
    return {
        {QStringLiteral("AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!")},
        {QStringLiteral("Key"), QStringLiteral("Comment"), QStringLiteral("en"), QStringLiteral("ru")},
        {QStringLiteral("Игра: [главное]")},
        {QStringLiteral("NUMBER"), QStringLiteral("007"), QStringLiteral("007"), QStringLiteral("1e5")},
        {QStringLiteral("FORMULA"), QString(), QStringLiteral("=1+1"), QStringLiteral("TRUE")},
        {QStringLiteral("Меню")},
        {QStringLiteral("LINES"), QStringLiteral("two\nlines"), QStringLiteral("Start\ngame"), QStringLiteral("1/2")},
        {QStringLiteral("SPACES"), QString(), QStringLiteral("  two  "), QStringLiteral("tab\there")},
        {QStringLiteral("ESCAPES"), QStringLiteral("<&>\"'"), QStringLiteral("_x0041_ stays"), QStringLiteral("😀 ё")},
        {QStringLiteral("EMPTY"), QString(), QString(), QStringLiteral("только ru")},
    };
}

// Turns rows into text with one line per row. JSON escapes a line break inside a cell, so a row
// never spills over to a second line and a difference points at one row.
QString Dump(const QList<QStringList>& rows)
{
    QStringList lines;
    // Each row is taken by value because its trailing blanks are cut off here, while the caller's
    // list has to stay as it was.
    for (QStringList row : rows) {
        // Only blanks at the end go: a group row read as four cells shrinks to its name, but EMPTY
        // keeps the two blanks before its ru text, so a text in the wrong column still shows.
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        lines << QString::fromLatin1(QJsonDocument(QJsonArray::fromStringList(row)).toJson(QJsonDocument::Compact));
    }
    return lines.join(QLatin1Char('\n'));
}

// A Python 3 that has openpyxl: the one on PATH, or Debian's.
QString PythonWithOpenpyxl()
{
    // findExecutable gives an empty string when python3 is not on PATH. The second candidate
    // covers a python3 on PATH that lacks openpyxl while the system's own has it.
    for (const QString& python : {QStandardPaths::findExecutable(QStringLiteral("python3")),
                                  QStringLiteral("/usr/bin/python3")}) {
        if (python.isEmpty() || !QFile::exists(python))
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        // The import itself is the test. The exit status is asked before the exit code because the
        // code means nothing after a crash; an interpreter that does not start or hangs for a
        // minute fails at waitForFinished.
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    // An empty result makes the calling tests skip instead of fail.
    return QString();
}

// Runs a Python script with arguments; its standard output, or a failure.
bool RunPython(const QString& python, const QString& script, const QStringList& arguments, QByteArray* out)
{
    // With -c the script's own arguments begin at sys.argv[1]. On failure the output buffer
    // receives the standard error instead, so a caller can hand it to QVERIFY2 as the message.
    QProcess process;
    process.start(python, QStringList{QStringLiteral("-c"), script} + arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        *out = process.readAllStandardError();
        return false;
    }
    *out = process.readAllStandardOutput();
    return true;
}

// Converts one file into outDir, where LibreOffice names the result after the input's base name.
// True means only that the program ended in time: the exit code is not looked at, so a caller has
// to check that the output file is there and show `why` if it is not.
bool RunSoffice(const QString& soffice, const QString& profile, const QString& to, const QString& outDir,
                const QString& file, QString* why)
{
    QProcess convert;
    // A profile directory of its own, given as a URL, keeps the run apart from the user's settings
    // and from a LibreOffice that is already open.
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), to,
                            QStringLiteral("--outdir"), outDir, file});
    if (!convert.waitForFinished(180000)) {
        *why = QStringLiteral("soffice did not finish in three minutes");
        return false;
    }
    *why = QString::fromUtf8(convert.readAllStandardError());
    return true;
}

// Rows of fields of a CSV file as LibreOffice writes it (RFC 4180).
QList<QStringList> CsvRows(const QByteArray& bytes)
{
    // Starts with one empty row so that rows.last() is valid from the first character on.
    QList<QStringList> rows{QStringList()};
    QString field;
    bool quoted = false;
    const QString text = QString::fromUtf8(bytes);
    // A field is stored at a comma or a line feed outside quotes, so the text has to end with a
    // line feed for its last field to count. For example, a,"x""y" and a line feed give the fields
    // a and x"y.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote; ++i takes the second of
            // the pair, which would otherwise close the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            rows.last() << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            // Reached only outside quotes: the line feed within "Start\ngame" is taken by the
            // quoted branch above and stays part of its field.
            rows.last() << field;
            field.clear();
            rows << QStringList();
        } else {
            field += c;
        }
    }
    // The line feed that ends the last line has already opened another row; it is dropped here, or
    // the comparison would see one row too many.
    if (rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

// "KEY=text" per line, in identifier order, for one language of a file.
QString Texts(const CTranslationReader& reader, const QString& code)
{
    // A text with a line break runs over two lines of the result, as in "spaced=a" followed by
    // "b". An identifier without a text in this language gives no line, so a missing line is how
    // the tests see a text left out.
    QStringList lines;
    for (const auto& entry : reader.Assemble(code))
        lines << QString::fromStdString(entry.first) + QLatin1Char('=') + entry.second;
    return lines.join(QLatin1Char('\n'));
}

// The texts of one language the file gives but the import leaves out, one "place: reason" a line.
QString Skipped(const CTranslationReader& reader, const QString& code)
{
    QStringList lines;
    for (const SFileError& text : reader.SkippedTexts(code))
        lines << text.reason;
    return lines.join(QLatin1Char('\n'));
}

// One entry of an archive to be written. The list order is the order in the archive, and two parts
// may bear the same name, which the tests of doubled entries need.
struct SZipPart
{
    QString name;
    QByteArray content;
    bool encrypted = false;
    bool stored = false; // not compressed, so that a changed byte stays a changed byte
};

// Writes a zip archive of the parts with minizip.
bool WriteZip(const QString& path, const QList<SZipPart>& parts)
{
    // APPEND_STATUS_CREATE starts a new archive over an existing file, so one path can serve
    // several data rows.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (const SZipPart& part : parts) {
        zip_fileinfo info = {};
        // The checksum is computed beforehand because zip's password encryption puts a part of it
        // in front of the encrypted data; for an entry without a password minizip works it out by
        // itself.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(part.content.constData()), uInt(part.content.size()));
        // Method 0 with level 0 stores the bytes as they are. The negative window size asks for
        // raw deflate without a zlib header, which is what a zip entry holds.
        if (zipOpenNewFileInZip3_64(zip, part.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    part.stored ? 0 : Z_DEFLATED, part.stored ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                    -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    part.encrypted ? "secret" : nullptr, crc, 1) != ZIP_OK
            || zipWriteInFileInZip(zip, part.content.constData(), unsigned(part.content.size())) != ZIP_OK
            || zipCloseFileInZip(zip) != ZIP_OK) {
            // The handle is closed on failure too, since zipClose is what frees it.
            zipClose(zip, nullptr);
            return false;
        }
    }
    // Closing writes the central directory, without which the file is no readable archive, so its
    // result decides as well.
    return zipClose(zip, nullptr) == ZIP_OK;
}

// The namespace of the workbook, sheet and shared-string elements. It is a name that readers
// compare, not an address that is fetched.
const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// The namespace of the r:id attribute by which a sheet entry in the workbook points to its
// relationship.
const QByteArray kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A small workbook by hand: one sheet "Игра", shared strings, and `cells`
// as the rows of its sheet data after the marker and header rows.
QList<SZipPart> HandMadeWorkbook(const QByteArray& rows, const QByteArray& sheetTarget = "worksheets/sheet1.xml")
{
    // A prefix with a closing slash: the kind of relationship, such as "worksheet", is appended to
    // it below.
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The order matters to callers: element 1 is the package's relationships and the last element
    // is the sheet. The shared strings are numbered from 0: Key, Comment, en, title, Game.
    // sheetTarget is relative to xl/ and changes only the reference, not the name of the sheet's
    // part.
    return {
        {QStringLiteral("[Content_Types].xml"),
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("_rels/.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + type + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelationships + "\"><sheets>"
         "<sheet name=\"Игра\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + type + "worksheet\" Target=\"" + sheetTarget + "\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + type + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "</Relationships>"},
        {QStringLiteral("xl/sharedStrings.xml"),
         "<sst xmlns=\"" + kMain + "\"><si><t>Key</t></si><si><t>Comment</t></si><si><t>en</t></si>"
         "<si><t>title</t></si><si><t>Game</t></si></sst>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"" + kMain + "\"><sheetData>"
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>marker</t></is></c></row>"
         "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"C2\" t=\"s\"><v>2</v></c></row>"
         + rows + "</sheetData></worksheet>"},
    };
}

// Identifier "title" (shared string 3) with the en text "Game" (shared string 4). There is no cell
// B3, so a reader has to place C3 by its reference and not by counting cells.
const QByteArray kTitleRow = "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"C3\" t=\"s\"><v>4</v></c></row>";

// Works on its own copy of the list, so one valid workbook can serve as the base of many broken
// ones. A name that matches no part leaves the list unchanged without a word.
QList<SZipPart> Replaced(QList<SZipPart> parts, const QString& name, const QByteArray& content)
{
    for (SZipPart& part : parts)
        if (part.name == name)
            part.content = content;
    return parts;
}

} // namespace

// Qt Test runs the private slots in the order declared and runs a slot once for each row that its
// _data slot adds. The functions share one temporary directory, which is removed with the object,
// so each picks file names that do not clash with another's.
class TestXlsx : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Writes the project through the .xlsx format and returns the path. A failed write only prints
    // a warning; the test then fails when it reads the file. The const_cast is there because the
    // format's write function takes a store that is not const.
    QString Export(const CDataStorage& store, const QString& name)
    {
        const QString path = dir.filePath(name);
        SFileError error;
        if (!Format("xlsx").write(const_cast<CDataStorage&>(store), path, QString(), &error))
            qWarning("%s", qPrintable(error.ToText()));
        return path;
    }

private slots:
    void openpyxlFindsEveryCell();
    void libreOfficeShowsEveryCell();
    void libreOfficeResaveBringsBackTheEdit();
    void openpyxlWorkbooksImport_data();
    void openpyxlWorkbooksImport();
    void libreOfficeCellsThatAreNotTexts();
    void handMadeRows_data();
    void handMadeRows();
    void notesSheetBeforeTheStrings();
    void whichSheetIsRead_data();
    void whichSheetIsRead();
    void hostileArchives_data();
    void hostileArchives();
    void exportRefusals_data();
    void exportRefusals();
};

// openpyxl finds every cell as a string, the header rows frozen, line breaks
// wrapped, group rows styled and merged across the table, and the sheet
// named by the rule Excel imposes.
void TestXlsx::openpyxlFindsEveryCell()
{
    const QString python = PythonWithOpenpyxl();
    if (python.isEmpty())
        QSKIP("python3-openpyxl is not installed");
    CDataStorage store;
    BuildAwkwardProject(store);
    const QString path = Export(store, QStringLiteral("openpyxl.xlsx"));
    // The script prints one JSON object. Blank cells become '' to match AwkwardCells, and they are
    // left out of the list of types so that they do not add one of their own. Group rows are
    // picked out by their fill colour.
    const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "rows = [[c.value if c.value is not None else '' for c in r] for r in ws.iter_rows()]\n"
        "types = sorted({c.data_type for r in ws.iter_rows() for c in r if c.value is not None})\n"
        "wrapped = [c.coordinate for r in ws.iter_rows() for c in r if c.alignment.wrap_text]\n"
        "merged = sorted(str(r) for r in ws.merged_cells.ranges)\n"
        "grouped = [c.coordinate for r in ws.iter_rows() for c in r if c.fill.fgColor.rgb == 'FF8DB4E3']\n"
        "print(json.dumps({'title': ws.title, 'freeze': ws.freeze_panes, 'rows': rows, 'types': types,\n"
        "                  'wrapped': wrapped, 'merged': merged, 'grouped': grouped}))\n");
    QByteArray out;
    QVERIFY2(RunPython(python, script, {path}, &out), out.constData());
    const QJsonObject seen = QJsonDocument::fromJson(out).object();
    // The colon and the two brackets each became an underscore, while the space between them
    // stayed.
    QCOMPARE(seen.value(QStringLiteral("title")).toString(), QStringLiteral("Игра_ _главное_"));
    // Freezing at A3 keeps rows 1 and 2, the marker and the header, in view.
    QCOMPARE(seen.value(QStringLiteral("freeze")).toString(), QStringLiteral("A3"));
    // A single type "s" over the whole sheet shows that neither "=1+1" became a formula, nor
    // "TRUE" a boolean, nor "007" a number.
    QCOMPARE(seen.value(QStringLiteral("types")).toArray(), QJsonArray{QStringLiteral("s")});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(seen.value(QStringLiteral("wrapped")).toArray(),
             (QJsonArray{QStringLiteral("B7"), QStringLiteral("C7")}));
    // The group rows are 3 and 6, and the table has the four columns A to D.
    QCOMPARE(seen.value(QStringLiteral("merged")).toArray(), (QJsonArray{QStringLiteral("A3:D3"), QStringLiteral("A6:D6")}));
    QCOMPARE(seen.value(QStringLiteral("grouped")).toArray(), (QJsonArray{QStringLiteral("A3"), QStringLiteral("A6")}));
    QList<QStringList> rows;
    // Brings the JSON back into the shape of AwkwardCells so that Dump can treat both sides alike.
    for (const QJsonValue row : seen.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    // openpyxl leaves the "_xHHHH_" escapes undecoded that Excel and
    // LibreOffice decode: it shows the escape that keeps "_x0041_" a text.
    QList<QStringList> expected = AwkwardCells();
    // Row 9, cell C9. "_x005F_" is the escape for the underscore itself, so "_x005F_x0041_"
    // decodes to the plain text "_x0041_".
    expected[8][2] = QStringLiteral("_x005F_x0041_ stays");
    QVERIFY2(Dump(rows) == Dump(expected), qPrintable(DiffExcerpt(Dump(rows).toUtf8(), Dump(expected).toUtf8())));
}

// LibreOffice opens our workbook and shows every cell as written.
void TestXlsx::libreOfficeShowsEveryCell()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    CDataStorage store;
    BuildAwkwardProject(store);
    const QString path = Export(store, QStringLiteral("shown.xlsx"));
    QString why;
    // 44 and 34 are the character codes of the comma and the double quote, and 76 selects UTF-8:
    // just the form that CsvRows parses.
    QVERIFY2(RunSoffice(soffice, dir.filePath(QStringLiteral("profile")),
                        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), dir.filePath(QStringLiteral("shown")),
                        path, &why),
             qPrintable(why));
    const QByteArray csv = ReadFileBytes(dir.filePath(QStringLiteral("shown/shown.csv")));
    // A conversion that wrote nothing shows up here, with what LibreOffice printed as the message.
    QVERIFY2(!csv.isEmpty(), qPrintable(why));
    QVERIFY2(Dump(CsvRows(csv)) == Dump(AwkwardCells()),
             qPrintable(DiffExcerpt(Dump(CsvRows(csv)).toUtf8(), Dump(AwkwardCells()).toUtf8())));
}

// A translator's edit saved by LibreOffice: the workbook goes through
// LibreOffice's own document format, where a text is changed and a cell
// cleared, and back to .xlsx; the import brings the changed text and changes
// nothing else (a cleared cell gives no text, and a CR LF that LibreOffice
// turned into LF is its damage, not an edit).
void TestXlsx::libreOfficeResaveBringsBackTheEdit()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    // Builds the same project twice, once to import into and once as the expected result. The
    // added string carries a CR LF and a lone CR, line ends that do not survive the trip through
    // LibreOffice.
    const auto build = [](CDataStorage& project) {
        BuildAwkwardProject(project);
        AddString(project, project.rootGroup, QStringLiteral("WINDOWS"), QString(),
                  {{QStringLiteral("en"), QStringLiteral("CR LF\r\nand a lone\rCR")},
                   {QStringLiteral("ru"), QStringLiteral("строка\r\nвторая")}});
    };
    CDataStorage store;
    build(store);
    const QString path = Export(store, QStringLiteral("resave.xlsx"));
    const QString profile = dir.filePath(QStringLiteral("profile"));
    const QString flat = dir.filePath(QStringLiteral("flat"));
    QString why;
    // The flat format is a single uncompressed XML file, so the edit can be made by replacing
    // bytes.
    QVERIFY2(RunSoffice(soffice, profile, QStringLiteral("fods"), flat, path, &why), qPrintable(why));
    const QString fods = flat + QStringLiteral("/resave.fods");
    QByteArray document = ReadFileBytes(fods);
    // Exactly one match each makes sure that the replacements below hit one cell and no other.
    // Finding "1e5" also shows that LibreOffice kept it as a text and not as 100000.
    QCOMPARE(document.count("<text:p>1e5</text:p>"), 1);
    QCOMPARE(document.count("<text:p>только ru</text:p>"), 1);
    document.replace("<text:p>1e5</text:p>", "<text:p>100000 раз</text:p>");
    // Removes the paragraph of the EMPTY string's ru text, which leaves the cell blank.
    document.replace("<text:p>только ru</text:p>", "");
    WriteFileBytes(fods, document);
    // The second conversion names its filter so that the result is .xlsx in the Excel 2007 form.
    // It goes to a directory of its own, apart from the exported workbook of the same name.
    QVERIFY2(RunSoffice(soffice, profile, QStringLiteral("xlsx:Calc MS Excel 2007 XML"),
                        dir.filePath(QStringLiteral("back")), fods, &why),
             qPrintable(why));
    const QString back = dir.filePath(QStringLiteral("back/resave.xlsx"));
    QVERIFY2(QFile::exists(back), qPrintable(why));

    CDataStorage expected;
    build(expected);
    // The only difference expected. The ru text of EMPTY is left in place although its cell was
    // cleared, because an empty cell must not delete a text.
    expected.allElements[0]->texts[QStringLiteral("ru")] = QStringLiteral("100000 раз");
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(back, Format("xlsx"), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), store.languages);
    // Asked before anything is imported, since afterwards the project would already hold the new
    // text. One change in ru means that the cleared cell and the altered line ends are not
    // counted.
    QCOMPARE(reader.Summarize(store, QStringLiteral("ru")).changed, 1);
    QCOMPARE(reader.Summarize(store, QStringLiteral("en")).changed, 0);
    // en is imported as well, although nothing was edited in it: its CR LF and lone CR must come
    // out unharmed in the final comparison.
    for (const QString& code : store.languages) {
        TranslationMap translation = reader.Assemble(code);
        store.FillTranslateFromExcel(code, translation, reader.DamageRule());
    }
    QCOMPARE(DescribeProject(store), DescribeProject(expected));
}

void TestXlsx::openpyxlWorkbooksImport_data()
{
    // The value is used twice: as the script's mode and as the name of the workbook, so the two
    // runs do not share a file.
    QTest::addColumn<QString>("strings");
    QTest::newRow("inline strings, as openpyxl writes them") << QStringLiteral("inline");
    QTest::newRow("shared strings, as Excel writes them") << QStringLiteral("shared");
}

// Workbooks as openpyxl writes them (inline strings), and the same sheet
// rewritten with shared strings as Excel keeps them: numbers, formulas'
// values, white space, skipped cells, rich text and phonetic runs come in as
// shown; booleans, dates, times and error values are no translator's texts:
// left out, each named by its cell.
void TestXlsx::openpyxlWorkbooksImport()
{
    QFETCH(QString, strings);
    const QString python = PythonWithOpenpyxl();
    if (python.isEmpty())
        QSKIP("python3-openpyxl is not installed");
    // Rows 1 to 7 are appended, and from row 9 on cells are set singly, so row 8 is missing. The
    // saved archive is then reopened and its sheet edited: RICHTEXT becomes two runs with a
    // phonetic run, FORMULA a formula with the stored value xy. In shared mode each inline string
    // moves to a table, its index being its position there, and the new part is registered in the
    // relationships and content types. A doubled backslash reaches Python as its own \n.
    const QString script = QStringLiteral(
        "import datetime, re, sys, zipfile, openpyxl\n"
        "path, mode = sys.argv[1], sys.argv[2]\n"
        "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Игра'\n"
        "ws.append(['AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!'])\n"
        "ws.append(['Key', 'Comment', 'en', 'ru'])\n"
        "ws.append(['Игра'])\n"
        "ws.append(['title', 'Название', 'Game', 'Игра'])\n"
        "ws.append(['number', None, 7, 0.5])\n"
        "ws.append(['bool', None, True, False])\n"
        "ws.append(['spaced', None, '  two  ', 'a\\nb'])\n"
        "ws['A9'] = 'skipped'; ws['D9'] = 'только ru'\n"
        "ws['A10'] = 'rich'; ws['C10'] = 'RICHTEXT'\n"
        "ws['A11'] = 'formula'; ws['C11'] = 'FORMULA'\n"
        "ws['A12'] = 'date'; ws['C12'] = datetime.date(2026, 1, 5); ws['D12'] = datetime.time(12, 30)\n"
        "ws['A13'] = 'error'; ws['C13'] = '#N/A'; ws['D13'] = '#REF!'\n"
        "wb.save(path)\n"
        "z = zipfile.ZipFile(path); parts = {n: z.read(n).decode('utf-8') for n in z.namelist()}; z.close()\n"
        "name = 'xl/worksheets/sheet1.xml'; s = parts[name]\n"
        "rich = '<r><t>Да</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">лее </t></r>'"
        "       '<rPh sb=\"0\" eb=\"1\"><t>ふりがな</t></rPh>'\n"
        "s = s.replace('<is><t>RICHTEXT</t></is>', '<is>%s</is>' % rich)\n"
        "s = re.sub(r'<c r=\"C11\"([^>]*) t=\"inlineStr\"><is><t>FORMULA</t></is></c>',\n"
        "           r'<c r=\"C11\"\\1 t=\"str\"><f>CONCAT(\"x\",\"y\")</f><v>xy</v></c>', s)\n"
        "if mode == 'shared':\n"
        "    sst = []\n"
        "    def share(m):\n"
        "        sst.append(m.group(3)); return '<c r=\"%s\"%s t=\"s\"><v>%d</v></c>' % (m.group(1), m.group(2), len(sst) - 1)\n"
        "    s = re.sub(r'<c r=\"([A-Z]+[0-9]+)\"([^>]*) t=\"inlineStr\"><is>(.*?)</is></c>', share, s, flags=re.S)\n"
        "    parts['xl/sharedStrings.xml'] = ('<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">'\n"
        "        + ''.join('<si>%s</si>' % x for x in sst) + '</sst>')\n"
        "    parts['xl/_rels/workbook.xml.rels'] = parts['xl/_rels/workbook.xml.rels'].replace('</Relationships>',\n"
        "        '<Relationship Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\"'\n"
        "        ' Target=\"sharedStrings.xml\" Id=\"rId9\"/></Relationships>')\n"
        "    parts['[Content_Types].xml'] = parts['[Content_Types].xml'].replace('</Types>',\n"
        "        '<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/'\n"
        "        'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>')\n"
        "parts[name] = s\n"
        "z = zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED)\n"
        "for n, text in parts.items(): z.writestr(n, text.encode('utf-8'))\n"
        "z.close()\n");
    const QString path = dir.filePath(strings + QStringLiteral(".xlsx"));
    QByteArray out;
    QVERIFY2(RunPython(python, script, {path, strings}, &out), out.constData());
    // Looks into the finished file to make sure the rewriting took place: if its pattern stopped
    // matching, both data rows would test inline strings without anyone noticing.
    const QByteArray sheet = ArchiveParts(path).value(QStringLiteral("xl/worksheets/sheet1.xml"));
    QCOMPARE(sheet.contains("t=\"s\""), strings == QLatin1String("shared"));
    QCOMPARE(sheet.contains("t=\"inlineStr\""), strings == QLatin1String("inline"));

    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("xlsx"), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), (QStringList{QStringLiteral("en"), QStringLiteral("ru")}));
    // "Да" and "лее " join to one text with its final space, without the phonetic run; the formula
    // gives its stored value. "skipped" has no cell C9 and so no line, and bool, date and error
    // are missing here because they are reported below.
    QCOMPARE(Texts(reader, QStringLiteral("en")),
             QStringLiteral("formula=xy\nnumber=7\nrich=Далее \nspaced=  two  \ntitle=Game"));
    QCOMPARE(Texts(reader, QStringLiteral("ru")),
             QStringLiteral("number=0.5\nskipped=только ru\nspaced=a\nb\ntitle=Игра"));
    // The message quotes the number stored in the cell: 5 January 2026 is day 46027 of the
    // spreadsheet calendar, where 1 January is 46023.
    QCOMPARE(Skipped(reader, QStringLiteral("en")),
             QStringLiteral("лист «Игра», ячейка C6, строка «bool»: логическое значение TRUE, а не текст\n"
                            "лист «Игра», ячейка C12, строка «date»: дата или время (число 46027 в формате даты), "
                            "а не текст\n"
                            "лист «Игра», ячейка C13, строка «error»: значение ошибки #N/A, а не текст"));
    // Half past twelve is stored as a fraction of a day: 12.5 / 24 = 0.5208333333333334.
    QCOMPARE(Skipped(reader, QStringLiteral("ru")),
             QStringLiteral("лист «Игра», ячейка D6, строка «bool»: логическое значение FALSE, а не текст\n"
                            "лист «Игра», ячейка D12, строка «date»: дата или время (число 0.5208333333333334 в "
                            "формате даты), а не текст\n"
                            "лист «Игра», ячейка D13, строка «error»: значение ошибки #REF!, а не текст"));
}

// A workbook LibreOffice wrote from a CSV file, reading a formula, a date, a
// time, booleans and numbers into cells of those kinds: the numbers and
// texts come in, every other cell is left out and named.
void TestXlsx::libreOfficeCellsThatAreNotTexts()
{
    // The workbook is a stored test file, so this runs without LibreOffice installed.
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(TestData(QStringLiteral("xlsx/libreoffice-not-texts.xlsx")), Format("xlsx"), &error),
             qPrintable(error.ToText()));
    QCOMPARE(Texts(reader, QStringLiteral("en")), QStringLiteral("astral=😀 smile\nnumber=7\ntitle=Game"));
    // Here "#N/A" comes in as a text, while #DIV/0! in the en column is refused as an error value:
    // the kind of the cell decides, not how its content looks.
    QCOMPARE(Texts(reader, QStringLiteral("ru")),
             QStringLiteral("astral=улыбка\nerror=#N/A\nnumber=12.5\ntitle=Игра"));
    QCOMPARE(Skipped(reader, QStringLiteral("en")),
             QStringLiteral("лист «not-texts», ячейка C4, строка «error»: значение ошибки #DIV/0!, а не текст\n"
                            "лист «not-texts», ячейка C5, строка «date»: дата или время (число 46027 в формате "
                            "даты), а не текст\n"
                            "лист «not-texts», ячейка C6, строка «bool»: логическое значение TRUE, а не текст"));
    // The same time as in the openpyxl test but with one digit fewer, because the message repeats
    // the number as the file has it.
    QCOMPARE(Skipped(reader, QStringLiteral("ru")),
             QStringLiteral("лист «not-texts», ячейка D5, строка «date»: дата или время (число 0.520833333333333 "
                            "в формате даты), а не текст\n"
                            "лист «not-texts», ячейка D6, строка «bool»: логическое значение FALSE, а не текст"));
}

void TestXlsx::handMadeRows_data()
{
    QTest::addColumn<QByteArray>("rows"); // after the header row (2)
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("skipped");
    // The halves D83D and DE00 make U+1F600: 10000 + 3D * 400 + 200 in hexadecimal. The last
    // _xD83D_ has no second half and therefore stays as the characters written.
    QTest::newRow("a character beyond U+FFFF as its escaped UTF-16 halves")
        << QByteArray("<row r=\"3\"><c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"C3\" t=\"inlineStr\"><is>"
                      "<t>_xD83D__xDE00_ и _x000D_ и _xD83D_</t></is></c></row>")
        << QStringLiteral("title=😀 и \r и _xD83D_") << QString();
    // Neither copy of row 3 wins, and each is reported without an identifier, since even that is
    // in doubt. Row 4 after them is still read: a repeated number costs only its own row, unlike
    // one that goes back, which refuses the whole workbook.
    QTest::newRow("a row number given twice")
        << QByteArray("<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>first</t></is></c>"
                      "<c r=\"C3\" t=\"inlineStr\"><is><t>one</t></is></c></row>"
                      "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>second</t></is></c>"
                      "<c r=\"C3\" t=\"inlineStr\"><is><t>two</t></is></c></row>"
                      "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>3</v></c><c r=\"C4\" t=\"s\"><v>4</v></c></row>")
        << QStringLiteral("title=Game")
        << QStringLiteral("лист «Игра», ячейка C3: строка 3 записана в листе дважды: какая из двух верна, неизвестно\n"
                          "лист «Игра», ячейка C3: строка 3 записана в листе дважды: какая из двух верна, неизвестно");
    // The identifier cell is sound here, so the messages can name «title»; there is one for each
    // of the two copies.
    QTest::newRow("a cell given twice in its row")
        << QByteArray("<row r=\"3\"><c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"C3\" t=\"inlineStr\"><is><t>one</t></is></c>"
                      "<c r=\"C3\" t=\"inlineStr\"><is><t>two</t></is></c></row>")
        << QString()
        << QStringLiteral("лист «Игра», ячейка C3, строка «title»: ячейка C3 записана в строке дважды: какая из "
                          "двух верна, неизвестно\n"
                          "лист «Игра», ячейка C3, строка «title»: ячейка C3 записана в строке дважды: какая из "
                          "двух верна, неизвестно");
    // Without an identifier the text "lost" belongs to no string, so it is reported at its own
    // cell C3 with the error value found in A3.
    QTest::newRow("an identifier that is an error value")
        << QByteArray("<row r=\"3\"><c r=\"A3\" t=\"e\"><f>#REF!</f><v>#REF!</v></c>"
                      "<c r=\"C3\" t=\"inlineStr\"><is><t>lost</t></is></c></row>")
        << QString()
        << QStringLiteral("лист «Игра», ячейка C3: в ячейке идентификатора значение ошибки #REF!, а не текст");
    // The reader takes the sheet in pieces of 256 KiB: 6,000 rows of every
    // construct it reads put each of them across the end of a piece somewhere.
    QByteArray many;
    QStringList manyTexts;
    for (int i = 0; i < 6000; ++i) {
        // Rows 1 and 2 are taken by the marker and the header, so the rows run from 3 to 6002.
        const QByteArray n = QByteArray::number(i + 3);
        // Counting from 100000 gives each key six digits, so the identifier order that Texts
        // follows is also the row order in which manyTexts is filled.
        const QByteArray key = "k" + QByteArray::number(100000 + i);
        // The text as it must arrive; the markup below spells the same text in three pieces, with
        // CDATA, a named entity and a numeric one for the characters <&>.
        const QString text = QStringLiteral("«%1» <&> ещё текст, ещё и ещё: строка %2 из шести тысяч").arg(i).arg(i + 3);
        // The second cell is written in unusual but valid XML: single quotes, spaces around the
        // equals sign and before the closing bracket, and a ">" within an attribute value, which
        // must not be taken for the end of the tag.
        many += "<row r=\"" + n + "\" spans=\"1:3\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + key
            + "</t></is></c><c  r = 'C" + n + "' x:odd=\"a>b\" t=\"inlineStr\" ><is><r><t>«" + QByteArray::number(i)
            + "»</t></r><r><t xml:space=\"preserve\"> <![CDATA[<]]>&amp;&#x3E; ещё текст,</t></r><t>"
            " ещё и ещё: строка " + n + " из шести тысяч</t></is></c></row>\n";
        manyTexts << QString::fromLatin1(key) + QLatin1Char('=') + text;
    }
    QTest::newRow("a sheet longer than the pieces it is read in") << many << manyTexts.join(QLatin1Char('\n'))
                                                                  << QString();
    // The prefix x is bound to the sheet's own namespace, so x:c and x:v count as ordinary cells
    // and values. The CDATA section gives a literal <b>, &#x44; is D and &#1103; is я.
    QTest::newRow("markup the sheet's reader skips")
        << QByteArray("<!-- a comment --><?pi x?><row r=\"3\"><x:c xmlns:x=\"" + kMain + "\" r=\"A3\" t=\"s\">"
                      "<x:v>3</x:v></x:c><c r=\"C3\" t=\"inlineStr\"><is><t><![CDATA[<b>]]>&amp;&#x44;&#1103;</t>"
                      "</is></c></row>")
        << QStringLiteral("title=<b>&Dя") << QString();
}

// Rows and cells that only a hand-made sheet shows: each text that cannot be
// told from another is left out with its cell.
void TestXlsx::handMadeRows()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, texts);
    QFETCH(QString, skipped);
    const QString path = dir.filePath(QStringLiteral("rows.xlsx"));
    // Each data row writes over the same file, so nothing of the row before is left in it.
    QVERIFY(WriteZip(path, HandMadeWorkbook(rows)));
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("xlsx"), &error), qPrintable(error.ToText()));
    QCOMPARE(Texts(reader, QStringLiteral("en")), texts);
    QCOMPARE(Skipped(reader, QStringLiteral("en")), skipped);
}

// A translator's notes sheet before the strings: the sheet with the
// export's marker row is read, and the reader says which.
void TestXlsx::notesSheetBeforeTheStrings()
{
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(TestData(QStringLiteral("xlsx/openpyxl-notes-first.xlsx")), Format("xlsx"), &error),
             qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), (QStringList{QStringLiteral("en"), QStringLiteral("ru")}));
    QCOMPARE(Texts(reader, QStringLiteral("en")), QStringLiteral("title=Game"));
    // RefusedLanguages also carries notices about the workbook: here it has one entry although
    // both languages are offered.
    QCOMPARE(reader.RefusedLanguages().size(), 1);
    QCOMPARE(reader.RefusedLanguages()[0].reason,
             QStringLiteral("в книге несколько листов: прочитан лист «Strings», в нём строка-маркер экспорта; "
                            "не прочитаны: «Notes»"));
}

void TestXlsx::whichSheetIsRead_data()
{
    QTest::addColumn<QByteArray>("firstMarker");
    QTest::addColumn<QByteArray>("secondMarker");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("notice");
    // The marker has to be the full sentence that the export puts into A1; the word "marker" in
    // the hand-made sheet is just a text to be replaced.
    const QByteArray marker = "AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!";
    QTest::newRow("the marker in the first") << marker << QByteArray("notes") << QStringLiteral("title=Game")
        << QStringLiteral("прочитан лист «Игра», в нём строка-маркер экспорта; не прочитаны: «Второй»");
    QTest::newRow("the marker in the second") << QByteArray("notes") << marker << QStringLiteral("title=Second")
        << QStringLiteral("прочитан лист «Второй», в нём строка-маркер экспорта; не прочитаны: «Игра»");
    // Both sheets could be read, so the first is taken, and the text "Game" proves it.
    QTest::newRow("no marker") << QByteArray("notes") << QByteArray("notes") << QStringLiteral("title=Game")
        << QStringLiteral("прочитан лист «Игра», первый: строки-маркера экспорта нет ни в одном; "
                          "не прочитаны: «Второй»");
}

// Of two sheets of the export's layout, the one whose first cell holds the
// marker is read, else the first; the notice says which.
void TestXlsx::whichSheetIsRead()
{
    QFETCH(QByteArray, firstMarker);
    QFETCH(QByteArray, secondMarker);
    QFETCH(QString, texts);
    QFETCH(QString, notice);
    QList<SZipPart> parts = HandMadeWorkbook(kTitleRow);
    // The replacements run over every part, and each takes effect only where its pattern occurs:
    // the first in the sheet, the second in the workbook, the third in both relationship parts.
    for (SZipPart& part : parts) {
        part.content.replace("<t>marker</t>", "<t>" + firstMarker + "</t>");
        part.content.replace("</sheets>", "<sheet name=\"Второй\" sheetId=\"2\" r:id=\"rId3\"/></sheets>");
        part.content.replace("</Relationships>",
                             "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                             "2006/relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/></Relationships>");
    }
    // The package's own relationships also end in </Relationships> and so received the second
    // sheet; they are put back, because that link belongs to the workbook's relationships only.
    parts[1].content = HandMadeWorkbook(kTitleRow)[1].content;
    // The second sheet is a copy of the first, which by now holds firstMarker; that is why this is
    // the text replaced. The inline "Second" in C3 tells afterwards which sheet was read.
    parts << SZipPart{QStringLiteral("xl/worksheets/sheet2.xml"),
                      QByteArray(parts.last().content)
                          .replace("<t>" + firstMarker + "</t>", "<t>" + secondMarker + "</t>")
                          .replace("<c r=\"C3\" t=\"s\"><v>4</v></c>",
                                   "<c r=\"C3\" t=\"inlineStr\"><is><t>Second</t></is></c>")};
    const QString path = dir.filePath(QStringLiteral("two-sheets.xlsx"));
    QVERIFY(WriteZip(path, parts));
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("xlsx"), &error), qPrintable(error.ToText()));
    QCOMPARE(Texts(reader, QStringLiteral("en")), texts);
    const QVector<SFileError> notices = reader.RefusedLanguages();
    // Must pass before element 0 is used; a failed check leaves the function here.
    QVERIFY(!notices.isEmpty());
    QCOMPARE(notices[0].reason, QStringLiteral("в книге несколько листов: ") + notice);
    // A sheet without the marker is read by its header row, which the next notice names.
    QCOMPARE(notices.size(), notice.contains(QStringLiteral("строки-маркера экспорта нет")) ? 2 : 1);
}

void TestXlsx::hostileArchives_data()
{
    // The archive travels as bytes in the data table, so that damaged files which WriteZip could
    // not produce fit in as well.
    QTest::addColumn<QByteArray>("archive"); // empty: the parts below as an archive
    QTest::addColumn<QString>("reason");     // empty: the archive imports
    QTest::addColumn<QString>("place");
    const QList<SZipPart> valid = HandMadeWorkbook(kTitleRow);
    // Writes the parts to a file named after the row, with hyphens for spaces, and reads the bytes
    // back. An empty reason marks an archive that must import; an empty place means that the error
    // points to no spot inside the archive.
    auto row = [&](const char* name, const QList<SZipPart>& parts, const char* reason, const char* place = "") {
        const QString path = dir.filePath(QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('-')));
        QVERIFY(WriteZip(path, parts));
        QTest::newRow(name) << ReadFileBytes(path) << QString::fromUtf8(reason) << QString::fromUtf8(place);
    };
    // The control case: it shows that the hand-made workbook is acceptable, so a refusal further
    // down comes from what that row changed.
    row("a small valid workbook", valid, "");

    // 80 << 20 is 83,886,080 letters, which deflate shrinks about a thousandfold, so the archive
    // itself stays small.
    QByteArray bomb = "<worksheet xmlns=\"" + kMain + "\"><sheetData><row><c t=\"inlineStr\"><is><t>";
    bomb += QByteArray(80 << 20, 'a') + "</t></is></c></row></sheetData></worksheet>";
    row("a zip bomb", Replaced(valid, QStringLiteral("xl/worksheets/sheet1.xml"), bomb), "zip-бомба");

    // The extra entry is referred to by nothing in the workbook; its name alone is reason enough
    // to refuse the archive.
    QList<SZipPart> traversal = valid;
    traversal << SZipPart{QStringLiteral("../../evil.xml"), "<x/>"};
    row("an entry outside the archive", traversal, "«../../evil.xml» указывает за пределы архива");
    // The second sheet would have given another text: which one Excel or
    // LibreOffice shows, no file says.
    const QByteArray otherSheet = QByteArray(valid.last().content).replace("<v>4</v>", "<v>1</v>");
    // The copy points C3 to shared string 1, so it would read "Comment" where the first sheet says
    // "Game".
    row("two entries of one name", valid + QList<SZipPart>{{QStringLiteral("xl/worksheets/sheet1.xml"), otherSheet}},
        "два элемента с одним именем («xl/worksheets/sheet1.xml» и «xl/worksheets/sheet1.xml»)");
    // Part names in this package format are compared without regard to case, so these two are the
    // same part to a spreadsheet program.
    row("two entries of one name in another case",
        valid + QList<SZipPart>{{QStringLiteral("XL/Worksheets/Sheet1.xml"), otherSheet}},
        "(«xl/worksheets/sheet1.xml» и «XL/Worksheets/Sheet1.xml»)");
    // The target is resolved from xl/, so three steps up lead above the archive's root.
    row("a relationship outside the archive", HandMadeWorkbook(kTitleRow, "../../../etc/passwd"),
        "за пределами архива");

    // The last part is the sheet; the others stay readable without a password.
    QList<SZipPart> encrypted = valid;
    encrypted.last().encrypted = true;
    row("an encrypted sheet", encrypted, "архив зашифрован");

    // The second line, <row><c>, is eight characters long, so the input breaks off at column 9.
    row("a part that is not XML",
        Replaced(valid, QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>\n<row><c>"),
        "это не XML", "часть «xl/worksheets/sheet1.xml», строка 2, столбец 9");
    // The five shared strings have the indexes 0 to 4.
    row("a shared string that is not there",
        HandMadeWorkbook("<row r=\"3\"><c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"C3\" t=\"s\"><v>99</v></c></row>"),
        "ссылка на общую строку «99», а их в книге 5", "лист «Игра», ячейка C3");

    // The first replacement renumbers the row, the second the references A3 and C3. The string
    // index in <v>3</v> has no quote after the 3 and stays, so a well-formed row 2 follows row 3.
    row("a row number that goes back",
        HandMadeWorkbook(kTitleRow + QByteArray(kTitleRow).replace("r=\"3\"", "r=\"2\"").replace("3\"", "2\"")),
        "строка 2 записана после строки 3: книга повреждена", "лист «Игра», строка 2");
    // The place is where the comment begins, after two spaces, and not the end of the input where
    // its close was missed.
    row("a comment in the sheet never closed",
        Replaced(valid, QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData/>\n  <!-- to the end"),
        "это не XML: нет завершающего «-->»", "часть «xl/worksheets/sheet1.xml», строка 2, столбец 3");
    // The entity is declared but not used: the declaration itself is refused, at its own line and
    // column.
    row("a document type declaration in the sheet",
        Replaced(valid, QStringLiteral("xl/worksheets/sheet1.xml"),
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE worksheet [<!ENTITY e \"Game\">]>\n<worksheet xmlns=\""
                     + kMain + "\"><sheetData/></worksheet>"),
        "объявление DOCTYPE не поддерживается", "часть «xl/worksheets/sheet1.xml», строка 2, столбец 1");
    const QString validPath = dir.filePath(QStringLiteral("valid.xlsx"));
    QVERIFY(WriteZip(validPath, valid));
    const QByteArray whole = ReadFileBytes(validPath);
    // A zip archive has its directory at the end, so the first two thirds have lost it.
    QTest::newRow("a truncated archive") << whole.left(whole.size() * 2 / 3) << QStringLiteral("повреждён или обрезан")
                                         << QString();
    QTest::newRow("not an archive at all") << QByteArray("Key,Comment,en\r\n") << QStringLiteral("это не архив .xlsx")
                                           << QString();
    // Stored without compression, the sheet's text can be found and altered directly in the
    // archive's bytes.
    QList<SZipPart> stored = valid;
    stored.last().stored = true;
    const QString storedPath = dir.filePath(QStringLiteral("stored.xlsx"));
    QVERIFY(WriteZip(storedPath, stored));
    QByteArray damaged = ReadFileBytes(storedPath);
    const int title = damaged.indexOf("<v>4</v>");
    QVERIFY(title > 0);
    // Three bytes past the start of <v>4</v> is the digit. With 3 the XML stays valid and C3 would
    // read "title" instead of "Game", so nothing but the checksum gives the change away.
    damaged[title + 3] = '3';
    QTest::newRow("a part whose checksum fails") << damaged << QStringLiteral("не сходится с контрольной суммой")
                                                 << QString();
}

// Each hostile archive is refused with its reason and, inside the archive,
// its place; nothing of it is offered.
void TestXlsx::hostileArchives()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);
    QFETCH(QString, place);
    const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
    WriteFileBytes(path, archive);
    CTranslationReader reader;
    SFileError error;
    const bool loaded = reader.Load(path, Format("xlsx"), &error);
    // Rows without a reason must load and give the right text, not merely avoid an error.
    if (reason.isEmpty()) {
        QVERIFY2(loaded, qPrintable(error.ToText()));
        QCOMPARE(Texts(reader, QStringLiteral("en")), QStringLiteral("title=Game"));
        return;
    }
    QVERIFY2(!loaded, "a hostile archive was read");
    // The reason is a fragment to be found in the message, while the place below has to match as a
    // whole.
    QVERIFY2(error.reason.contains(reason), qPrintable(error.ToText()));
    QCOMPARE(error.place, place);
    QVERIFY2(error.ToText().startsWith(path), qPrintable(error.ToText()));
    // A failed load must leave no language on offer, or an import could go on with part of a
    // refused workbook.
    QVERIFY(reader.OfferedLanguages().isEmpty());
}

void TestXlsx::exportRefusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // XML 1.0 has no way to write U+0001, not even as a numeric entity.
    QTest::newRow("a control character") << QStringLiteral("a\u0001b")
                                         << QStringLiteral("строка «K» группы «Игра» содержит в поле «ru» символ U+0001");
    // An Excel cell holds at most 32,767 characters, so this text is one too long.
    QTest::newRow("more than a cell holds") << QString(32768, QLatin1Char('x'))
                                            << QStringLiteral("поле ru: текст длиной 32768 знаков не помещается");
}

// What a sheet cannot hold is refused by name, and the file that was there stays.
void TestXlsx::exportRefusals()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("ru")};
    AddString(store, NewRoot(store, QStringLiteral("Игра")), QStringLiteral("K"), QString(),
              {{QStringLiteral("ru"), text}});
    const QString path = dir.filePath(QStringLiteral("refused.xlsx"));
    // The earlier content gives the last check something to compare: a writer that opened the
    // target before checking the texts would have emptied it.
    WriteFileBytes(path, "old");
    SFileError error;
    QVERIFY(!Format("xlsx").write(store, path, QString(), &error));
    QVERIFY2(error.reason.contains(reason), qPrintable(error.ToText()));
    QCOMPARE(error.file, path);
    QCOMPARE(ReadFileBytes(path), QByteArray("old"));
}

// The guiless main creates an application without a window system, so the tests need no display.
// The moc output is included below because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestXlsx)
#include "tst_xlsx.moc"
