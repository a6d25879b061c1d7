// The project file reader's XML scanner, checked against QXmlStreamReader:
// both must agree on what is well-formed and on every attribute value.

#include "XmlScanner.h"

#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Every element as "name attr=value ..." in document order, or "error".
QStringList Scan(const QByteArray& document, QString* error = nullptr, qint64* line = nullptr,
                 int chunk = CXmlScanner::kDefaultChunk)
{
    QBuffer device;
    device.setData(document);
    device.open(QIODevice::ReadOnly);
    CXmlScanner scanner(&device, chunk);
    QStringList elements;
    // Works on whichever element the scanner stands on, so it serves both the root and, as a
    // callback of ReadSubtree, the elements below it.
    auto describe = [&] {
        QString text = scanner.ElementName();
        for (int i = 0; i < scanner.AttributeCount(); ++i)
            text += QLatin1Char(' ') + QString::fromUtf8(scanner.AttributeName(i).data(), int(scanner.AttributeName(i).size()))
                + QLatin1Char('=') + scanner.AttributeValue(i);
        elements << text;
    };
    // NextStartElement brings up the root, which is described here because ReadSubtree then goes
    // on from it. The last call reads past the root's end: without it, a second root or stray text
    // after the root would go unnoticed. Its result can be dropped since HasError is asked next.
    if (scanner.NextStartElement()) {
        describe();
        scanner.ReadSubtree(describe, [] {});
        scanner.NextStartElement();
    }
    // An error replaces all elements gathered so far, so a document that breaks halfway yields one
    // entry and not a partial list. The two outputs are written only in this case and otherwise
    // keep what the caller put there.
    if (scanner.HasError()) {
        if (error)
            *error = scanner.ErrorString();
        if (line)
            *line = scanner.LineNumber();
        // Line and column are part of the result, so comparing two scans also compares where they
        // failed.
        return {QStringLiteral("error %1:%2").arg(scanner.LineNumber()).arg(scanner.ColumnNumber())};
    }
    return elements;
}

QStringList Reference(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    // Without this, an undeclared prefix would be an error and xmlns attributes would be missing
    // from attributes().
    reader.setNamespaceProcessing(false);
    QStringList elements;
    // atEnd() also turns true after an error, so malformed input ends the loop too.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        QString text = reader.qualifiedName().toString();
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            text += QLatin1Char(' ') + attribute.qualifiedName().toString() + QLatin1Char('=')
                + attribute.value().toString();
        elements << text;
    }
    if (reader.hasError())
        return {QStringLiteral("error")};
    return elements;
}

// Qt's reader reports errors at other places: compare verdicts only.
QStringList IgnoringPlace(const QStringList& scanned)
{
    // A lone root whose name begins with "error" would be taken for a failure, so test documents
    // must not use such a name.
    if (scanned.size() == 1 && scanned.first().startsWith(QLatin1String("error")))
        return {QStringLiteral("error")};
    return scanned;
}

} // namespace

class TestXmlScanner : public QObject
{
    Q_OBJECT

    void AddDocuments();

private slots:
    // Qt Test runs a slot ending in _data first and then calls its namesake once for each row
    // added there.
    void agreesWithQtReader_data();
    void agreesWithQtReader();
    void readsAlikeInAnyChunkSize_data();
    void readsAlikeInAnyChunkSize();
    void refusesWhatProjectFilesNeverHold_data();
    void refusesWhatProjectFilesNeverHold();
    void readsAcrossChunkBoundaries_data();
    void readsAcrossChunkBoundaries();
    void reportsLineOfError();
};

void TestXmlScanner::agreesWithQtReader_data()
{
    AddDocuments();
}

