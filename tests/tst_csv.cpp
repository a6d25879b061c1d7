// CSV out and back: the quoting of every awkward text, the dialects other
// programs write (semicolons, no byte-order mark, quotes everywhere), files
// that must be refused with their place, and LibreOffice as the other side.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ProjectDump.h"
#include "TestFiles.h"
#include "TranslationImport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// "KEY=text" per line, in identifier order, for one language of a file.
QString Texts(const CTranslationReader& reader, const QString& code)
{
    // A language with no text at all gives an empty string, which the quoting test relies on for
    // its empty Russian column.
    QStringList lines;
    const TranslationMap translation = reader.Assemble(code);
    for (const auto& entry : translation)
        lines << QString::fromStdString(entry.first) + QLatin1Char('=') + entry.second;
    return lines.join(QLatin1Char('\n'));
}

// The group is made on the heap and not freed here; each caller puts it straight into a store's
// rootGroup.
SGroup* NewRoot(const QString& name)
{
    auto* root = new SGroup;
    root->name = name;
    return root;
}

} // namespace

// The temporary folder lives as long as the test object, so all rows share it. Rows of one test
// write the same file name again, which means a reader must load its file before the next row
// replaces it.
class TestCsv : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void quoting_data();
    void quoting();
    void dialects_data();
    void dialects();
    void refused_data();
    void refused();
    void libreOfficeExportImportsBack();
    void identifiersLibreOfficeRewroteNameNoString();
};

void TestCsv::quoting_data()
{
    // The text is what the project holds; the field is the exact bytes between two separators of
    // the written file, quotes included.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << QStringLiteral("Start") << QByteArray("Start");
    QTest::newRow("comma") << QStringLiteral("a, b") << QByteArray("\"a, b\"");
    // Quoted although our separator is a comma, so a program that splits at semicolons still sees
    // one field.
    QTest::newRow("semicolon") << QStringLiteral("a;b") << QByteArray("\"a;b\"");
    // Each inner quote is doubled and the whole is wrapped in two more: two quotes in the text
    // become six in the file.
    QTest::newRow("quotes") << QStringLiteral("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("only a quote") << QStringLiteral("\"") << QByteArray("\"\"\"\"");
    QTest::newRow("line feed") << QStringLiteral("a\nb") << QByteArray("\"a\nb\"");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QByteArray("\"a\r\nb\"");
    QTest::newRow("CR") << QStringLiteral("a\rb") << QByteArray("\"a\rb\"");
    // White space is a reason for quotes only at the edges of a text: this space and the trailing
    // tab below get them, the inner tab does not.
    QTest::newRow("leading space") << QStringLiteral(" a") << QByteArray("\" a\"");
    QTest::newRow("trailing tab") << QStringLiteral("a\t") << QByteArray("\"a\t\"");
    QTest::newRow("inner tab") << QStringLiteral("a\tb") << QByteArray("a\tb");
    // Neither an apostrophe nor quotes are added, so the file holds the same characters as the
    // project.
    QTest::newRow("formula stays text") << QStringLiteral("=1+1") << QByteArray("=1+1");
    QTest::newRow("leading zeros") << QStringLiteral("007") << QByteArray("007");
    QTest::newRow("quote inside") << QStringLiteral("5\" disk") << QByteArray("\"5\"\" disk\"");
    QTest::newRow("not ASCII") << QStringLiteral("Привет 😀") << QByteArray("Привет 😀");
    // This mark belongs to the text and sits in the middle of the file. It must survive the round
    // trip, unlike the mark that opens the file, which is no part of any text.
    QTest::newRow("byte-order mark first") << QStringLiteral("\uFEFFx") << QByteArray("\xEF\xBB\xBFx");
}

// Each text is written as RFC 4180 quotes it and reads back unchanged.
void TestCsv::quoting()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = NewRoot(QStringLiteral("Игра"));
    AddString(store, store.rootGroup, QStringLiteral("K"), QStringLiteral("c"), {{QStringLiteral("en"), text}});
    const QString path = dir.filePath(QStringLiteral("quoting.csv"));
    SFileError error;
    QVERIFY2(Format("csv").write(store, path, QString(), &error), qPrintable(error.ToText()));
    const QByteArray bytes = ReadFileBytes(path);
    // The literal is split after the byte-order mark because the A that follows is a hexadecimal
    // digit and would be read as part of the last escape. Every record is padded to the four
    // columns of the header. For the "comma" row the last one is K,c,"a, b", and the empty end is
    // the missing Russian text.
    const QByteArray expected = "\xEF\xBB\xBF" "AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!,,,\r\n"
                                "Key,Comment,en,ru\r\n"
                                "Игра,,,\r\n"
                                "K,c," + field + ",\r\n";
    QString why;
    QVERIFY2(SameBytes(bytes, expected, &why), qPrintable(why));

    CTranslationReader reader;
    QVERIFY2(reader.Load(path, Format("csv"), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), store.languages);
    QCOMPARE(Texts(reader, QStringLiteral("en")), QStringLiteral("K=") + text);
    // The column is offered as a language, yet its empty field must not turn into an empty
    // translation of K.
    QCOMPARE(Texts(reader, QStringLiteral("ru")), QString());
}

