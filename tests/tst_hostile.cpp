// Files that try to break the readers and writers: huge, deeply nested, full of
// entities, broken encodings, NUL characters. Each is read or refused with a
// reason; nothing crashes, nothing expands beyond the file, no other file is
// read, and a project that was read can always be saved again.

#include "ArchiveParts.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "MainWindow.h"
#include "RefusedCharacter.h"
#include "TestFiles.h"
#include "TranslationImport.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer adds its own memory to the process, so in such a build hugeFile() prints
// the growth but does not judge it. GCC announces the sanitizer with this macro, Clang through
// __has_feature.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The question is nested and not joined to the line above with &&, because a preprocessor without
// __has_feature could not parse the call.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// 209,715,200 bytes. hugeFile() adds whole strings until this is reached, so its file ends
// slightly larger.
constexpr qint64 kHugeFile = 200ll << 20;
// Counted as levels below the top group, so a chain of this depth has 10,001 groups.
constexpr int kDeep = 10000;

// Streams a generated file to disk in large pieces, so that a test can make a
// file of hundreds of megabytes without holding it.
class CGenerator
{
public:
    explicit CGenerator(const QString& path) : file(path) { QVERIFY(file.open(QIODevice::WriteOnly)); }
    CGenerator& operator<<(const QByteArray& bytes)
    {
        buffer += bytes;
        // About 4 MiB are gathered for one write, so the memory held stays near that plus one
        // piece, whatever the size of the file.
        if (buffer.size() > (4 << 20))
            Flush();
        return *this;
    }
    // Has to be called at the end: the destructor does not flush, so whatever is still in the
    // buffer would be missing from the file. The size is asked after closing and so counts every
    // byte written.
    qint64 Close()
    {
        Flush();
        file.close();
        return file.size();
    }

private:
    void Flush()
    {
        QCOMPARE(file.write(buffer), qint64(buffer.size()));
        buffer.clear();
    }
    QFile file;
    QByteArray buffer;
};

QByteArray Num(qint64 n) { return QByteArray::number(n); }

// A Cyrillic text of about `bytes` UTF-8 bytes: as many bytes on disk as in memory.
QByteArray CyrillicText(int bytes, int salt)
{
    // The salt makes the texts differ from string to string. A Cyrillic letter takes two bytes in
    // UTF-8 and two in a QString, while digits and spaces take one and two, hence "about". The
    // loop stops at the first length that reaches `bytes`, less than one phrase of 27 bytes beyond
    // it.
    QByteArray text = "Строка " + Num(salt) + " ";
    while (text.size() < bytes)
        text += "мама мыла раму ";
    return text;
}

QByteArray ProjectHead(const QList<QByteArray>& codes = {"en", "ru"})
{
    QByteArray head = "<project>\n <settings>\n  <languages>\n";
    for (const QByteArray& code : codes)
        head += "   <language name=\"" + code + "\"/>\n";
    return head + "  </languages>\n </settings>\n";
}

// The cells go in unescaped, which is how the tests get entities, broken bytes and markup into a
// workbook.
QByteArray WorkbookRow(const QList<QByteArray>& cells)
{
    QByteArray row = "   <Row>\n";
    for (const QByteArray& cell : cells)
        row += "    <Cell>\n     <Data ss:Type=\"String\">" + cell + "</Data>\n    </Cell>\n";
    return row + "   </Row>\n";
}

QByteArray WorkbookHead()
{
    // The second row gives the columns their meaning: 1 is the key, 2 the comment, 3 English, 4
    // Russian. Rows that the tests add rely on this order, so their third cell is the English
    // text.
    return "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n <Worksheet ss:Name=\"Игра\">\n  <Table>\n"
        + WorkbookRow({"AUTO GENERATED"}) + WorkbookRow({"Key", "Comment", "en", "ru"});
}
const QByteArray kWorkbookTail = "  </Table>\n </Worksheet>\n</Workbook>\n";

QByteArray GameHead()
{
    return "<localization version=\"ZES\">\n <languages>\n  <language name=\"en\"/>\n"
           "  <language name=\"ru\"/>\n </languages>\n <strings>\n";
}
const QByteArray kGameTail = " </strings>\n</localization>\n";