// Shared by two tests, so a row added here is checked both against Qt and in small chunks. It is
// not a slot, or Qt Test would run it as a test.
void TestXmlScanner::AddDocuments()
{
    QTest::addColumn<QByteArray>("document");
    auto row = [](const char* name, const QByteArray& document) { QTest::newRow(name) << document; };
    row("plain", "<a x=\"1\" y='2'><b/><c z=\"3\"></c></a>");
    row("declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>");
    row("bom", "\xEF\xBB\xBF<a/>");
    row("comments and instructions", "<!-- c --><?pi data?><a><!-- x --><?pi?><b/></a><!-- end -->\n");
    row("cdata", "<a><![CDATA[ <not> & markup ]]></a>");
    // Referenced white space must survive as written, while the raw tab and line ends in the next
    // row become spaces. U+1F600 lies above U+FFFF and so takes two UTF-16 units in the QString.
    row("references", "<a v=\"&lt;&gt;&amp;&quot;&apos;&#10;&#x9;&#xd;&#65;&#x1F600;\"/>");
    row("raw white space normalised", "<a v=\"a\tb\nc\r\nd\re\"/>");
    row("gt and quotes inside", "<a v=\"1 > 0 'x'\" w='say \"hi\"'/>");
    row("utf8", "<a v=\"Привет 日本 \xF0\x9F\x98\x80\"/>");
    row("spaces in tags", "<a  x = \"1\"\t\n/ >");
    row("spaces in end tag", "<a></a  >");
    row("text with references", "<a>x &amp; y &#60;</a>");
    // Leading zeros don't change the number: the value is "A" followed by U+1F600 however long the
    // reference is.
    row("references with many leading zeros", "<a v=\"&#" + QByteArray(40, '0') + "65;&#x" + QByteArray(70, '0')
        + "1F600;\">&#" + QByteArray(50, '0') + "66;&#x" + QByteArray(2000, '0') + "43;</a>");
    row("mismatched tags", "<a><b></a></b>");
    row("duplicate attribute", "<a x=\"1\" x=\"2\"/>");
    row("unknown entity", "<a v=\"&nbsp;\"/>");
    row("unknown entity in text", "<a>&nbsp;</a>");
    row("bare ampersand", "<a v=\"a & b\"/>");
    row("lt in value", "<a v=\"a < b\"/>");
    row("reference to nul", "<a v=\"&#0;\"/>");
    row("reference to surrogate", "<a v=\"&#xD800;\"/>");
    row("control character", "<a v=\"\x01\"/>");
    row("control character in text", "<a>\x0b</a>");
    // C3 announces a two-byte sequence, but 28 is a plain "(" and no continuation byte.
    row("invalid utf8", "<a v=\"\xC3\x28\"/>");
    // C0 AF spells "/" in two bytes where one is enough, which UTF-8 forbids.
    row("overlong utf8", "<a v=\"\xC0\xAF\"/>");
    row("encoded surrogate", "<a v=\"\xED\xA0\x80\"/>");
    row("U+FFFE", "<a v=\"\xEF\xBF\xBE\"/>");
    row("text outside root", "<a/>text");
    row("two roots", "<a/><b/>");
    row("unclosed", "<a><b>");
    row("no root", "<!-- only a comment -->");
    row("double dash in comment", "<a><!-- a -- b --></a>");
    row("empty comment", "<a><!----></a>");
    // The dashes of the opener can't also close the comment, so this one is still open when the
    // document ends.
    row("comment closed by its own opener", "<a><!--></a>");
    row("comment of one dash", "<a><!---></a>");
    row("instruction closed by its own opener", "<a><?></a>");
    // The section is empty: its end mark follows the opener directly.
    row("cdata closed inside its opener", "<a><![CDATA[]]></a>");
    row("cdata end in text", "<a>]]></a>");
    row("declaration not at start", "\n<?xml version=\"1.0\"?><a/>");
    row("missing quotes", "<a v=1/>");
    row("missing space between attributes", "<a x=\"1\"y=\"2\"/>");
    row("name starting with digit", "<1a/>");
    row("merge conflict marker", "<a>\n<<<<<<< HEAD\n</a>");
    row("cyrillic text between tags", "<a>Привет, мир! Ещё немного текста, чтобы перейти границу</a>");
    row("long text of astral characters", "<a>" + QByteArray("\xF0\x9F\x98\x80 ").repeated(40) + "</a>");
    row("cdata end followed by text", "<a>" + QByteArray(40, 'x') + "]]>" + QByteArray(40, 'y') + "</a>");
    // Only the last two of the 40 brackets belong to the "]]>".
    row("cdata end after brackets", "<a>" + QByteArray(40, ']') + "></a>");
    // The replace turns 50 dashes into 25 pairs of dash and space, so no double dash occurs before
    // the real end. The instruction ends at the last of 51 question marks, the only one followed
    // by ">".
    row("long comment and instruction", "<a><!--" + QByteArray(50, '-').replace("--", "- ") + "--><?pi "
        + QByteArray(50, '?') + "?></a>");
    row("long values", "<a v=\"" + QByteArray("дом &amp; \r\n").repeated(20) + "\" w='" + QByteArray(70, '"') + "'/>");
    // The project files the other tests read, whole.
    for (const char* folder : {"project", "export"}) {
        // A folder without matching files adds no rows and fails nothing.
        const QDir fixtures(TestData(QLatin1String(folder)));
        for (const QString& name : fixtures.entryList({QStringLiteral("*.zes")}, QDir::Files))
            QTest::newRow(qPrintable(QLatin1String(folder) + QLatin1Char('/') + name))
                << ReadFileBytes(fixtures.filePath(name));
    }
}