void TestCsv::dialects_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("texts"); // of the first offered language
    // The first cell of every file of ours; each row below but the empty file starts with it.
    const QByteArray marker = "AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!";
    const QStringList enRu{QStringLiteral("en"), QStringLiteral("ru")};
    // The separator follows the file: the quoted semicolon in A stays in the text, and the bare
    // comma in B is an ordinary character.
    QTest::newRow("Excel in a semicolon locale: no BOM, semicolons, CR LF")
        << marker + ";;;\r\nKey;Comment;en;ru\r\nA;;\"x; y\";\r\nB;;b,c;б\r\n" << enRu
        << QStringLiteral("A=x; y\nB=b,c");
    // A line feed inside quotes belongs to the field, while the one outside ends the record.
    QTest::newRow("LibreOffice: every text quoted, LF")
        << "\"" + marker + "\",,,\n\"Key\",\"Comment\",\"en\",\"ru\"\n\"A\",,\"line\nbreak\",\n" << enRu
        << QStringLiteral("A=line\nbreak");
    // Record B stops before the en column, which counts as no text and not as an error.
    QTest::newRow("Google Sheets: no BOM, short rows, no final line end")
        << marker + "\r\nKey,Comment,en,ru\r\nA,,a\r\nB,note" << enRu << QStringLiteral("A=a");
    QTest::newRow("CR alone ends a record") << marker + "\rKey,Comment,en\rA,,a\rB,,b" << QStringList{QStringLiteral("en")}
                                            << QStringLiteral("A=a\nB=b");
    // The second A has neither comment nor text, so it is a group row. Taken for a string, it
    // would be a second A beside the real one.
    QTest::newRow("a group row does not stand for a string of its name")
        << marker + "\r\nKey,Comment,en\r\nA,,a\r\nA,,\r\nB,,b\r\n" << QStringList{QStringLiteral("en")}
        << QStringLiteral("A=a\nB=b");
    // Here the second A has a comment, so it is a string with nothing to give, and the text a
    // stands. B has two different texts, b and b2, and neither is chosen.
    QTest::newRow("an empty field gives no text, two texts of one identifier none")
        << marker + "\r\nKey,Comment,en\r\nA,,a\r\nA,note,\r\nB,,b\r\nB,,b2\r\n" << QStringList{QStringLiteral("en")}
        << QStringLiteral("A=a");
    // The trimmed en takes a, the blank header drops x, the repeated en drops y, and ru takes z. A
    // reader that let the later column win would give A=y.
    QTest::newRow("header codes trimmed, blank and repeated codes skipped")
        << marker + "\r\nKey,Comment,\" en \",,en,ru\r\nA,,a,x,y,z\r\n" << enRu << QStringLiteral("A=a");
    // What follows the closing quote is joined to the field, giving ab. A quote that does not open
    // the field is a plain character, so x"y keeps it.
    QTest::newRow("text after a closing quote is kept")
        << marker + "\r\nKey,Comment,en\r\nA,,\"a\"b\r\nB,,x\"y\r\n" << QStringList{QStringLiteral("en")}
        << QStringLiteral("A=ab\nB=x\"y");
    // A header without languages loads without an error, as does the empty file below; only the
    // list of offered languages is empty.
    QTest::newRow("no language: nothing offered") << marker + "\r\nKey,Comment\r\nA,,a\r\n" << QStringList()
                                                  << QString();
    QTest::newRow("empty file") << QByteArray() << QStringList() << QString();
}

void TestCsv::dialects()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, offered);
    QFETCH(QString, texts);
    const QString path = dir.filePath(QStringLiteral("dialect.csv"));
    WriteFileBytes(path, csv);
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("csv"), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), offered);
    // With nothing offered there is no first language to ask for, and first() on an empty list is
    // not allowed.
    if (!offered.isEmpty())
        QCOMPARE(Texts(reader, offered.first()), texts);
}

void TestCsv::refused_data()
{
    // Line and column count from 1 and point into the file as a text editor would show it.
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("reason");
    const QByteArray head = "AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!\r\nKey,Comment,ru\r\n";
    QTest::newRow("windows-1251, as Excel saves a plain CSV")
        << head + "A,,\xcf\xf0\xe8\xe2\xe5\xf2\r\n" << 3 << 4 << QStringLiteral("не в кодировке UTF-8");
    QTest::newRow("a quote never closed") << head + "A,,ok\r\nB,,\"open\r\nC,,c\r\n" << 4 << 4
                                          << QStringLiteral("кавычка, открытая здесь, не закрыта");
}

// Nothing of a refused file is offered, and the place is named.
void TestCsv::refused()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, reason);
    const QString path = dir.filePath(QStringLiteral("refused.csv"));
    WriteFileBytes(path, csv);
    CTranslationReader reader;
    SFileError error;
    QVERIFY(!reader.Load(path, Format("csv"), &error));
    QVERIFY2(error.reason.contains(reason), qPrintable(error.ToText()));
    QCOMPARE(error.file, path);
    // The casts give both sides one type, which QCOMPARE asks for.
    QCOMPARE(int(error.line), line);
    QCOMPARE(int(error.column), column);
    QVERIFY(reader.OfferedLanguages().isEmpty());
}