qint64 PeakRssBytes()
{
    const QByteArray status = ReadFileBytes(QStringLiteral("/proc/self/status"));
    const int at = status.indexOf("VmHWM:");
    // For a line like "VmHWM:    5120 kB" the part after the colon is trimmed, its first word
    // taken, and the shift turns 5120 kB into 5,242,880 bytes. Without such a line the result is
    // 0.
    return at < 0 ? 0 : status.mid(at + 6, status.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLongLong() << 10;
}

// Lets the next PeakRssBytes() see only what happens from now on.
void ResetPeakRss()
{
    // Linux resets the high-water mark to the current resident size when 5 is written here.
    // Without this the mark could already stand above what a reader needs and hide its growth.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

int Depth(const SGroup* group)
{
    // Follows the first child only, so it suits chains, and does so in a loop, so that measuring a
    // deep tree does not itself use up the stack. A group without children has depth 0.
    int depth = 0;
    while (!group->children.isEmpty()) {
        group = group->children.first();
        ++depth;
    }
    return depth;
}

// Builds the tree by hand, so that the writer meets a deep tree that no reader has made. There are
// `depth` groups under the root; the one returned is the innermost, which holds the only string.
SGroup* BuildDeepTree(CDataStorage& store, int depth)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("root");
    SGroup* group = store.rootGroup;
    for (int i = 0; i < depth; ++i) {
        auto* child = new SGroup;
        child->name = QStringLiteral("g%1").arg(i);
        child->parent = group;
        group->children.append(child);
        group = child;
    }
    auto* element = new SElement;
    element->key = QStringLiteral("deepest");
    element->texts.insert(QStringLiteral("en"), QStringLiteral("bottom"));
    group->elements.append(element);
    store.allElements.append(element);
    return group;
}

QByteArray DeepProject(int depth)
{
    QByteArray bytes = ProjectHead() + " <groups>\n";
    // Both loops run to `depth` inclusive: for depth 2 the groups 0, 1 and 2 are nested and the
    // string sits in group 2. Nothing is indented, or the file would grow with the square of the
    // depth.
    for (int i = 0; i <= depth; ++i)
        bytes += "<group id=\"" + Num(i) + "\" name=\"g" + Num(i) + "\">";
    for (int i = 0; i <= depth; ++i)
        bytes += "</group>";
    return bytes + "\n </groups>\n <strings>\n  <s key=\"deepest\" group=\"" + Num(depth)
        + "\" comment=\"\" en=\"bottom\"/>\n </strings>\n</project>\n";
}

// If this text turns up in an import, the reader has followed an external entity to the file that
// hostileInput_data() writes.
const QByteArray kSecret = "TOP-SECRET-CONTENT-OF-ANOTHER-FILE";

QByteArray BillionLaughs()
{
    QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    // Each entity repeats the one before it ten times, so &lol9; stands for 10^9 times "lol",
    // three billion characters, out of a prolog of less than a kilobyte.
    for (int i = 1; i <= 9; ++i) {
        doc += " <!ENTITY lol" + Num(i) + " \"";
        for (int j = 0; j < 10; ++j)
            doc += i == 1 ? QByteArray("&lol;") : "&lol" + Num(i - 1) + ";";
        doc += "\">\n";
    }
    return doc + "]>\n";
}

QByteArray ExternalEntity(const QString& secretPath)
{
    // Two ways to the same file: &xxe; matters only where the text uses it, while the parameter
    // entity %p; is already used inside the declaration.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE x [\n <!ENTITY xxe SYSTEM \"file://" + secretPath.toUtf8()
        + "\">\n <!ENTITY % p SYSTEM \"file://" + secretPath.toUtf8() + "\">\n %p;\n]>\n";
}

// The same hostile piece in each of the three formats: as a text of a string.
QByteArray AsProject(const QByteArray& prolog, const QByteArray& text)
{
    return prolog + ProjectHead() + " <groups>\n  <group id=\"0\" name=\"r\"/>\n </groups>\n <strings>\n"
        "  <s key=\"title\" group=\"0\" comment=\"\" en=\"" + text + "\"/>\n </strings>\n</project>\n";
}
QByteArray AsWorkbook(const QByteArray& prolog, const QByteArray& text)
{
    QByteArray head = WorkbookHead();
    // An XML declaration may stand only at the very start of a document, so a prolog, which brings
    // its own, takes the place of the one in the head.
    if (!prolog.isEmpty())
        head.replace("<?xml version=\"1.0\"?>", prolog);
    return head + WorkbookRow({"title", "", text, "текст"}) + kWorkbookTail;
}
QByteArray AsGame(const QByteArray& prolog, const QByteArray& text)
{
    return prolog + GameHead() + "  <s key=\"title\" en=\"" + text + "\" ru=\"текст\"/>\n" + kGameTail;
}

void BuildSmallProject(CDataStorage& store)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("r");
    // "title" is the key under which the hostile pieces arrive, so a merge meets a string that
    // already exists. Its English "old" is also the source text of the XLIFF units.
    for (const char* key : {"title", "k1"}) {
        auto* element = new SElement;
        element->key = QString::fromLatin1(key);
        element->texts.insert(QStringLiteral("en"), QStringLiteral("old"));
        store.rootGroup->elements.append(element);
        store.allElements.append(element);
    }
}

// One string of each XLIFF version, "title" translated into Russian, and the unit alone.
const QByteArray kUnit12 = "<trans-unit id=\"title\" resname=\"title\"><source>old</source>"
                           "<target state=\"translated\">текст</target></trans-unit>";
// kUnit12 has to be defined before this: such constants of one file are initialised in the order
// of their definitions. It is kept apart so that deepImport_data() can find the unit in the file
// and wrap it in groups.
const QByteArray kXliff12 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                            " <file original=\"strings\" source-language=\"en\" target-language=\"ru\" "
                            "datatype=\"plaintext\">\n  <body>\n   " + kUnit12 + "\n  </body>\n </file>\n</xliff>\n";
// The empty data "d1" is what the paired codes of deepImport_data() refer to;
// xliffCodeInOriginalData() puts a content into it.
const QByteArray kUnit20 = "<unit id=\"title\" name=\"title\"><originalData><data id=\"d1\"/></originalData>"
                           "<segment state=\"translated\"><source>old</source><target>текст</target></segment></unit>";
const QByteArray kXliff20 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" srcLang=\"en\" "
                            "trgLang=\"ru\">\n <file id=\"f1\">\n  " + kUnit20 + "\n </file>\n</xliff>\n";

// Where the content of the root element starts.
int AfterRootTag(const QByteArray& bytes)
{
    // Passes over the XML declaration and the document type, whose entity declarations begin with
    // "<!" as well, to the first real start tag. A document without any element gives -1.
    int at = bytes.indexOf('<');
    while (at >= 0 && (bytes.mid(at, 2) == "<?" || bytes.mid(at, 2) == "<!"))
        at = bytes.indexOf('<', at + 1);
    return at < 0 ? -1 : bytes.indexOf('>', at) + 1;
}