// The same documents read in chunks of a few bytes: every construct then
// straddles a refill somewhere, and the result must not change.
void TestXmlScanner::readsAlikeInAnyChunkSize_data()
{
    AddDocuments();
}

void TestXmlScanner::readsAlikeInAnyChunkSize()
{
    QFETCH(QByteArray, document);
    const QStringList whole = Scan(document);
    // A failure names the row but not the chunk size, and the sizes after it are not tried.
    for (int chunk : {1, 2, 3, 5, 7, 16, 33})
        QCOMPARE(Scan(document, nullptr, nullptr, chunk), whole);
}

void TestXmlScanner::agreesWithQtReader()
{
    QFETCH(QByteArray, document);
    QString error;
    const QStringList got = Scan(document, &error);
    QCOMPARE(IgnoringPlace(got), Reference(document));
    // A refusal must come with a message, not just the right verdict.
    if (IgnoringPlace(got) == QStringList{QStringLiteral("error")})
        QVERIFY(!error.isEmpty());
}

void TestXmlScanner::refusesWhatProjectFilesNeverHold_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("reason");
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE a [<!ENTITY x \"y\">]><a v=\"&x;\"/>") << "DOCTYPE";
    QTest::newRow("external entity") << QByteArray("<!DOCTYPE a SYSTEM \"/etc/passwd\"><a/>") << "DOCTYPE";
    // The length is given because the bytes contain zeros, at which the constructor would
    // otherwise stop.
    QTest::newRow("utf16") << QByteArray("\xFF\xFE<\0a\0/\0>\0", 10) << "UTF-16";
    // Qt drops a sequence cut off by the end of the file; it is damage all the same.
    QTest::newRow("truncated utf8 at end") << QByteArray("<a>\xE2\x82") << "UTF-8";
    QTest::newRow("latin1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>") << "ISO-8859-1";
}

void TestXmlScanner::refusesWhatProjectFilesNeverHold()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, reason);
    QString error;
    // The verdict is fixed here and not taken from Reference, since Qt's reader accepts a DOCTYPE
    // and expands entities declared in it.
    QCOMPARE(IgnoringPlace(Scan(document, &error)), QStringList{QStringLiteral("error")});
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// Values, references, sequences and line ends that straddle the 1 MiB chunks
// in which the scanner reads.
void TestXmlScanner::readsAcrossChunkBoundaries_data()
{
    QTest::addColumn<QByteArray>("piece");
    QTest::newRow("reference") << QByteArray("&#x1F600;");
    QTest::newRow("utf8 sequence") << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("crlf") << QByteArray("\r\n");
    QTest::newRow("quote and gt") << QByteArray("\"/><b v=\"");
}

void TestXmlScanner::readsAcrossChunkBoundaries()
{
    QFETCH(QByteArray, piece);
    // The piece starts at 2^20 - 6 + shift, that is from 6 bytes before the boundary to 5 after
    // it. The 9-byte reference is first cut after its sixth byte, the four-byte character is split
    // at shifts 3 to 5, and the CR and LF are parted at shift 5.
    for (int shift = 0; shift < 12; ++shift) {
        const QByteArray head = "<a><b v=\"";
        QByteArray document = head + QByteArray((1 << 20) - head.size() - 6 + shift, 'x') + piece + "\"/></a>";
        QCOMPARE(IgnoringPlace(Scan(document)), Reference(document));
    }
}

void TestXmlScanner::reportsLineOfError()
{
    QByteArray document = "<a>\n";
    // Each line is 43 bytes, so 30000 of them make 1,290,000, more than one chunk of 1,048,576.
    // The error thus lies behind a refill, and the line count has to carry over it.
    for (int i = 0; i < 30000; ++i)
        document += "  <b v=\"some text that fills the chunks\"/>\n";
    document += "  <b v=\"&bad;\"/>\n</a>\n";
    QString error;
    qint64 line = 0;
    Scan(document, &error, &line);
    QCOMPARE(line, qint64(30002));
}

// The guiless main sets up a QCoreApplication, so no display is needed. The moc include has to
// stay because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestXmlScanner)
#include "tst_xmlscanner.moc"