// LibreOffice reads our workbook and writes it as CSV in its own dialect
// (every text quoted, LF line ends, no byte-order mark); every text comes back.
void TestCsv::libreOfficeExportImportsBack()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    // The strings hold what a spreadsheet tends to alter: quotes, both separators, a line break,
    // leading zeros and a text that looks like a formula. One stands in a nested group, so group
    // rows pass through the conversion as well.
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = NewRoot(QStringLiteral("Игра"));
    AddString(store, store.rootGroup, QStringLiteral("PLAIN"), QString(),
              {{QStringLiteral("en"), QStringLiteral("Start")}, {QStringLiteral("ru"), QStringLiteral("Начать")}});
    AddString(store, AddGroup(store.rootGroup, QStringLiteral("Меню")), QStringLiteral("QUOTES"), QStringLiteral("c"),
              {{QStringLiteral("en"), QStringLiteral("say \"hi\", then; go")},
               {QStringLiteral("ru"), QStringLiteral("строка\nвторая")}});
    AddString(store, store.rootGroup, QStringLiteral("NUMBERS"), QString(),
              {{QStringLiteral("en"), QStringLiteral("007")}, {QStringLiteral("ru"), QStringLiteral("=1+1")}});
    // The base name matters: the converter keeps it, which is why lo.csv is looked for further
    // down.
    const QString book = dir.filePath(QStringLiteral("lo.xml"));
    SFileError error;
    QVERIFY2(Format("excel").write(store, book, QString(), &error), qPrintable(error.ToText()));
    QProcess convert;
    // A profile of its own inside the temporary folder keeps the run apart from a LibreOffice the
    // user has open and from that user's settings. In the filter's options, 44 and 34 are the
    // character codes of the comma and the double quote.
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=")
                                + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"),
                            dir.filePath(QStringLiteral("lo")), book});
    // Also false when the program could not be started at all.
    QVERIFY2(convert.waitForFinished(180000), "soffice did not finish in three minutes");
    const QString csv = dir.filePath(QStringLiteral("lo/lo.csv"));
    // The exit code is not looked at; the written file is the proof, and the program's error
    // output explains its absence.
    QVERIFY2(QFile::exists(csv), convert.readAllStandardError().constData());

    CTranslationReader reader;
    QVERIFY2(reader.Load(csv, Format("csv"), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), store.languages);
    // The order is that of the identifiers, not the one in which the strings were added.
    QCOMPARE(Texts(reader, QStringLiteral("en")),
             QStringLiteral("NUMBERS=007\nPLAIN=Start\nQUOTES=say \"hi\", then; go"));
    // In NUMBERS==1+1 the first equals sign is put there by Texts and the second starts the
    // translation itself.
    QCOMPARE(Texts(reader, QStringLiteral("ru")), QStringLiteral("NUMBERS==1+1\nPLAIN=Начать\nQUOTES=строка\nвторая"));
}

// LibreOffice saved our CSV of a project with identifiers "10", "0010" and
// "007" as "10", "10" and "7" (tests/data/import/libreoffice/README.md): the
// second "10" is the translation of "0010" and must not reach "10".
void TestCsv::identifiersLibreOfficeRewroteNameNoString()
{
    const QString folder = QStringLiteral(L10N_TEST_DATA "/import/libreoffice/");
    CDataStorage store;
    SFileError error;
    QVERIFY2(store.OpenProject(folder + QStringLiteral("keys.zes"), &error), qPrintable(error.ToText()));
    CTranslationReader reader;
    QVERIFY2(reader.Load(folder + QStringLiteral("keys-resaved.csv"), Format("csv"), &error), qPrintable(error.ToText()));
    const QString de = QStringLiteral("de");
    // Only the part of a reason before the first colon and space is kept, which is the quoted
    // identifier. The two records named 10 are reported once, and 7 is reported because the
    // project has only "007".
    QStringList reasons;
    for (const SFileError& report : reader.LeftOut(store, de))
        reasons << report.reason.section(QStringLiteral(": "), 0, 0);
    QCOMPARE(reasons, (QStringList{QStringLiteral("«10»"), QStringLiteral("«7»")}));
    // Starting from -1 shows that the 0 below was set by Merge and is not a leftover.
    int changed = -1;
    QVERIFY(reader.Merge(store, de, &changed, &error));
    QCOMPARE(changed, 0);
    // Had the second record 10 been merged by its name, this string would now carry the
    // translation of "0010".
    for (const SElement* element : qAsConst(store.allElements))
        if (element->key == QLatin1String("10"))
            QCOMPARE(element->texts.value(de), QStringLiteral("Zehn"));
    // The 7 matches no string either, but it is already among the texts left out above and is not
    // counted here as an unknown key.
    QCOMPARE(reader.Summarize(store, de).unknownKeys, 0);
}

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