// `bytes` with `marker` (empty: the start of the root's content) replaced by
// `replacement`, whose "@" stands for `levels` start tags `open` and "#" for
// as many end tags.
QByteArray Nested(const QByteArray& bytes, const QByteArray& marker, QByteArray replacement,
                  const QByteArray& open, int levels)
{
    // The name for the end tag runs from position 1 to the first space, or to the closing bracket
    // if there are no attributes. In a start tag mrk with an id the space is at 4, which leaves
    // the 3 characters "mrk".
    const int space = open.indexOf(' ');
    const QByteArray close = "</" + open.mid(1, (space < 0 ? open.size() - 1 : space) - 1) + ">";
    // "@" is replaced first and "#" after it in the whole result, so neither sign may occur in the
    // replacement or in `open` for another purpose. With 2 levels, "@текст#" becomes two start
    // tags, the word and two end tags.
    replacement.replace("@", open.repeated(levels)).replace("#", close.repeated(levels));
    // Only the first occurrence is changed. A marker that is not found gives an empty array, which
    // the callers check; an unchanged file would pass for a nested one.
    const int at = marker.isEmpty() ? AfterRootTag(bytes) : bytes.indexOf(marker);
    return at < 0 ? QByteArray() : bytes.left(at) + replacement + bytes.mid(at + marker.size());
}

// The languages and texts a file gives, or the reason it is refused. It is
// read on a thread with a stack of `stack` bytes, as the window reads an
// import file on a worker thread: that stack is the process's limit
// (`ulimit -s`, 8 MiB unless set lower).
QStringList ReadOnThread(const QString& path, const SFileFormat& format, uint stack)
{
    CTranslationReader reader;
    SFileError error;
    bool loaded = false;
    // Only Load() runs on the small stack; the texts are assembled by the caller afterwards. The
    // lambda writes to the locals by reference, which holds because wait() comes before they are
    // read or go out of scope.
    const std::unique_ptr<QThread> thread(QThread::create([&] { loaded = reader.Load(path, format, &error); }));
    thread->setStackSize(stack);
    thread->start();
    thread->wait();
    // A refusal is a list of one entry, whereas a language with a text gives at least two;
    // deepImport() tells them apart by that.
    if (!loaded)
        return {QStringLiteral("refused: ") + error.reason};
    QStringList texts;
    for (const QString& code : reader.OfferedLanguages()) {
        texts << code + QLatin1Char(':');
        for (const auto& entry : reader.Assemble(code))
            texts << QString::fromStdString(entry.first) + QLatin1Char('=') + entry.second;
    }
    return texts;
}

enum class EReader { Project, Excel, Game };

} // namespace

// Lets the data tables carry an EReader as a column. The macro has to stand outside all
// namespaces.
Q_DECLARE_METATYPE(EReader)

class TestHostile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        WriteFileBytes(path, bytes);
        return path;
    }

    // The verdicts every read shares. A refused project file has a reason and no
    // path left to overwrite; a read project saves and reads back, once the
    // characters the reader found unwritable are removed.
    // `expect` is 1 for "must be read", 0 for "must be refused", -1 for either.
    void VerifyProjectRead(const QString& path, int expect, CDataStorage& store)
    {
        // The path tells the store what to read, and a refusal has to clear it again.
        store.filePath = path;
        SFileError error;
        FindingList findings;
        const bool read = store.ReadProjectFile(&error, &findings);
        if (expect >= 0)
            QVERIFY2(read == bool(expect), qPrintable(read ? QStringLiteral("read") : error.ToText()));
        if (!read) {
            QVERIFY(!error.reason.isEmpty());
            QVERIFY(store.filePath.isEmpty());
            return;
        }
        QByteArray saved;
        // The writer has to refuse such a store, and the reader must have mentioned the trouble in
        // its findings.
        if (CountUnwritableValues(store) > 0) {
            QVERIFY(!store.SerializeProject(&saved, &error));
            QVERIFY(!findings.isEmpty());
            // The repair works on a second reading of the file: the caller's store keeps its
            // characters, and hostileInput() compares them afterwards, U+0006 included.
            CDataStorage repaired;
            repaired.filePath = path;
            QVERIFY(repaired.ReadProjectFile(&error));
            RemoveUnwritableCharacters(repaired);
            QVERIFY2(repaired.SerializeProject(&saved, &error), qPrintable(error.ToText()));
        } else {
            QVERIFY2(store.SerializeProject(&saved, &error), qPrintable(error.ToText()));
        }
        CDataStorage again;
        again.filePath = Write(QStringLiteral("again.zes"), saved);
        QVERIFY2(again.ReadProjectFile(&error), qPrintable(error.ToText()));
        // A save read back saves to the same bytes: nothing it wrote depended on what it left out.
        QByteArray savedAgain;
        QVERIFY2(again.SerializeProject(&savedAgain, &error), qPrintable(error.ToText()));
        // Two saves are compared with each other and not with the file that was read, which may be
        // formatted in another way.
        QCOMPARE(savedAgain, saved);
    }

    // An import file is read or refused with a reason; whatever it offers merges
    // into a project that then still saves. Returns every text it gave.
    QStringList VerifyImport(const QString& path, const SFileFormat& format, int expect)
    {
        CTranslationReader reader;
        SFileError error;
        const bool loaded = reader.Load(path, format, &error);
        // QVERIFY contains a return without a value, which does not compile in a function that
        // returns a list. The lambda gives it a void function to leave. A failure is recorded but
        // the code here runs on, so a caller whose next steps depend on it has to ask
        // currentTestFailed().
        [&] { QVERIFY2(expect < 0 || loaded == bool(expect), qPrintable(loaded ? QStringLiteral("loaded") : error.ToText())); }();
        if (!loaded) {
            [&] { QVERIFY(!error.reason.isEmpty()); }();
            return {};
        }
        CDataStorage store;
        BuildSmallProject(store);
        QStringList texts;
        for (const QString& code : reader.OfferedLanguages()) {
            TranslationMap translation = reader.Assemble(code);
            for (const auto& entry : translation)
                texts << entry.second;
            [&] { QVERIFY(reader.Merge(store, code, nullptr, &error)); }();
        }
        QByteArray saved;
        const bool saves = store.SerializeProject(&saved, &error);
        [&] { QVERIFY2(saves, qPrintable(QStringLiteral("the import made the project unsavable: ") + error.ToText())); }();
        CDataStorage again;
        again.filePath = Write(QStringLiteral("imported.zes"), saved);
        const bool reads = again.ReadProjectFile(&error);
        [&] { QVERIFY2(reads, qPrintable(error.ToText())); }();
        QByteArray resaved;
        [&] {
            QVERIFY(again.SerializeProject(&resaved, &error));
            QVERIFY2(SameBytes(resaved, saved, &error.reason), qPrintable(error.reason));
        }();
        return texts;
    }

private slots:
    void init() { QVERIFY(dir.isValid()); }

    // 200 MB of each format, read within bounded memory. The texts are
    // Cyrillic, so the strings in memory take about the bytes of the file.
    void hugeFile_data()
    {
        QTest::addColumn<EReader>("reader");
        QTest::newRow("project") << EReader::Project;
        QTest::newRow("workbook") << EReader::Excel;
        QTest::newRow("game xml") << EReader::Game;
    }
    void hugeFile()
    {
        QFETCH(EReader, reader);
        const QString path = dir.filePath(QStringLiteral("huge.xml"));
        qint64 size = 0;
        int strings = 0;
        {
            // The block around the generator frees its buffer before the memory is measured.
            CGenerator out(path);
            out << (reader == EReader::Project ? ProjectHead() + " <groups>\n  <group id=\"0\" name=\"r\"/>\n </groups>\n <strings>\n"
                    : reader == EReader::Excel ? WorkbookHead() : GameHead());
            // `written` counts the strings alone, without head and tail, and `strings` is kept to
            // compare with what the reader finds. At roughly 2,000 bytes each about 100,000 of
            // them come together.
            for (qint64 written = 0; written < kHugeFile; ++strings) {
                const QByteArray key = "key_" + Num(strings);
                const QByteArray en = CyrillicText(700, strings);
                const QByteArray ru = CyrillicText(1200, strings);
                const QByteArray piece = reader == EReader::Project
                    ? "  <s key=\"" + key + "\" group=\"0\" comment=\"\" en=\"" + en + "\" ru=\"" + ru + "\"/>\n"
                    : reader == EReader::Excel ? WorkbookRow({key, "", en, ru})
                                               : "  <s key=\"" + key + "\" en=\"" + en + "\" ru=\"" + ru + "\"/>\n";
                out << piece;
                written += piece.size();
            }
            out << (reader == EReader::Project ? QByteArray(" </strings>\n</project>\n")
                    : reader == EReader::Excel ? kWorkbookTail : kGameTail);
            size = out.Close();
        }
        QVERIFY(size >= kHugeFile);
        // The reset has to come after the file is generated and before the starting mark is taken,
        // or the growth would not be that of the reading alone.
        ResetPeakRss();
        const qint64 before = PeakRssBytes();
        if (reader == EReader::Project) {
            CDataStorage store;
            store.filePath = path;
            SFileError error;
            QVERIFY2(store.ReadProjectFile(&error), qPrintable(error.ToText()));
            QCOMPARE(store.allElements.size(), strings);
        } else {
            CTranslationReader import;
            SFileError error;
            QVERIFY2(import.Load(path, reader == EReader::Excel ? Format("excel") : Format("game"), &error),
                     qPrintable(error.ToText()));
            QCOMPARE(import.OfferedLanguages(), (QStringList{QStringLiteral("en"), QStringLiteral("ru")}));
            QCOMPARE(int(import.Assemble(QStringLiteral("ru")).size()), strings);
        }
        // The store or the reader is gone by now, but the peak keeps the highest value it reached.
        const qint64 growth = PeakRssBytes() - before;
        QFile::remove(path);
        qInfo("%lld MB file, %d strings: peak memory grew by %lld MB", size >> 20, strings, growth >> 20);
        // For 200 MB the limit is 600 MB. The sanitizer's own bookkeeping would be counted in, so
        // there the number is only printed.
        if (!kSanitized)
            QVERIFY2(growth < 3 * size, qPrintable(QStringLiteral("%1 MB for a %2 MB file").arg(growth >> 20).arg(size >> 20)));
    }

    // 10,000 levels: reading, every writer, deleting and the window's tree.
    void deepNesting()
    {
        CDataStorage store;
        VerifyProjectRead(Write(QStringLiteral("deep.zes"), DeepProject(kDeep)), true, store);
        // DeepProject() writes one group more than kDeep. The outermost has to become the root
        // itself, which leaves kDeep levels below it.
        QCOMPARE(Depth(store.rootGroup), kDeep);
        QCOMPARE(store.allElements.size(), 1);
        QCOMPARE(store.allElements.first()->texts.value(QStringLiteral("en")), QStringLiteral("bottom"));

        SFileError error;
        QVERIFY2(store.WriteGameXML(dir.filePath(QStringLiteral("deep-game.xml")), &error), qPrintable(error.ToText()));
        QVERIFY(ReadFileBytes(dir.filePath(QStringLiteral("deep-game.xml"))).contains("key=\"deepest\" en=\"bottom\""));
        QVERIFY2(store.WriteExcelXML(dir.filePath(QStringLiteral("deep-book.xml")), &error), qPrintable(error.ToText()));
        const QStringList texts = VerifyImport(dir.filePath(QStringLiteral("deep-book.xml")), Format("excel"), true);
        QVERIFY(texts.contains(QStringLiteral("bottom")));

        // The only string lies in the innermost group, so allElements is empty only if the
        // deletion has worked its way through all levels.
        SGroup* top = store.rootGroup->children.takeFirst();
        store.DeleteGroup(top);
        QVERIFY(store.allElements.isEmpty());
    }

    // Deeper than a tree widget that frees its items recursively survives on
    // an 8 MiB stack.
    void deepTreeInWindow()
    {
        const int deep = 200000;
        CWorkDir work;
        work.WriteStartProject(DeepProject(deep));
        MainWindow window;
        // The walk goes down the first children in a loop; a missing top item leaves the depth at
        // 0 and fails the comparison.
        QTreeWidgetItem* item = window.groupsTree->topLevelItem(0);
        int depth = 0;
        for (; item && item->childCount() > 0; item = item->child(0))
            ++depth;
        QCOMPARE(depth, deep);
        // GetInstance() gives a store that is not local to this test. The deep tree is taken out
        // of it and a default project put in, so that the next test does not start with 200,000
        // groups.
        CDataStorage::GetInstance()->Clear();
        CDataStorage::GetInstance()->CreateDefaultProject();
    }

    // Written deep trees come back whole, in a file that grows with the depth, not its square.
    void deepWrittenTreeReadsBack()
    {
        CDataStorage store;
        // With 10,000 levels the limit below is 2,000,000 bytes. Indented by one space per level,
        // the start tags alone would need 1 + 2 + ... + 10,000 spaces, some 50 million.
        BuildDeepTree(store, kDeep);
        const QString path = dir.filePath(QStringLiteral("deep-written.zes"));
        SFileError error;
        QVERIFY2(store.SaveProject(path, &error), qPrintable(error.ToText()));
        // Linear in the depth: an indentation of one space per level would be 100 MB here.
        QVERIFY2(QFileInfo(path).size() < 200 * kDeep, qPrintable(QString::number(QFileInfo(path).size())));
        CDataStorage again;
        VerifyProjectRead(path, true, again);
        QCOMPARE(Depth(again.rootGroup), kDeep);
        QCOMPARE(again.allElements.size(), 1);
    }

    // 200,000 levels of elements (a few megabytes) in each part of each import
    // format that is XML: the readers walk and free their documents without
    // recursion, so the file gives the texts it gives without the nesting,
    // read on a stack of 1 MiB (the window's worker thread under `ulimit -s 1024`).
    void deepImport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("flat"); // empty: the .xlsx workbook made by LibreOffice
        QTest::addColumn<QString>("part");    // the part of that workbook
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<QByteArray>("open");

        const QByteArray workbook = AsWorkbook({}, "текст");
        const QByteArray game = AsGame({}, "текст");
        const QByteArray a = "<a>";
        // Where the word stands between "@" and "#", the text itself lies at the bottom of the
        // nesting; where "@#" stands alone, the nesting is empty and comes beside the content. The
        // word occurs twice in this workbook, and only the first, the English one, is nested.
        QTest::newRow("Excel XML, rich text") << "excel" << workbook << QString() << QByteArray(">текст</Data>")
                                              << QByteArray(">@текст#</Data>") << QByteArray("<B>");
        QTest::newRow("Excel XML, a cell") << "excel" << workbook << QString() << QByteArray("title</Data>")
                                           << QByteArray("title</Data>@#") << a;
        QTest::newRow("Excel XML, the table") << "excel" << workbook << QString() << QByteArray("<Table>")
                                              << QByteArray("<Table>@#") << a;
        // The string's tag closes itself in the flat file, so here it is opened and gets an end
        // tag of its own.
        QTest::newRow("game XML, a string") << "game" << game << QString() << QByteArray("ru=\"текст\"/>")
                                            << QByteArray("ru=\"текст\">@#</s>") << a;
        QTest::newRow("game XML, the languages") << "game" << game << QString() << QByteArray("<languages>")
                                                 << QByteArray("<languages>@#") << a;
        QTest::newRow("XLIFF 1.2, marks") << "xliff" << kXliff12 << QString() << QByteArray(">текст<")
                                          << QByteArray(">@текст#<") << QByteArray("<mrk mtype=\"x-deep\">");
        QTest::newRow("XLIFF 1.2, groups") << "xliff" << kXliff12 << QString() << kUnit12 << "@" + kUnit12 + "#"
                                           << QByteArray("<group>");
        QTest::newRow("XLIFF 2.0, marks") << "xliff" << kXliff20 << QString() << QByteArray(">текст<")
                                          << QByteArray(">@текст#<") << QByteArray("<mrk id=\"m\">");
        QTest::newRow("XLIFF 2.0, paired codes")
            << "xliff" << kXliff20 << QString() << QByteArray(">текст<") << QByteArray(">@текст#<")
            << QByteArray("<pc id=\"p\" dataRefStart=\"d1\" dataRefEnd=\"d1\">");
        QTest::newRow("XLIFF 2.0, groups") << "xliff" << kXliff20 << QString() << kUnit20 << "@" + kUnit20 + "#"
                                           << QByteArray("<group id=\"g\">");
        const QStringList parts = ArchiveParts(TestData(QStringLiteral("hostile/libreoffice.xlsx"))).keys();
        QVERIFY(parts.contains(QStringLiteral("xl/sharedStrings.xml")));
        // The empty marker puts the nesting right after the start tag of each part's root. The two
        // rows that follow go for places inside the structure, within a shared string and within a
        // cell.
        for (const QString& part : parts)
            QTest::newRow(qPrintable(QStringLiteral(".xlsx, ") + part))
                << "xlsx" << QByteArray() << part << QByteArray() << QByteArray("@#") << a;
        QTest::newRow(".xlsx, a shared string") << "xlsx" << QByteArray() << QStringLiteral("xl/sharedStrings.xml")
                                                << QByteArray("</t></si>") << QByteArray("</t>@#</si>") << a;
        QTest::newRow(".xlsx, a cell") << "xlsx" << QByteArray() << QStringLiteral("xl/worksheets/sheet1.xml")
                                       << QByteArray("</v></c>") << QByteArray("</v>@#</c>") << a;
    }
    void deepImport()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, flat);
        QFETCH(QString, part);
        QFETCH(QByteArray, marker);
        QFETCH(QByteArray, replacement);
        QFETCH(QByteArray, open);
        constexpr int levels = 200000;
        QString flatPath;
        const QString deepPath = dir.filePath(QStringLiteral("deep.") + format);
        if (part.isEmpty()) {
            flatPath = Write(QStringLiteral("flat.") + format, flat);
            const QByteArray deep = Nested(flat, marker, replacement, open, levels);
            QVERIFY(!deep.isEmpty());
            WriteFileBytes(deepPath, deep);
        } else {
            flatPath = TestData(QStringLiteral("hostile/libreoffice.xlsx"));
            QMap<QString, QByteArray> parts = ArchiveParts(flatPath);
            // For a part that is not in the archive QMap gives an empty array. Nested() then finds
            // neither root nor marker, and the check below fails.
            parts[part] = Nested(parts[part], marker, replacement, open, levels);
            QVERIFY(!parts[part].isEmpty());
            QVERIFY(WriteArchiveParts(deepPath, parts));
        }
        const QStringList texts = ReadOnThread(flatPath, Format(format), 1 << 20);
        // Two refusals for the same reason would compare equal. A refusal is a single entry, so
        // more than one proves that the flat file was read.
        QVERIFY2(texts.size() > 1, qPrintable(texts.join(QLatin1Char('\n'))));
        QCOMPARE(ReadOnThread(deepPath, Format(format), 1 << 20), texts);
    }

    // A code inside the original data of an XLIFF 2.0 unit that refers to that
    // very data: reading it never ended. The data is text; the string is left out.
    void xliffCodeInOriginalData()
    {
        QByteArray bytes = kXliff20;
        // Resolving "d1" for the ph in the target leads to a pc that asks for "d1" again, and so
        // on in a circle.
        bytes.replace("<data id=\"d1\"/>", "<data id=\"d1\">{<pc id=\"p\" dataRefStart=\"d1\" dataRefEnd=\"d1\"/>}</data>");
        bytes.replace(">текст<", "><ph id=\"1\" dataRef=\"d1\"/> текст<");
        CTranslationReader reader;
        SFileError error;
        QVERIFY2(reader.Load(Write(QStringLiteral("self.xlf"), bytes), Format("xliff"), &error), qPrintable(error.ToText()));
        // Load() succeeds, since the trouble is in one string only; that string is missing from
        // the result and listed with its reason in SkippedTexts().
        QVERIFY(reader.Assemble(QStringLiteral("ru")).empty());
        const QVector<SFileError> skipped = reader.SkippedTexts(QStringLiteral("ru"));
        QCOMPARE(skipped.size(), 1);
        QVERIFY2(skipped.first().reason.contains(QStringLiteral("<pc> в исходных данных")), qPrintable(skipped.first().reason));
    }

    // A document type declaration in an import file: pugixml leaves references
    // to the entities it declares as text, so "&e;" came in as the translation.
    // The file is refused, naming the declaration's place.
    void documentType_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes"); // empty: the .xlsx workbook made by LibreOffice
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("line");

        // The DOCTYPE stands on the second line after two spaces, hence the 2 in the rows below
        // and the column 3 in the checks.
        const QByteArray prolog = "<?xml version=\"1.0\"?>\n  <!DOCTYPE x [ <!ENTITY e \"злой текст\"> ]>\n";
        QByteArray xliff12 = kXliff12;
        QByteArray xliff20 = kXliff20;
        xliff12.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", prolog).replace(">текст<", ">&e;<");
        xliff20.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", prolog).replace(">текст<", ">&e;<");
        QTest::newRow("Excel XML") << "excel" << AsWorkbook(prolog, "&e;") << QString() << 2;
        QTest::newRow("game XML") << "game" << AsGame(prolog, "&e;") << QString() << 2;
        QTest::newRow("XLIFF 1.2") << "xliff" << xliff12 << QString() << 2;
        QTest::newRow("XLIFF 2.0") << "xliff" << xliff20 << QString() << 2;
        for (const char* part : {"_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/sharedStrings.xml",
                                 "xl/worksheets/sheet1.xml"})
            QTest::newRow(qPrintable(QStringLiteral(".xlsx, ") + QLatin1String(part)))
                << "xlsx" << QByteArray() << QString::fromLatin1(part) << 3;
    }
    void documentType()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, part);
        QFETCH(int, line);
        const QString path = dir.filePath(QStringLiteral("doctype.") + format);
        if (part.isEmpty()) {
            WriteFileBytes(path, bytes);
        } else {
            // After the declaration of the part, which ends its first line.
            QMap<QString, QByteArray> parts = ArchiveParts(TestData(QStringLiteral("hostile/libreoffice.xlsx")));
            const int end = parts[part].indexOf("?>") + 2;
            QVERIFY(end > 2);
            parts[part].insert(end, "\n\n  <!DOCTYPE x [ <!ENTITY e \"злой текст\"> ]>\n");
            QVERIFY(WriteArchiveParts(path, parts));
        }
        CTranslationReader reader;
        SFileError error;
        QVERIFY(!reader.Load(path, Format(format), &error));
        QVERIFY2(error.reason.contains(QStringLiteral("DOCTYPE")), qPrintable(error.ToText()));
        QCOMPARE(error.file, path);
        // A plain file reports its line and column as numbers; a workbook is an archive, so the
        // place has to name the part as well.
        if (part.isEmpty())
            QCOMPARE(QStringLiteral("строка %1, столбец %2").arg(error.line).arg(error.column),
                     QStringLiteral("строка %1, столбец 3").arg(line));
        else
            QCOMPARE(error.place, QStringLiteral("часть «%1», строка %2, столбец 3").arg(part).arg(line));
    }

    void manyGroups()
    {
        QByteArray bytes = ProjectHead() + " <groups>\n  <group id=\"0\" name=\"r\">\n";
        for (int i = 1; i <= 100000; ++i)
            bytes += "   <group id=\"" + Num(i) + "\" name=\"группа " + Num(i) + "\"/>\n";
        bytes += "  </group>\n </groups>\n <strings>\n";
        // Steps of 997 from 1 to 99,701 make 101 strings. Group 998 is the second to get one, and
        // since the ids of the children start at 1 it stands at index 997.
        for (int i = 1; i <= 100000; i += 997)
            bytes += "  <s key=\"k" + Num(i) + "\" group=\"" + Num(i) + "\" comment=\"\" en=\"x\"/>\n";
        bytes += " </strings>\n</project>\n";
        CDataStorage store;
        VerifyProjectRead(Write(QStringLiteral("many.zes"), bytes), true, store);
        QCOMPARE(store.rootGroup->children.size(), 100000);
        QCOMPARE(store.rootGroup->children[997]->elements.size(), 1);
        SFileError error;
        QVERIFY2(store.WriteExcelXML(dir.filePath(QStringLiteral("many-book.xml")), &error), qPrintable(error.ToText()));
        // One row for each of the 100,000 groups and the root, and one for each of the 101
        // strings.
        QCOMPARE(store.excelRows.size(), 100001 + 101);
    }

    // One hostile piece in each format. "read" says whether the file must be
    // read (true) or refused (false); the import readers are lenient by design
    // and read what pugixml accepts, except bytes that are not text in the
    // file's encoding, which would come out as U+FFFD, and a document type
    // declaration, whose entities pugixml would pass through as text.
    void hostileInput_data()
    {
        QTest::addColumn<EReader>("reader");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("expectedText"); // the text "title" must get, when read

        const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
        // The file has to exist: otherwise a reader that follows the external entity would find
        // nothing, and the check for its content would pass.
        WriteFileBytes(secretPath, kSecret);
        const QByteArray laughs = BillionLaughs();
        const QByteArray external = ExternalEntity(secretPath);
        const QByteArray text10mb = QByteArray("длинный текст ").repeated((10 << 20) / 26);

        struct SCase { const char* name; QByteArray prolog, text; bool projectRead, importRead; QString expected; };
        // The raw NUL needs its length given, as a plain literal would end there. The z after an
        // escape such as \x80 is no hex digit, so it is not drawn into the escape. An empty
        // expected text means that none is compared.
        const SCase cases[] = {
            {"billion laughs", laughs, "&lol9;", false, false, QString()},
            {"external entity", external, "&xxe;", false, false, QString()},
            {"invalid UTF-8: stray continuation byte", {}, "a\x80z", false, false, QString()},
            {"invalid UTF-8: overlong slash", {}, "a\xC0\xAFz", false, false, QString()},
            {"invalid UTF-8: encoded surrogate", {}, "a\xED\xA0\x80z", false, false, QString()},
            {"invalid UTF-8: truncated sequence", {}, "a\xE2\x82", false, false, QString()},
            {"NUL as reference", {}, "a&#0;z", false, true, QString()},
            {"NUL raw", {}, QByteArray("a\0z", 3), false, false, QString()},
            {"U+0001 as reference", {}, "a&#1;z", false, true, QString()},
            {"U+FFFF as reference", {}, "a&#xFFFF;z", false, true, QString()},
            {"lone surrogate as reference", {}, "a&#xD800;z", false, true, QString()},
            // As the earlier writer of project files wrote them.
            {"raw control character", {}, "a\x06z", true, true, QStringLiteral("a\u0006z")},
            {"10 MB text", {}, text10mb, true, true, QString::fromUtf8(text10mb)},
        };
        for (const SCase& c : cases) {
            QTest::newRow(qPrintable(QStringLiteral("project, ") + QLatin1String(c.name)))
                << EReader::Project << AsProject(c.prolog, c.text) << c.projectRead << c.expected;
            QTest::newRow(qPrintable(QStringLiteral("workbook, ") + QLatin1String(c.name)))
                << EReader::Excel << AsWorkbook(c.prolog, c.text) << c.importRead << c.expected;
            QTest::newRow(qPrintable(QStringLiteral("game xml, ") + QLatin1String(c.name)))
                << EReader::Game << AsGame(c.prolog, c.text) << c.importRead << c.expected;
        }
    }
    void hostileInput()
    {
        QFETCH(EReader, reader);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(QString, expectedText);
        const QString path = Write(QStringLiteral("hostile.xml"), bytes);
        if (reader == EReader::Project) {
            CDataStorage store;
            VerifyProjectRead(path, read, store);
            if (read && !expectedText.isEmpty())
                QCOMPARE(store.allElements.first()->texts.value(QStringLiteral("en")), expectedText);
            return;
        }
        const QStringList texts =
            VerifyImport(path, reader == EReader::Excel ? Format("excel") : Format("game"), read);
        if (QTest::currentTestFailed())
            return;
        for (const QString& text : texts) {
            // Every UTF-16 unit of a text takes at least one byte in UTF-8, so a text that was not
            // expanded cannot be longer than the file.
            QVERIFY2(text.size() <= bytes.size(), "an entity expanded beyond the file");
            QVERIFY2(!text.toUtf8().contains(kSecret), "another file was read");
            // The import readers accept a reference to NUL, but the character itself must not
            // arrive in a text.
            QVERIFY(!text.contains(QChar(0)));
        }
        if (read && !expectedText.isEmpty())
            QVERIFY(texts.contains(expectedText));
    }

    // Every input the fuzzers found a fault with, replayed: tests/data/fuzz-crashes
    // holds one folder per reader.
    void fuzzCrashes_data()
    {
        QTest::addColumn<EReader>("reader");
        QTest::addColumn<QString>("path");
        const QPair<const char*, EReader> folders[] = {
            {"project", EReader::Project}, {"excel", EReader::Excel}, {"game", EReader::Game}};
        for (const auto& folder : folders) {
            const QDir crashes(TestData(QStringLiteral("fuzz-crashes/") + QLatin1String(folder.first)));
            for (const QString& name : crashes.entryList(QDir::Files))
                QTest::newRow(qPrintable(QLatin1String(folder.first) + QLatin1Char('/') + name))
                    << folder.second << crashes.filePath(name);
        }
    }
    void fuzzCrashes()
    {
        QFETCH(EReader, reader);
        QFETCH(QString, path);
        if (reader == EReader::Project) {
            CDataStorage store;
            // With -1 either verdict will do: what counts is that the reading ends, that a refusal
            // has a reason and that a project read can be saved.
            VerifyProjectRead(path, -1, store);
        } else {
            VerifyImport(path, reader == EReader::Excel ? Format("excel") : Format("game"), -1);
        }
    }

    // Positions far outside any sheet must not make the reader allocate them.
    void workbookPositions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expectedText");
        const QByteArray head = WorkbookHead();
        // Cuts off the header row that WorkbookHead() added, so that this one takes its place.
        // With "en" far to the right, the text in column 3 belongs to no language.
        QTest::newRow("header cell at column 2^31")
            << head.left(head.lastIndexOf("   <Row>")) + "   <Row><Cell><Data>Key</Data></Cell><Cell ss:Index=\"2147483647\"><Data>en</Data></Cell></Row>\n"
                   + WorkbookRow({"title", "", "x"}) + kWorkbookTail
            << QString();
        QTest::newRow("text cell at column 2^62")
            << head + "   <Row><Cell><Data>title</Data></Cell><Cell ss:Index=\"4611686018427387904\"><Data>x</Data></Cell></Row>\n" + kWorkbookTail
            << QString();
        // ss:Index counts from 1, so -5 names no column. "y" is expected as the English text, that
        // is in column 3, right after the empty comment cell.
        QTest::newRow("negative index")
            << head + "   <Row><Cell><Data>title</Data></Cell><Cell/><Cell ss:Index=\"-5\"><Data>y</Data></Cell></Row>\n" + kWorkbookTail
            << QStringLiteral("y");
        QTest::newRow("row at 2^31")
            << head + "   <Row ss:Index=\"2147483647\"><Cell><Data>title</Data></Cell><Cell/><Cell><Data>z</Data></Cell></Row>\n" + kWorkbookTail
            << QStringLiteral("z");
        // Taking 1 off this number, the usual step from a count that starts at 1 to one that
        // starts at 0, would overflow.
        QTest::newRow("cell index LLONG_MIN")
            << head + "   <Row><Cell><Data>title</Data></Cell><Cell/><Cell ss:Index=\"-9223372036854775808\"><Data>m</Data></Cell></Row>\n" + kWorkbookTail
            << QStringLiteral("m");
        // The cell after the empty one has no index and so takes the next column, one past the
        // largest 64-bit number.
        QTest::newRow("cell index LLONG_MAX")
            << head + "   <Row><Cell><Data>title</Data></Cell><Cell ss:Index=\"9223372036854775807\"/><Cell><Data>x</Data></Cell></Row>\n" + kWorkbookTail
            << QString();
        // The same for rows: the one that follows would be numbered one past the largest value.
        QTest::newRow("row index LLONG_MAX, then more rows")
            << head + "   <Row ss:Index=\"9223372036854775807\"><Cell><Data>title</Data></Cell><Cell/><Cell><Data>r</Data></Cell></Row>\n"
                   "   <Row><Cell><Data>other</Data></Cell></Row><Row ss:Index=\"9223372036854775807\"/>\n" + kWorkbookTail
            << QStringLiteral("r");
        QTest::newRow("row index LLONG_MIN")
            << head + "   <Row ss:Index=\"-9223372036854775808\"><Cell><Data>title</Data></Cell><Cell/><Cell><Data>n</Data></Cell></Row>\n" + kWorkbookTail
            << QStringLiteral("n");
        QByteArray nested = "<Data>";
        for (int i = 0; i < 100000; ++i)
            nested += "<B>";
        nested += "deep";
        for (int i = 0; i < 100000; ++i)
            nested += "</B>";
        QTest::newRow("rich text nested 100,000 deep")
            << head + "   <Row><Cell><Data>title</Data></Cell><Cell/><Cell>" + nested + "</Data></Cell></Row>\n" + kWorkbookTail
            << QStringLiteral("deep");
    }
    void workbookPositions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expectedText);
        const QStringList texts = VerifyImport(Write(QStringLiteral("positions.xml"), bytes), Format("excel"), true);
        // The whole list is compared: the Russian column is empty in these rows, and nothing else
        // may turn up. Where no text is expected, it is enough that the file is read, merged and
        // saved.
        if (!expectedText.isEmpty())
            QCOMPARE(texts, QStringList{expectedText});
    }
};

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
