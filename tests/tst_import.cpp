// Translation import: which texts a workbook or game XML file gives for which
// identifier and language, the refusals, the damage rule, the summary and the
// merge into a project.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ImportPreview.h"
#include "ImportSink.h"
#include "ProjectDump.h"
#include "TestFiles.h"
#include "TranslationImport.h"
#include "Utf8Check.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <new>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Allocations through operator new fail once this many more have been made;
// negative: never.
static long allocationsLeft = -1;

// Stands in for the global operator new of the whole test program, so a test can choose which
// allocation fails. With allocationsLeft at 2, two calls succeed and count it down to 0; the third
// finds 0, steps it to -1 and throws. From then on the counter is negative, so one setting gives
// one failure and the code that handles the failure can allocate again.
void* operator new(size_t size)
{
    if (allocationsLeft >= 0 && allocationsLeft-- == 0)
        throw std::bad_alloc();
    // malloc may answer a request for zero bytes with null, which here would pass for exhausted
    // memory, while operator new owes its caller a real pointer even then. Asking for one byte
    // avoids that.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    // Reached when malloc itself has nothing left; callers see the same exception as for an
    // injected failure.
    throw std::bad_alloc();
}

// Must free with the partner of the malloc used above, or the heap would be corrupted. Deleting a
// null pointer needs no check, as free accepts null.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

// With sized deallocation the compiler may pick this form for objects of known size. It has to be
// replaced together with the plain one, so that both end in the same free; the size itself is not
// needed.
void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

// std::stable_sort takes its buffer with the nothrow form and gives it back
// through the plain delete above: both must come from the same allocator.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // Draws on the same counter as the throwing form, so these requests take their place in the
    // count too. The failure is reported by null, because an exception leaving a noexcept function
    // would end the program.
    if (allocationsLeft >= 0 && allocationsLeft-- == 0)
        return nullptr;
    return std::malloc(size ? size : 1);
}

// The language calls this form when a constructor throws inside a nothrow new expression. It
// completes the set, so that memory from either operator new goes back to free.
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

// Lets QtTest keep both enumerations as values in the data table of damageRule; addColumn and
// QFETCH need a metatype for them. The macro has to stand at global scope, hence its place before
// the unnamed namespace.
Q_DECLARE_METATYPE(EImportOutcome)
Q_DECLARE_METATYPE(EDamageRule)

namespace {

// Text of the one cell in the first row of a document made by Workbook(). The header follows in
// row two and the strings start in row three.
const QByteArray marker = "AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!";

// The text goes into the markup as it is, without escaping. Callers use that to pass references
// such as "&#10;" or "&lt;" for the parser to resolve; a bare "<" or "&" meant as text would break
// the document.
QByteArray Cell(const QByteArray& text)
{
    return "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}

// A small workbook: the marker row, a header row of "Key", "Comment" and
// `codes`, then `rows` as written (each a whole <Row> element).
QByteArray Workbook(const QList<QByteArray>& codes, const QByteArray& rows)
{
    // Two fixed columns come first, so the language at index i of `codes` stands in column i + 3,
    // counted from 1. Tests that place cells with ss:Index or expect a column number in a message
    // depend on this: with en, ru and de, the German text is in column 5.
    QByteArray header = Cell("Key") + Cell("Comment");
    for (const QByteArray& code : codes)
        header += Cell(code);
    // The document is one single line, which the tests that expect an error position rely on when
    // they compute the column with indexOf. The ss prefix is used without being declared, so what
    // is built here loads just in a reader that does not insist on the declaration.
    return "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">"
           "<Worksheet ss:Name=\"Project\"><Table><Row>"
        + Cell(marker) + "</Row><Row>" + header + "</Row>" + rows + "</Table></Worksheet></Workbook>";
}

// The texts stand in column order: identifier, comment, then one per language. A shorter list
// leaves the last cells out, which differs from an empty string: Row({"Y", ""}) has no cell for
// the first language, while Row({"F", "", ""}) has one with an empty text.
QByteArray Row(const QList<QByteArray>& texts)
{
    QByteArray row = "<Row>";
    for (const QByteArray& text : texts)
        row += Cell(text);
    return row + "</Row>";
}

// ss:MergeAcross counts the columns joined to the cell's own one. For one language it is 3, so the
// cell spans columns 1 to 4 and covers the identifier, the comment and the language column.
QByteArray GroupRow(const QByteArray& name, int languages)
{
    return "<Row><Cell ss:MergeAcross=\"" + QByteArray::number(languages + 2)
        + "\" ss:StyleID=\"1\"><Data ss:Type=\"String\">" + name + "</Data></Cell></Row>";
}

// Backslashes are doubled first, since the later steps insert backslashes that must stay single. A
// line feed becomes a backslash and "n", while a backslash and "n" already in the text become two
// backslashes and "n", so the two remain distinct in a failed comparison. The argument is taken by
// value, so the caller's text is not altered.
QString Escaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

// "KEY=text" per entry, in the map's order, with line breaks and tabs shown.
QString Dump(const TranslationMap& translation)
{
    // An identifier with an empty text gives the line "KEY=", and one without a text in the
    // language gives no line at all. The expected strings of the tests use this to tell an empty
    // text from an absent one.
    QStringList lines;
    for (const auto& entry : translation)
        lines << QString::fromUtf8(entry.first.c_str()) + QLatin1Char('=') + Escaped(entry.second);
    return lines.join(QLatin1Char('\n'));
}

// Path of a stored input file below the import folder of the test data.
QString Fixture(const QString& name)
{
    return TestData(QStringLiteral("import/") + name);
}

// The file lives as long as `dir`, which deletes its contents when it is destroyed, so the
// directory must outlive each use of the returned path. Several tests compare that path with the
// file named in an error.
QString Temp(
    const QTemporaryDir& dir, const QByteArray& bytes, const QString& name = QStringLiteral("in.xml"))
{
    const QString path = dir.filePath(name);
    WriteFileBytes(path, bytes);
    return path;
}

// The project that export-3.xml, game-3.xml and libreoffice-3.xml were written from.
void BuildThreeLanguageProject(CDataStorage& store)
{
    // Expects a fresh store, because the root group is assigned without regard to an earlier one.
    // English comes first and thereby is the reference language. Tests count on the contents: four
    // strings with an identifier, two of which, TWO_LINES and OPT_TAB, hold a line feed or a tab
    // that LibreOffice drops.
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("de")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Project");
    AddString(store, store.rootGroup, QStringLiteral("HELLO"), QStringLiteral("Greeting"),
        {{QStringLiteral("en"), QStringLiteral("Hello")}, {QStringLiteral("ru"), QStringLiteral("Привет")},
            {QStringLiteral("de"), QStringLiteral("Hallo")}});
    AddString(store, store.rootGroup, QStringLiteral("TWO_LINES"), QString(),
        {{QStringLiteral("en"), QStringLiteral("Line one\nLine two")},
            {QStringLiteral("ru"), QStringLiteral("Строка один\nСтрока два")},
            {QStringLiteral("de"), QString()}});
    // The groups put strings at two depths, and "Sub" stays empty. The comment and the English
    // text of MENU_START hold the characters that markup has to escape.
    SGroup* menu = AddGroup(store.rootGroup, QStringLiteral("Menu"));
    AddString(store, menu, QStringLiteral("MENU_START"), QStringLiteral("<&\""),
        {{QStringLiteral("en"), QStringLiteral("Start <now> & \"go\"")},
            {QStringLiteral("ru"), QStringLiteral("Начать")},
            {QStringLiteral("de"), QStringLiteral("Starten")}});
    AddGroup(menu, QStringLiteral("Sub"));
    SGroup* options = AddGroup(store.rootGroup, QStringLiteral("Options"));
    AddString(store, options, QStringLiteral("OPT_TAB"), QStringLiteral("tab"),
        {{QStringLiteral("en"), QStringLiteral("a\tb")}, {QStringLiteral("ru"), QStringLiteral("а\tб")},
            {QStringLiteral("de"), QStringLiteral("a\tb")}});
}

// The values are streamed in the order in which readsTexts_data declares its columns; a change
// there must be repeated here. `code` and `expected` are converted from UTF-8 because they can
// hold Cyrillic text.
void AddCase(const char* name, const QByteArray& document, const QString& format, const QStringList& offered,
    const char* code, const char* expected)
{
    QTest::newRow(name) << document << format << offered << QString::fromUtf8(code)
                        << QString::fromUtf8(expected);
}

// One row of the decision table, under two rules: `damaged` is the outcome for
// a text from a file in `rule`'s format, `game` for the same text from a game
// XML file.
void AddDecision(const char* name, EDamageRule rule, bool hasCurrent, const QString& current,
    const QString& imported, EImportOutcome damaged, EImportOutcome game)
{
    // Indexed by the number behind EDamageRule, so the names must stand in the order of its
    // values: None, ExcelXml, Xlsx, Csv. A new rule needs an entry here, otherwise the lookup
    // reads past the end of the array.
    static const char* const routes[] = {"game XML", "Excel XML", ".xlsx", "CSV"};
    // Each call adds two rows, told apart by the route in front of the name. `hasCurrent` travels
    // as a column of its own because an empty QString cannot say whether the project has no text
    // or an empty one.
    QTest::newRow(qPrintable(QLatin1String(routes[int(rule)]) + QStringLiteral(": ") + QLatin1String(name)))
        << hasCurrent << current << imported << rule << damaged;
    QTest::newRow(qPrintable(QStringLiteral("game XML: ") + QLatin1String(name)))
        << hasCurrent << current << imported << EDamageRule::None << game;
}

// Runs LibreOffice on `input`: opened (with `infilter` when not empty) and
// saved by `to` into `outDir`, in `locale` when not empty. The saved file's
// path, or empty with the reason in `why`.
QString ResaveWithLibreOffice(const QString& soffice, const QString& input, const QString& to,
    const QString& infilter, const QString& locale, const QString& outDir, QString* why)
{
    // A profile of its own, beside `outDir`, keeps the run away from the user's settings and from
    // a LibreOffice already open, which would otherwise be asked to do the work. It is not put
    // inside `outDir`, so that folder holds the converted files alone.
    QStringList arguments{QStringLiteral("--headless"),
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(outDir + QStringLiteral("-profile")).toString(),
        QStringLiteral("--convert-to"), to, QStringLiteral("--outdir"), outDir};
    if (!infilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + infilter;
    QProcess convert;
    if (!locale.isEmpty()) {
        // The child gets a copy of the present environment with the locale changed, so PATH and
        // the like survive. LC_ALL is set besides LANG because it outranks LANG and the single LC_
        // variables that may be set on the machine.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), locale);
        environment.insert(QStringLiteral("LC_ALL"), locale);
        convert.setProcessEnvironment(environment);
    }
    // The input file has to come last, after the options.
    convert.start(soffice, arguments << input);
    // Bounds the wait, so a hanging conversion cannot block the test run. On the early return the
    // QProcess is destroyed, which ends a child still running.
    if (!convert.waitForFinished(180000)) {
        *why = QStringLiteral("soffice did not finish in three minutes");
        return QString();
    }
    // LibreOffice names its output after the input, with the extension in front of the first colon
    // of `to`. For "whitespace-via-ods.csv" and "ods" that is "whitespace-via-ods.ods"; for
    // "xlsx:Calc MS Excel 2007 XML" the extension is "xlsx". completeBaseName drops just the last
    // suffix, so other dots in the name stay.
    const QString saved = outDir + QLatin1Char('/') + QFileInfo(input).completeBaseName() + QLatin1Char('.')
        + to.section(QLatin1Char(':'), 0, 0);
    // Whether the file exists decides about success, not the exit code, and what the process wrote
    // to its error output becomes the reason.
    if (!QFile::exists(saved))
        *why = QString::fromLocal8Bit(convert.readAllStandardError());
    return QFile::exists(saved) ? saved : QString();
}

// Imports every language of `path` into `store` and checks that nothing
// changed: each text is the project's own or LibreOffice's damage of it.
// Returns the number of texts kept as damaged.
int KeptAsDamaged(CDataStorage& store, const QString& path, const QString& format)
{
    // The description taken before the first merge is the yardstick for the whole run, since all
    // languages are merged into the same store one after the other.
    const QString before = DescribeProject(store);
    CTranslationReader reader;
    SFileError error;
    // QTest::qFail records the failure but does not leave the function, so a return has to follow.
    // The -1 cannot be mistaken for a count of texts.
    if (!reader.Load(path, Format(format), &error)) {
        QTest::qFail(qPrintable(error.ToText()), __FILE__, __LINE__);
        return -1;
    }
    int kept = 0;
    for (const QString& code : store.languages) {
        // The summary is taken before the merge, against the same project state the merge will
        // meet, so its count of damaged texts belongs to that merge.
        const SImportSummary summary = reader.Summarize(store, code);
        kept += summary.damagedKept;
        int changed = -1;
        // Three things must hold: the merge succeeds, the summary foresaw no change and the merge
        // made none. `changed` starts at -1, so a merge that left it unfilled fails here too. The
        // message shows the file's texts of that language.
        if (!reader.Merge(store, code, &changed, &error) || summary.changed != 0 || changed != 0) {
            const QString preview = Dump(reader.Assemble(code));
            QTest::qFail(qPrintable(code + QStringLiteral(": ") + preview), __FILE__, __LINE__);
            return -1;
        }
    }
    // Catches a change that the counts did not report, such as one to a state or to another
    // language.
    if (DescribeProject(store) != before)
        QTest::qFail("the project changed", __FILE__, __LINE__);
    return kept;
}

} // namespace

// QtTest runs the private slots in the order of their declaration and calls a slot ending in _data
// first to fill the table for its namesake, once per row afterwards. The tests build their own
// projects and temporary folders; what they share are scriptedLines and allocationsLeft, which a
// test sets right before the call that reads them.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void readsTexts_data();
    void readsTexts();
    void refusesWhatIsNotXml_data();
    void refusesWhatIsNotXml();
    void decodesByDeclaration_data();
    void decodesByDeclaration();
    void refusesWhatItCannotDecode_data();
    void refusesWhatItCannotDecode();
    void utf8CheckAgreesWithQt();
    void loadsFromAnyPathOrSaysWhyNot();
    void reportsCodesItCannotImport();
    void damageRule_data();
    void damageRule();
    void summaryAndMergeAgree();
    void leavesOutWhatIsNotCertain_data();
    void leavesOutWhatIsNotCertain();
    void fileWithoutLanguageTakesTheChosenOne();
    void mergeChangesOnlyThatLanguage();
    void mergeWithoutProjectDoesNothing();
    void memoryRunningOutChangesNothing();
    void roundTrip_data();
    void roundTrip();
    void libreOfficeResave();
    void libreOfficeDamageIsKept_data();
    void libreOfficeDamageIsKept();
    void libreOfficeResaveKeepsUntouchedTexts_data();
    void libreOfficeResaveKeepsUntouchedTexts();
};

namespace {

// A file of a format that gives source texts, line by line: "KEY|text" or
// "KEY|text|source" or "KEY|text|source|source language", then the state the
// file gives the text: "review", "review:previous source", "approved"; the
// first line "?" makes it a file that names no language, otherwise its
// language is en. A file with a state anywhere tells every text's state.
QStringList scriptedLines;

// Has the signature of a format's read function, so CTranslationReader drives it like a real
// format. The path is ignored, which is why tests can load "scripted.txt" without creating it. The
// order of calls is the one a reader keeps: register the language, then per string StartString,
// SetText and what is known about that text.
bool ReadScripted(const QString&, CImportSink& sink, SFileError*)
{
    // Works on a copy because the "?" line is taken off below; scriptedLines itself stays as the
    // test set it.
    QStringList lines = scriptedLines;
    // The comma operator removes the "?" line first and then yields the slot for the unnamed
    // language. Either way the slot returned by the sink is what ties later texts and states to
    // the language.
    const int slot = lines.value(0) == QLatin1String("?")
        ? (lines.removeFirst(), sink.AddUnnamedLanguage(QStringLiteral("в файле не указан язык")))
        : sink.AddCode("en", QStringLiteral("заголовок"));
    for (const QString& line : lines) {
        // At least two fields are required, since the first two are indexed directly. The later
        // ones are fetched with value(), which gives an empty string when the line is shorter.
        const QStringList fields = line.split(QLatin1Char('|'));
        sink.StartString(fields[0].toStdString());
        const QByteArray text = fields[1].toUtf8();
        sink.SetText(slot, text.constData(), size_t(text.size()));
        // An empty third field means that the file tells no source, which lets a line give a state
        // without one, as in "A|Open||ru|review".
        if (fields.size() > 2 && !fields[2].isEmpty()) {
            const QByteArray source = fields[2].toUtf8();
            // The source language may be empty. The rows below show what that means: the source is
            // then compared with the project's first language, here ru.
            sink.SetSource(fields.value(3), source.constData(), size_t(source.size()));
        }
        // "review:Закрыт" passes on "Закрыт" as the earlier source, while plain "review" passes a
        // null pointer with length 0. The bytes come from temporaries that live until the end of
        // the SetState call, so the pointer is valid during that call and no longer.
        const QString state = fields.value(4);
        if (state == QLatin1String("approved"))
            sink.SetState(slot, ETextState::Approved);
        else if (state.startsWith(QLatin1String("review")))
            sink.SetState(slot, ETextState::NeedsReview,
                          state.contains(QLatin1Char(':')) ? state.section(QLatin1Char(':'), 1).toUtf8().constData()
                                                           : nullptr,
                          size_t(state.section(QLatin1Char(':'), 1).toUtf8().size()));
        // Told once per line that has a state; a line without one leaves the matter untouched.
        if (!state.isEmpty())
            sink.TellsStates(slot);
    }
    return true;
}

// Just the identifier and the read function are filled in, as these tests load and do not write.
SFileFormat ScriptedFormat()
{
    SFileFormat format;
    format.id = QStringLiteral("scripted");
    format.read = ReadScripted;
    return format;
}

// Strings A ("Открыть") and B ("Закрыть") in ru, the first language, and B
// ("Close") in en.
void FillSourceProject(CDataStorage& store)
{
    // Russian comes first and so serves as the reference that sources are compared with. A has no
    // English text and B has one, so an import into en meets both an addition and a replacement.
    store.languages = QStringList{QStringLiteral("ru"), QStringLiteral("en")};
    store.rootGroup = new SGroup;
    AddString(store, store.rootGroup, QStringLiteral("A"), QString(), {{QStringLiteral("ru"), QStringLiteral("Открыть")}});
    AddString(store, store.rootGroup, QStringLiteral("B"), QString(),
        {{QStringLiteral("ru"), QStringLiteral("Закрыть")}, {QStringLiteral("en"), QStringLiteral("Close")}});
}

} // namespace

// What an import takes as finished, what it brings in as needing review (with
// the source the text was made from) and what it leaves out, each named.
void TestImport::leavesOutWhatIsNotCertain_data()
{
    // `lines` is the script for ReadScripted. The row name says what the file claims about its
    // texts, and the remaining columns say what must come of it in the project, the reports and
    // the counts.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("imported"); // A and B after the merge, in en
    QTest::addColumn<QStringList>("reported"); // a piece of each report, left out first, then for review
    QTest::addColumn<int>("olderSource");
    QTest::addColumn<int>("needsReview");
    // The source equals A's Russian text, so "Open" comes in with no state and no report. B is
    // absent from the file and keeps "Close".
    QTest::newRow("translated from the project's own source")
        << QStringList{QStringLiteral("A|Open|Открыть")} << QStringLiteral("A=Open\nB=Close") << QStringList() << 0 << 0;
    // "Открыт" is not the project's "Открыть", so A is imported, but marked and with the older
    // source kept beside it. B's source matches and "Shut" replaces "Close" unmarked. A's single
    // text counts in both numbers.
    QTest::newRow("translated from an older source")
        << QStringList{QStringLiteral("A|Opened|Открыт"), QStringLiteral("B|Shut|Закрыть")}
        << QStringLiteral("A=Opened [needs_review from Открыт]\nB=Shut")
        << QStringList{QStringLiteral("«A»: переведено с другого исходного текста [ru]: в файле «Открыт», в проекте "
                                      "«Открыть»; импортировано как требующее проверки")}
        << 1 << 1;
    // Here the source's language is given. A's source equals the Russian text; B's "Closed" is
    // compared with the project's English "Close", the very text the import replaces, so the
    // comparison has to use the value from before the merge.
    QTest::newRow("the source in a named language of the project")
        << QStringList{QStringLiteral("A|Öffnen|Открыть|ru"), QStringLiteral("B|Schließen|Closed|en")}
        << QStringLiteral("A=Öffnen\nB=Schließen [needs_review from Closed]")
        << QStringList{QStringLiteral("«B»: переведено с другого исходного текста [en]")} << 1 << 1;
    // A has no English text and the project has no German at all. Without something to compare,
    // the source counts neither for nor against the translation, and both texts come in as
    // finished.
    QTest::newRow("nothing to compare with: a language or a text the project lacks")
        << QStringList{QStringLiteral("A|Öffnen|Open|en"), QStringLiteral("B|Schließen|Shut|de")}
        << QStringLiteral("A=Öffnen\nB=Schließen") << QStringList() << 0 << 0;
    // The file's own mark is enough. A has no source to record, so just the state is set. B's
    // source matches the project, which leaves olderSource at 0, yet the earlier source named by
    // the file is stored. B's text is already "Close", so its state alone changes.
    QTest::newRow("marked unfinished by the file")
        << QStringList{QStringLiteral("A|Open||ru|review"), QStringLiteral("B|Close|Закрыть|ru|review:Закрыт")}
        << QStringLiteral("A=Open [needs_review]\nB=Close [needs_review from Закрыт]")
        << QStringList{QStringLiteral("«A»: в файле перевод помечен как незаконченный; импортировано как требующее проверки"),
                       QStringLiteral("«B»: в файле перевод помечен как незаконченный")}
        << 0 << 2;
    // B's text is already the project's: its state alone changes.
    QTest::newRow("approved by the file")
        << QStringList{QStringLiteral("B|Close|Закрыть|ru|approved")} << QStringLiteral("A=\nB=Close [approved]")
        << QStringList() << 0 << 0;
    // Both reasons apply. The earlier source named by the file, "Открытие", is the one recorded,
    // not the differing source "Открыт", while the report speaks of the differing source. The text
    // is counted once in each number.
    QTest::newRow("marked unfinished and translated from an older source")
        << QStringList{QStringLiteral("A|Opened|Открыт|ru|review:Открытие")}
        << QStringLiteral("A=Opened [needs_review from Открытие]\nB=Close")
        << QStringList{QStringLiteral("«A»: переведено с другого исходного текста")} << 1 << 1;
    // The two lines for A are not neighbours, so repetition has to be found across the whole file.
    // A is left out and reported, and B between them is imported as usual.
    QTest::newRow("one identifier, two texts")
        << QStringList{QStringLiteral("A|Open"), QStringLiteral("B|Shut"), QStringLiteral("A|Opened")}
        << QStringLiteral("A=\nB=Shut") << QStringList{QStringLiteral("«A»: идентификатор встречается в файле 2 раз(а) с разными текстами")}
        << 0 << 0;
    // A repeated identifier is no obstacle as long as the texts agree. The second line adds a
    // source that matches the project, so nothing needs review.
    QTest::newRow("one identifier, the same text twice")
        << QStringList{QStringLiteral("A|Open"), QStringLiteral("A|Open|Открыть")} << QStringLiteral("A=Open\nB=Close")
        << QStringList() << 0 << 0;
}

void TestImport::leavesOutWhatIsNotCertain()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, imported);
    QFETCH(QStringList, reported);
    QFETCH(int, olderSource);
    QFETCH(int, needsReview);
    // Must be set before Load, because the scripted reader takes its lines from this variable.
    scriptedLines = lines;
    CDataStorage store;
    FillSourceProject(store);
    CTranslationReader reader;
    QVERIFY(reader.Load(QStringLiteral("scripted.txt"), ScriptedFormat(), nullptr));
    const QString en = QStringLiteral("en");
    QStringList reasons;
    // What is left out comes first and what needs review second, the order in which `reported`
    // lists them. Both are asked before the merge, since they judge the file against the project
    // as it stands.
    for (const SFileError& report : reader.LeftOut(store, en) + reader.ForReview(store, en))
        reasons << report.reason;
    QCOMPARE(reasons.size(), reported.size());
    // The expected piece has to open the message and may end early, so a row can leave out the
    // tail that another row already checks. The sizes were compared before, so the index is valid
    // in both lists.
    for (int i = 0; i < reasons.size(); ++i)
        QVERIFY2(reasons[i].startsWith(reported[i]), qPrintable(reasons[i]));
    // Summary, preview and merge answer the same question by separate calls. They have to agree,
    // or the user would be shown other numbers than the import then produces.
    const SImportSummary summary = reader.Summarize(store, en);
    QCOMPARE(summary.olderSource, olderSource);
    QCOMPARE(summary.needsReview, needsReview);
    const SImportPreview preview = PreviewImport(reader, store, en);
    QCOMPARE(preview.olderSource, olderSource);
    QCOMPARE(preview.needsReview, needsReview);
    int changed = 0;
    QVERIFY(reader.Merge(store, en, &changed, nullptr));
    // The preview has one row per text that will change, counting a text whose state alone
    // changes, as in the row "approved by the file".
    QCOMPARE(changed, preview.rows.size());
    QCOMPARE(changed, summary.changed);
    QStringList texts;
    // Renders each string as "KEY=text", followed by " [state]" or " [state from older source]"
    // when the text has extra data. A finished text without a state has none and gets no brackets.
    for (const SElement* element : store.allElements) {
        QString text = element->key + QLatin1Char('=') + element->texts.value(en);
        if (const STextExtra* extra = TextExtraOf(element, en))
            text += QStringLiteral(" [%1%2]").arg(QLatin1String(TextStateKey(extra->state)),
                                                  extra->oldSource ? QStringLiteral(" from ") + *extra->oldSource
                                                                   : QString());
        texts << text;
    }
    QCOMPARE(texts.join(QLatin1Char('\n')), imported);
}

// Such a file offers no language by itself. The reader keeps a description of what was found
// instead and gives the texts for whichever valid code the user picks.
void TestImport::fileWithoutLanguageTakesTheChosenOne()
{
    scriptedLines = QStringList{QStringLiteral("?"), QStringLiteral("A|Ouvrir")};
    CDataStorage store;
    FillSourceProject(store);
    CTranslationReader reader;
    QVERIFY(reader.Load(QStringLiteral("scripted.txt"), ScriptedFormat(), nullptr));
    QVERIFY(reader.OfferedLanguages().isEmpty());
    QCOMPARE(reader.UnnamedLanguage(), QStringLiteral("в файле не указан язык"));
    // A well-formed code is accepted even though the project has no such language, while one with
    // spaces is turned down. The summary below then counts A as one change in a language new to
    // the project.
    QVERIFY(reader.Gives(QStringLiteral("fr")));
    QVERIFY(!reader.Gives(QStringLiteral("not a code")));
    QCOMPARE(Dump(reader.Assemble(QStringLiteral("fr"))), QStringLiteral("A=Ouvrir"));
    QCOMPARE(reader.Summarize(store, QStringLiteral("fr")).changed, 1);

    // Loading again with the same reader replaces the former state: this file names en, so the
    // description is gone and fr is no longer given.
    scriptedLines = QStringList{QStringLiteral("A|Open")};
    QVERIFY(reader.Load(QStringLiteral("scripted.txt"), ScriptedFormat(), nullptr));
    QVERIFY(reader.UnnamedLanguage().isEmpty());
    QVERIFY(!reader.Gives(QStringLiteral("fr")));
}

// Each row is a document, the format to read it with, the languages that must be offered in their
// order, and the texts expected for one of them. The fixtures come first, then small documents for
// single rules.
void TestImport::readsTexts_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    const QString excel = QStringLiteral("excel");
    const QString game = QStringLiteral("game");
    const QStringList en{QStringLiteral("en")};
    const QStringList three{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("de")};

    AddCase("own workbook, 1 language", ReadFileBytes(Fixture(QStringLiteral("export-1.xml"))), excel, en,
        "en", "HELLO=Hello\nMENU_START=Start <now> & \"go\"\nTWO_LINES=Line one\\nLine two");
    AddCase("own workbook, 3 languages: ru", ReadFileBytes(Fixture(QStringLiteral("export-3.xml"))), excel,
        three, "ru", "HELLO=Привет\nMENU_START=Начать\nOPT_TAB=а\\tб\nTWO_LINES=Строка один\\nСтрока два");
    // TWO_LINES has an empty German text in the project. Its cell is present but empty, so the
    // identifier must appear with nothing after "=".
    AddCase("own workbook, 3 languages: an empty cell gives an empty text",
        ReadFileBytes(Fixture(QStringLiteral("export-3.xml"))), excel, three, "de",
        "HELLO=Hallo\nMENU_START=Starten\nOPT_TAB=a\\tb\nTWO_LINES=");
    AddCase("own game XML, 1 language", ReadFileBytes(Fixture(QStringLiteral("game-1.xml"))), game, en, "en",
        "HELLO=Hello\nMENU_START=Start <now> & \"go\"\nTWO_LINES=Line one\\nLine two");
    AddCase("own game XML, 3 languages", ReadFileBytes(Fixture(QStringLiteral("game-3.xml"))), game, three,
        "en", "HELLO=Hello\nMENU_START=Start <now> & \"go\"\nOPT_TAB=a\\tb\nTWO_LINES=Line one\\nLine two");
    // HELLO is absent because its cell was cleared and LibreOffice left it out. The tab and the
    // line feed are gone from the other texts; the reader reports what the file holds and leaves
    // it to the damage rule to judge that.
    AddCase("re-saved by LibreOffice: en, one cell cleared",
        ReadFileBytes(Fixture(QStringLiteral("libreoffice-3.xml"))), excel, three, "en",
        "MENU_START=Start <now> & \"go\"\nOPT_TAB=ab\nTWO_LINES=Line oneLine two");
    // The cleared English cell makes the Russian one carry its column number, so a reader that
    // merely counted cells would take the wrong language here.
    AddCase("re-saved by LibreOffice: ru after ss:Index, rich text",
        ReadFileBytes(Fixture(QStringLiteral("libreoffice-3.xml"))), excel, three, "ru",
        "HELLO=Привет\nMENU_START=Начать\nOPT_TAB=аб\nTWO_LINES=Строка одинСтрока два");
    // A parser turns a literal carriage return into a line feed but keeps one written as a
    // reference. The row makes sure that "&#13;" arrives as a carriage return and the markup
    // characters as plain ones.
    AddCase("references and markup characters",
        Workbook({"en"}, Row({"A", "", "one&#10;two&#13;&#9;end"}) + Row({"B", "", "&lt;&amp;\"'&gt;"})),
        excel, en, "en", "A=one\\ntwo\\r\\tend\nB=<&\"'>");
    // Which of two texts the translator meant cannot be told; a row without
    // a text of the language says nothing about it.
    const QByteArray twice = Workbook({"en", "ru"},
        Row({"A", "", "first", "первый"}) + Row({"B", "", "b", "б"}) + Row({"A", "", "second"}));
    // The second row for A ends before the Russian column. It therefore does not compete with
    // "первый", and A keeps that text.
    AddCase("an identifier in two rows, one text of the language", twice,
        excel, QStringList{QStringLiteral("en"), QStringLiteral("ru")}, "ru", "A=первый\nB=б");
    // The same document read for en: "first" and "second" contradict each other, so A is dropped
    // and B is unaffected.
    AddCase("an identifier in two rows with different texts: neither", twice,
        excel, QStringList{QStringLiteral("en"), QStringLiteral("ru")}, "en", "B=b");
    // The cell with B spans columns 1 to 4, so "b" lands in column 6, past the language in column
    // 3. "orphan" has an empty identifier, and in the row with C column 1 is not there at all.
    // Between them A and D must still be read, so a useless row does not stop the rest.
    AddCase("group rows, empty and missing first cells give nothing",
        Workbook({"en"},
            GroupRow("Project", 1) + Row({"A", "", "a"})
                + "<Row><Cell ss:MergeAcross=\"3\"><Data>B</Data></Cell>" + Cell("") + Cell("b") + "</Row>"
                + Row({"", "", "orphan"}) + "<Row><Cell ss:Index=\"2\"><Data>C</Data></Cell>" + Cell("c")
                + "</Row>" + Row({"D", "", "d"})),
        excel, en, "en", "A=a\nD=d");
    // The code is trimmed before use, and a blank header is no language but still takes up its
    // column. Were it skipped in the count, A would get "blank column" instead of "padded".
    AddCase("blank and padded header cells",
        Workbook({"  ", " en "}, Row({"A", "", "blank column", "padded"})), excel, en, "en", "A=padded");
    // An XML name cannot begin with a digit, and in the game format a code is an attribute name.
    // The column is passed over without disturbing en in the next one.
    AddCase("a header code that is not an XML name is not offered",
        Workbook({"1st", "en"}, Row({"A", "", "x", "a"})), excel, en, "en", "A=a");
    AddCase("a code named by two columns imports the first",
        Workbook({"en", "en"}, Row({"A", "", "first", "second"})), excel, en, "en", "A=first");
    // A has cells in columns 1 to 3 and then one at index 5, so "ад" is German and nothing is
    // given for ru. B ends after the English column and thus has no German text.
    AddCase("a missing cell mid-row shifts nothing",
        Workbook({"en", "ru", "de"},
            "<Row>" + Cell("A") + Cell("") + Cell("a") + "<Cell ss:Index=\"5\"><Data>ад</Data></Cell></Row>"
                + "<Row>" + Cell("B") + Cell("") + Cell("b") + "</Row>" + Row({"C", "", "c", "ц", "cd"})),
        excel, QStringList{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("de")}, "de",
        "A=ад\nC=cd");
    // In row A the cell after index 4 has no index of its own and takes column 5; the empty cell
    // at index 9 lies beyond the header and is ignored. In row B the wide cell covers columns 2 to
    // 4, so the next one is column 5 again.
    AddCase("ss:Index cells and merged cells place the next cell",
        Workbook({"en", "ru", "de"},
            "<Row><Cell ss:Index=\"1\"><Data>A</Data></Cell><Cell ss:Index=\"4\"><Data>ru</Data></Cell>"
            "<Cell><Data>de</Data></Cell><Cell ss:Index=\"9\"/></Row>"
            "<Row>"
                + Cell("B") + "<Cell ss:MergeAcross=\"2\"><Data>wide</Data></Cell>" + Cell("bde") + "</Row>"),
        excel, QStringList{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("de")}, "de",
        "A=de\nB=bde");
    // The text of a cell is gathered from its nested formatting elements in document order and the
    // elements themselves are dropped. CDATA is taken literally, so "<w>" stays text. A
    // self-closed data element gives C an empty text rather than none.
    AddCase("rich text and prefixed data elements",
        Workbook({"en"},
            "<Row>" + Cell("A") + Cell("")
                + "<Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\"><B>Bold</B>"
                  "<Font html:Color=\"#FF0000\"> red</Font> plain</ss:Data></Cell></Row>"
                + "<Row>" + Cell("B") + Cell("")
                + "<Cell><Data>x<I>y<U>z</U></I><![CDATA[<w>]]></Data></Cell></Row>" + "<Row>" + Cell("C")
                + Cell("") + "<Cell><Data ss:Type=\"String\"/></Cell></Row>"),
        excel, en, "en", "A=Bold red plain\nB=xyz<w>\nC=");
    // White space inside a data element belongs to the text even where it stands alone between two
    // tags, while the line breaks between rows do not. In C the reference "&#32;" and the blank
    // inside the italic run add up to two spaces after "x".
    AddCase("rich text: the white space between, before and after runs",
        Workbook({"en"},
            "<Row>" + Cell("A") + Cell("")
                + "<Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\"><B>Hello</B> "
                  "<I>world</I></ss:Data></Cell></Row>\n"
                + "<Row>" + Cell("B") + Cell("")
                + "<Cell><Data> <B>a</B>\n\t<Font>b</Font><![CDATA[c]]> </Data></Cell></Row>\n" + "<Row>"
                + Cell("C") + Cell("") + "<Cell><Data><B>x</B>&#32;<I> </I></Data></Cell></Row>"),
        excel, en, "en", "A=Hello world\nB= a\\n\\tbc \nC=x  ");
    // The mark makes the markup start at byte 3 rather than 0. The space between the runs must
    // survive here as well.
    AddCase("rich text in a file that starts with a byte-order mark",
        "\xEF\xBB\xBF" + Workbook({"en"}, "<Row>" + Cell("A") + Cell("") + "<Cell><Data><B>a</B> <I>b</I></Data></Cell></Row>"),
        excel, en, "en", "A=a b");
    // The very first text of the file is empty, a case where a missing text and an empty one are
    // easily confused. A must be listed as "A=".
    AddCase("an empty cell first in the file is an empty text",
        Workbook({"en", "ru"}, Row({"A", "", "", "а"}) + Row({"B", "", "b", ""})), excel,
        QStringList{QStringLiteral("en"), QStringLiteral("ru")}, "en", "A=\nB=b");
    AddCase("game XML: an empty attribute first in the file is an empty text",
        QByteArray("<localization><languages><language name=\"en\"/></languages><strings>"
                   "<s key=\"A\" en=\"\"/><s key=\"B\" en=\"\"/></strings></localization>"),
        game, en, "en", "A=\nB=");
    // A occurs with "а" and "later", which differ, so it is dropped. B has no Russian attribute,
    // the string without a key cannot be assigned to anything, and C remains.
    AddCase("game XML: a string without the attribute gets nothing, two texts none",
        QByteArray(
            "<localization><languages><language name=\"en\"/><language name=\"ru\"/></languages><strings>"
            "<s key=\"A\" en=\"a\" ru=\"а\"/><s key=\"B\" en=\"b\"/><s key=\"C\" ru=\"ц\"/><s ru=\"nokey\"/>"
            "<s key=\"A\" ru=\"later\"/></strings></localization>"),
        game, QStringList{QStringLiteral("en"), QStringLiteral("ru")}, "ru", "C=ц");
    // Repeating an attribute is not well-formed XML and a strict parser would refuse the file.
    // Here it loads, and the earlier value wins.
    AddCase("game XML: of a repeated attribute the first counts",
        QByteArray("<localization><languages><language name=\"en\"/></languages><strings>"
                   "<s key=\"A\" en=\"first\" en=\"second\"/></strings></localization>"),
        game, en, "en", "A=first");
    // Identifiers that are prefixes of each other must not be taken for the same one.
    // STR_00000001_B has the texts 1, 4 and 7 and is dropped; the second STR_00000001 has no text
    // and leaves 2 standing. In the output a prefix comes before its longer relatives and the
    // Cyrillic key comes last.
    AddCase("identifiers sharing long prefixes, repeated with different texts",
        QByteArray("<localization><languages><language name=\"en\"/></languages><strings>"
                   "<s key=\"STR_00000001_B\" en=\"1\"/><s key=\"STR_00000001\" en=\"2\"/>"
                   "<s key=\"STR_00000001_A\" en=\"3\"/><s key=\"STR_00000001_B\" en=\"4\"/>"
                   "<s key=\"STR_0000000\" en=\"5\"/><s key=\"STR_00000001\"/><s key=\"Я\" en=\"6\"/>"
                   "<s key=\"STR_00000001_B\" en=\"7\"/></strings></localization>"),
        game, en, "en", "STR_0000000=5\nSTR_00000001=2\nSTR_00000001_A=3\nЯ=6");
    // The list of languages decides, not the attributes found on the strings: fr is used but not
    // listed, so it is not offered. The name is trimmed, and a language element without a name is
    // ignored.
    AddCase("game XML: only codes named by a language element",
        QByteArray("<localization><languages><language name=\" en \"/><language/></languages><strings>"
                   "<s key=\"A\" en=\"a\" fr=\"f\"/></strings></localization>"),
        game, en, "en", "A=a");
    // Well-formed XML of the other kind is not an error on loading. It shows by the empty list of
    // languages, which callers have to look at.
    AddCase("a game XML file opened as a workbook", ReadFileBytes(Fixture(QStringLiteral("game-3.xml"))),
        excel, QStringList(), "en", "");
    AddCase("a workbook opened as a game XML file", ReadFileBytes(Fixture(QStringLiteral("export-3.xml"))),
        game, QStringList(), "en", "");
}

void TestImport::readsTexts()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, format);
    QFETCH(QStringList, offered);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    CTranslationReader reader;
    SFileError error;
    // With a failed load the message carries the reader's own reason, since the row name alone
    // would not tell why.
    QVERIFY2(reader.Load(Temp(dir, document), Format(format), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), offered);
    QCOMPARE(Dump(reader.Assemble(code)), expected);
}

// Line and column are counted from 1; 0 in both says that there is no position to give, as with a
// file that is not XML from its first character on.
void TestImport::refusesWhatIsNotXml_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<qint64>("column");
    QTest::newRow("plain text") << QByteArray("Key;Comment;en\nA;;a\n") << qint64(0) << qint64(0);
    QTest::newRow("empty file") << QByteArray() << qint64(0) << qint64(0);
    QTest::newRow("broken markup on line 3")
        << QByteArray("<Workbook>\n <Worksheet>\n  <Table><Row></Cell>\n") << qint64(3) << qint64(17);
}

void TestImport::refusesWhatIsNotXml()
{
    QFETCH(QByteArray, document);
    QFETCH(qint64, line);
    QFETCH(qint64, column);
    QTemporaryDir dir;
    const QString path = Temp(dir, document);
    CTranslationReader reader;
    SFileError error;
    QVERIFY(!reader.Load(path, Format("excel"), &error));
    QCOMPARE(error.file, path);
    QVERIFY(error.reason.contains(QStringLiteral("XML")));
    QCOMPARE(error.line, line);
    QCOMPARE(error.column, column);
    // A refused file leaves the reader empty, so nothing of a partly read document can be
    // imported.
    QVERIFY(reader.OfferedLanguages().isEmpty());
    QVERIFY(reader.Assemble(QStringLiteral("en")).empty());
}

// The same small workbook in an encoding, declared as `name` (the byte-order
// mark first where the codec writes one).
QByteArray EncodedWorkbook(const char* name, const QByteArray& declared)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n").arg(QLatin1String(declared))
        + QString::fromUtf8(Workbook({"ru"}, Row({"A", "", "Привет, мир: ёЁ"})).mid(int(qstrlen("<?xml version=\"1.0\"?>"))));
    QTextCodec* codec = QTextCodec::codecForName(name);
    return codec->fromUnicode(text);
}

void TestImport::decodesByDeclaration_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    const QString hello = QStringLiteral("A=Привет, мир: ёЁ");
    // Written by hand in the dialect of Russian Excel 2003 ("XML Spreadsheet"):
    // document properties, ss:ExpandedColumnCount, Column elements, ss:Index
    // on rows and cells, html rich text, a Number cell, worksheet options,
    // windows-1251 with CR LF. LibreOffice cannot write it: it saves this
    // format in UTF-8 and without rich text.
    const QByteArray excel = ReadFileBytes(Fixture(QStringLiteral("excel-windows-1251.xml")));
    // The fixture is read twice, once per language, because the two columns fill different rows:
    // LATE is there in Ukrainian and not in Russian, COUNT, RICH and TWO_LINES the other way
    // round.
    QTest::newRow("Russian Excel, ru") << excel << QStringLiteral("excel") << "ru"
        << QStringLiteral("COUNT=3\nRICH=Далее \u2192\nTITLE=Игра «Ёлка» — №1\nTWO_LINES=Строка один\\nСтрока два");
    QTest::newRow("Russian Excel, uk") << excel << QStringLiteral("excel") << "uk"
        << QStringLiteral("LATE=Пізно\nTITLE=Гра «Ялинка» — №1");
    // The same text has to come out of single-byte, two-byte and UTF-8 files alike when the
    // declaration names the encoding in which the bytes are written.
    for (const char* name : {"windows-1251", "KOI8-R", "ISO-8859-5", "IBM866", "UTF-16", "UTF-16BE", "UTF-16LE", "UTF-8"})
        QTest::newRow(name) << EncodedWorkbook(name, name) << QStringLiteral("excel") << "ru" << hello;
    // The declaration uses another common name of the same code page, so the lookup cannot rest on
    // one fixed spelling.
    QTest::newRow("declared in lower case") << EncodedWorkbook("windows-1251", "cp1251") << QStringLiteral("excel")
                                            << "ru" << hello;
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + EncodedWorkbook("UTF-8", "UTF-8") << QStringLiteral("excel") << "ru" << hello;
    // The declaration is in single quotes. In an attribute a literal line break would be read as a
    // space; written as a reference it has to arrive as a line break.
    QTest::newRow("game XML in windows-1251")
        << QTextCodec::codecForName("windows-1251")->fromUnicode(QStringLiteral(
               "<?xml version='1.0' encoding='windows-1251'?>\r\n<localization><languages><language name=\"ru\"/>"
               "</languages><strings><s key=\"A\" ru=\"Привет,&#10;мир\"/></strings></localization>"))
        << QStringLiteral("game") << "ru" << QStringLiteral("A=Привет,\\nмир");
}

void TestImport::decodesByDeclaration()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(Temp(dir, bytes), Format(format), &error), qPrintable(error.ToText()));
    QCOMPARE(Dump(reader.Assemble(code)), expected);
}

void TestImport::refusesWhatItCannotDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // a piece of it
    QTest::addColumn<qint64>("line");
    QTest::addColumn<qint64>("column");
    // Nothing can be decoded here, so there is no position, and the message has to name the
    // encoding as the file spells it.
    QTest::newRow("an encoding nobody knows") << EncodedWorkbook("UTF-8", "x-klingon") << "«x-klingon»" << qint64(0)
                                              << qint64(0);
    // The place is that of the first character that cannot be read: the first
    // letter of the Russian text on line 2.
    const QByteArray book = EncodedWorkbook("windows-1251", "windows-1251");
    const qint64 column = QString::fromUtf8(Workbook({"ru"}, Row({"A", "", "Привет"}))).indexOf(QStringLiteral("Привет"))
        - qint64(qstrlen("<?xml version=\"1.0\"?>")) + 1;
    // Without a declaration the bytes are taken for UTF-8. The first letter is 0xCF, which would
    // need a continuation byte after it, but 0xF0 follows, so the position is that of the first
    // letter.
    QTest::newRow("windows-1251 without a declaration")
        << QByteArray(book).replace(" encoding=\"windows-1251\"", "") << "не в кодировке UTF-8" << qint64(2) << column;
    // For encodings other than UTF-8 the message names the declared one and gives no position,
    // hence the zeros.
    QTest::newRow("a byte the declared encoding lacks")
        << QByteArray(book).replace("windows-1251", "ISO-8859-8").replace("\xCF", "\xBF") << "«ISO-8859-8»"
        << qint64(0) << qint64(0);
    // Two proper letters precede the overlong pair 0xC0 0xAF. The index of "@" counts from 0, so
    // adding 3 gives the third character of the text. The two letters take four bytes, which shows
    // that the column counts characters and not bytes.
    QTest::newRow("an overlong form among Cyrillic letters")
        << Workbook({"ru"}, Row({"A", "", "\xD0\x9F\xD1\x80\xC0\xAF\xD0\xB8\xD0\xB2"}))
        << "не в кодировке UTF-8" << qint64(1)
        << qint64(Workbook({"ru"}, Row({"A", "", "@"})).indexOf('@') + 3);
    // Large files are checked in blocks on several cores: the place is still
    // that of the first bad byte, wherever the blocks meet.
    QByteArray large = "<?xml version=\"1.0\"?>\n<!--" + QByteArray("Привет ").repeated(750000) + "-->\n";
    QTest::newRow("a bad byte after 9 MB of good ones")
        << large + Workbook({"ru"}, Row({"A", "", "\xD0\x9F\xD1"})).mid(int(qstrlen("<?xml version=\"1.0\"?>")))
        << "не в кодировке UTF-8" << qint64(3)
        << qint64(Workbook({"ru"}, Row({"A", "", "@"})).indexOf('@') - int(qstrlen("<?xml version=\"1.0\"?>")) + 2);
    // One extra byte makes the length odd, so the last two-byte unit is incomplete. It must be
    // refused rather than dropped in silence.
    QTest::newRow("UTF-16 cut off in a character") << EncodedWorkbook("UTF-16", "UTF-16") + "<" << "UTF-16"
                                                   << qint64(0) << qint64(0);
}

void TestImport::refusesWhatItCannotDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(qint64, line);
    QFETCH(qint64, column);
    QTemporaryDir dir;
    const QString path = Temp(dir, bytes);
    CTranslationReader reader;
    SFileError error;
    // Passing the same reader and error object through each check shows that the reason, the file
    // and the position come from this one call.
    QVERIFY(!reader.Load(path, Format("excel"), &error));
    QCOMPARE(error.file, path);
    QVERIFY2(error.reason.contains(reason), qPrintable(error.reason));
    QCOMPARE(error.line, line);
    QCOMPARE(error.column, column);
    QVERIFY(reader.OfferedLanguages().isEmpty());
}

// The check that refuses files not in UTF-8 against Qt's own decoder, on
// random mixes of ASCII, well-formed sequences of every length and the
// malformed ones, at every alignment to its blocks: it says "invalid"
// exactly where Qt would decode to U+FFFD, and names the first such byte.
void TestImport::utf8CheckAgreesWithQt()
{
    // The order matters: the first 12 pieces are well-formed and the other 12 are not, and the
    // number 12 is used below to draw from the good ones alone. A new good piece belongs in front
    // and needs that number raised.
    const QList<QByteArray> pieces{"a", " ", "<Cell>", "\xD0\x9F", "\xD1\x8F", "\xC2\xA0", "\xE2\x82\xAC",
        "\xE0\xA4\x85", "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",
        "\x80", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF0\x80\x80\x80",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xD0", "\xE2\x82", "\xF0\x9F\x98"};
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    // The state object makes the decoder report what it met: invalidChars for malformed input and
    // remainingChars for a sequence that the end cuts off. Both have to be zero, as a truncated
    // last character counts as invalid in our check.
    const auto qtAccepts = [&](const QByteArray& bytes) {
        QTextCodec::ConverterState state;
        utf8->toUnicode(bytes.constData(), bytes.size(), &state);
        return state.invalidChars == 0 && state.remainingChars == 0;
    };
    // The fixed seed makes each run draw the same inputs, so a failure can be repeated. The low
    // bits of such a generator have short periods, hence the shift by 8; the unsigned arithmetic
    // wraps around by definition.
    quint32 seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int round = 0; round < 20000; ++round) {
        // Between 0 and 39 plain bytes in front move the pieces to different offsets within the
        // blocks that the check works in.
        QByteArray bytes(int(next() % 40), 'x');
        // About two rounds in three use well-formed pieces alone. Half the pieces are bad, so
        // without this the long inputs would hardly ever be valid and acceptance would go nearly
        // untested.
        const bool clean = next() % 3 != 0;
        for (int piece = int(next() % 30); piece > 0; --piece) {
            const int index = int(next() % uint(clean ? 12 : pieces.size()));
            bytes += pieces[index];
        }
        // A negative result means that the bytes are valid; otherwise it is the offset of the
        // first byte at fault.
        const qint64 invalid = FirstInvalidUtf8(bytes.constData(), size_t(bytes.size()));
        QVERIFY2((invalid < 0) == qtAccepts(bytes), bytes.toHex().constData());
        if (invalid >= 0) {
            // Qt must accept what comes before the offset, so no earlier byte was missed, and must
            // refuse once 4 more bytes are included, the length of the longest UTF-8 sequence.
            // Near the end left() just returns the whole input.
            QVERIFY2(qtAccepts(bytes.left(int(invalid))), bytes.toHex().constData());
            QVERIFY2(!qtAccepts(bytes.left(int(invalid) + 4)), bytes.toHex().constData());
        }
    }
}

void TestImport::loadsFromAnyPathOrSaysWhyNot()
{
    QTemporaryDir dir;
    // Cyrillic letters, spaces and a character outside the basic plane in the name show that the
    // path reaches the system intact.
    const QString path = dir.filePath(QStringLiteral("перевод 😀 №1.xml"));
    QVERIFY(QFile::copy(Fixture(QStringLiteral("export-1.xml")), path));
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("excel"), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), QStringList{QStringLiteral("en")});

    const QString missing = dir.filePath(QStringLiteral("нет.xml"));
    // The reader still holds the languages of the file loaded above, so the empty list afterwards
    // proves that a failed load clears them.
    QVERIFY(!reader.Load(missing, Format("excel"), &error));
    QCOMPARE(error.file, missing);
    QCOMPARE(error.reason, QStringLiteral("файл не найден"));
    QVERIFY(reader.OfferedLanguages().isEmpty());

    // A folder exists and would pass a mere existence check, so it has a reason of its own.
    QVERIFY(!reader.Load(dir.path(), Format("excel"), &error));
    QCOMPARE(error.file, dir.path());
    QCOMPARE(error.reason, QStringLiteral("это папка, а не файл"));
#ifdef Q_OS_UNIX
    // Opening a named pipe for reading blocks until somebody writes to it. The kind of file
    // therefore has to be looked at before it is opened, or this test would hang. mkfifo exists on
    // Unix systems, hence the condition around it.
    const QString pipe = dir.filePath(QStringLiteral("pipe.xml"));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(!reader.Load(pipe, Format("excel"), &error));
    QCOMPARE(error.reason, QStringLiteral("это не обычный файл"));
#endif
}

void TestImport::reportsCodesItCannotImport()
{
    QTemporaryDir dir;
    // Four codes, one of them usable. The padding around "1st" must be gone from the message, and
    // the column number has to count the two fixed columns, which makes it 3.
    const QString path
        = Temp(dir, Workbook({" 1st ", "en", "a:b", "key"}, Row({"A", "", "1", "a", "2", "3"})));
    CTranslationReader reader;
    QVERIFY(reader.Load(path, Format("excel"), nullptr));
    QCOMPARE(reader.OfferedLanguages(), QStringList{QStringLiteral("en")});
    // The refusals follow the order of the columns. "key" is well-formed as a name, but in the
    // game format it is the attribute that holds the identifier, so a language of that name would
    // collide with it.
    const QVector<SFileError> refused = reader.RefusedLanguages();
    QCOMPARE(refused.size(), 3);
    QCOMPARE(refused[0].file, path);
    QVERIFY2(refused[0].reason.contains(QStringLiteral("«1st»")), qPrintable(refused[0].reason));
    QVERIFY(refused[0].reason.contains(QStringLiteral("столбец 3")));
    QVERIFY(refused[1].reason.contains(QStringLiteral("«a:b»")));
    QVERIFY(refused[2].reason.contains(QStringLiteral("«key»")));
    QVERIFY(reader.Assemble(QStringLiteral("1st")).empty());

    CDataStorage store;
    store.rootGroup = new SGroup;
    AddString(store, store.rootGroup, QStringLiteral("A"));
    TranslationMap translation{{"A", QStringLiteral("x")}};
    // The merge checks the code itself and does not depend on the reader having done so. It does
    // not trim either: " en " is refused and not treated as en. Both calls report 0 changes and
    // leave the string without a text.
    QCOMPARE(store.FillTranslateFromExcel(QStringLiteral(" en "), translation, EDamageRule::None), 0);
    QCOMPARE(store.FillTranslateFromExcel(QStringLiteral("a:b"), translation, EDamageRule::None), 0);
    QVERIFY(store.allElements[0]->texts.isEmpty());
}

void TestImport::damageRule_data()
{
    // The columns match the arguments of DecideImportedText, plus the outcome. AddDecision fills
    // them in this order.
    QTest::addColumn<bool>("hasCurrent");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("imported");
    QTest::addColumn<EDamageRule>("rule");
    QTest::addColumn<EImportOutcome>("outcome");
    const auto changed = EImportOutcome::Changed;
    const auto kept = EImportOutcome::DamageKept;
    const auto unchanged = EImportOutcome::Unchanged;
    const auto refused = EImportOutcome::Refused;
    const auto u = [](const char* text) { return QString::fromUtf8(text); };

    // What LibreOffice does to every cell it saves (measured on the files of
    // libreOffice*): kept from a file of that route, applied from a game XML
    // file, which no such program touches. What it does on one route is the
    // translator's edit on another.
    const auto xml = EDamageRule::ExcelXml;
    const auto xlsx = EDamageRule::Xlsx;
    const auto csv = EDamageRule::Csv;
    // The basic case: "ab" for "a\nb" is what saving does to the text, so the project's version
    // stays. From a game XML file the same difference is an edit and is applied.
    AddDecision("a line feed removed", xml, true, u("a\nb"), u("ab"), kept, changed);
    AddDecision("CR LF turned into CR, a lone CR kept", xml, true, u("a\r\nb\rc"), u("a\rb\rc"), kept, changed);
    AddDecision("a tab removed", xml, true, u("a\tb"), u("ab"), kept, changed);
    AddDecision("a leading tab removed", xml, true, u("\t  a"), u("  a"), kept, changed);
    AddDecision("a text of tabs emptied", xml, true, u("\t\t"), u(""), kept, changed);
    // Together these rows give the rule for runs of spaces: two or more grow by one at the start
    // of the text, and three or more grow by one elsewhere. Two inner spaces do not grow, so a
    // text where they did has been edited, as a later row says.
    AddDecision("two leading spaces grown by one", xml, true, u("  a"), u("   a"), kept, changed);
    AddDecision("three inner spaces grown by one", xml, true, u("a   b"), u("a    b"), kept, changed);
    AddDecision("three trailing spaces grown by one", xml, true, u("a   "), u("a    "), kept, changed);
    // Three effects in one text: the leading run grows from 2 to 3, the line feed goes, and the
    // run after it grows from 3 to 4. The two spaces before "c" stay, as a run that short does not
    // grow inside a text.
    AddDecision("runs at the start and after a line break", xml, true, u("  a\n   b  c"), u("   a    b  c"), kept,
        changed);
    // The tab is removed and the two spaces on either side of it meet as four. Each side is judged
    // as a run of its own, so neither grows.
    AddDecision("spaces around a tab", xml, true, u("a  \t  b"), u("a    b"), kept, changed);
    AddDecision("two inner spaces grown", xml, true, u("a  b"), u("a   b"), changed, changed);
    AddDecision("two spaces after a line break grown", xml, true, u("a\n  b"), u("a   b"), changed, changed);
    AddDecision("a lone CR removed", xml, true, u("a\rb"), u("ab"), changed, changed);
    // Damage strikes all tabs of a text or none. With one left in place, a person must have
    // removed the other. The next row applies the same reasoning to runs of spaces.
    AddDecision("one of two tabs removed", xml, true, u("a\tb\tc"), u("ab\tc"), changed, changed);
    AddDecision("one of two runs grown", xml, true, u("   a   b"), u("    a   b"), changed, changed);
    // A second accepted outcome for this text: above, the tab goes and the two spaces stay; here
    // the spaces are seen as leading after it has gone and grow to three. Either form leaves the
    // project's text in place.
    AddDecision("through .ods: the spaces after a tab count as leading", xml, true, u("\t  a"), u("   a"), kept,
        changed);
    AddDecision("CR LF turned into LF", xlsx, true, u("a\r\nb"), u("a\nb"), kept, changed);
    // Here a line feed elsewhere in the text decides the fate of a lone carriage return. The row
    // after the next has the counterpart without one, where the same replacement is an edit.
    AddDecision("beside a line feed, a lone CR turned into LF", xlsx, true, u("a\nb\rc"), u("a\nb\nc"), kept,
        changed);
    AddDecision("without a line feed, a lone CR turned into LF", xlsx, true, u("a\rb"), u("a\nb"), changed, changed);
    AddDecision("through .ods: a tab removed", xlsx, true, u("a\tb\nc"), u("ab\nc"), kept, changed);
    AddDecision("a line feed removed", xlsx, true, u("a\nb"), u("ab"), changed, changed);
    AddDecision("two leading spaces grown by one", xlsx, true, u("  a"), u("   a"), changed, changed);
    AddDecision("every line break turned into LF", csv, true, u("a\r\nb\rc\nd"), u("a\nb\nc\nd"), kept, changed);
    AddDecision("through .ods: a tab removed", csv, true, u("a\rb\tc"), u("a\nbc"), kept, changed);
    AddDecision("a line feed removed", csv, true, u("a\nb"), u("ab"), changed, changed);
    AddDecision("two leading spaces grown by one", csv, true, u("  a"), u("   a"), changed, changed);

    // A CSV cell has no type: LibreOffice reads a text that looks like a value
    // as that value and writes it back as it shows it, in en-US or ru-RU,
    // reading in one and writing in the other when the import dialog says so.
    const char* const rendered[][2] = {{"007", "7"}, {"+5", "5"}, {" 5", "5"}, {"(5)", "-5"}, {"5-", "-5"},
        {"12.50", "12.5"}, {".5", "0.5"}, {"1,000.5", "1000.5"}, {"12,50", "12,5"}, {"1 000", "1000"},
        {"1,000", "1"}, {"12,50", "12.5"}, {"1.2", "1,2"}, {"3.14159265358979323846", "3.14159265358979"},
        {"123456789012345678", "1.23456789012346E+017"}, {"1e16", "1E+016"}, {"1e5", "100000"},
        {"1e5", "1.00E+05"}, {"2,5e3", "2,50E+03"}, {"1.5e-7", "0.00000015"}, {"50%", "50.00%"},
        {"100 %", "100.00%"}, {"12,5%", "12,50%"}, {"$5", "$5.00"}, {"$1234.5", "$1,234.50"},
        {"($5)", "-$5.00"}, {"$-5", "-$5.00"}, {"$1,234,567.891", "$1,234,567.89"}, {"5 ₽", "5,00 ₽"},
        {"5,5 ₽", "$5.50"}, {"$1,000", "1\u00A0000,00 ₽"}, {"1/2", "01/02/26"}, {"1/2", "02.01.26"},
        {"12/31/1999", "12/31/99"}, {"Feb 3", "02/03/26"}, {"February 3, 2020", "02/03/20"},
        {"31.12.2020", "31.12.20"}, {"1.12.99", "12/01/99"}, {"12:30", "12:30:00 PM"}, {"12:30", "12:30:00"},
        {"0:00", "12:00:00 AM"}, {"1:2", "01:02:00 AM"}, {"12:30 PM", "12:30:00"}, {"25:00", "25:00:00"},
        {"12:30:45.5", "12:30:45.50"}, {"1/2 12:30", "01/02/26 12:30 PM"}, {"1/2/2020 12:30", "02.01.20 12:30"},
        {"true", "TRUE"}, {"false", "ЛОЖЬ"}, {"ложь", "FALSE"}, {"=1+1", "2"}, {"=A1", "Key"}, {"=)", "Err:508"},
        {"=foo", "#NAME?"}};
    // The row name shows both values, because some texts occur more than once with different
    // renderings, such as "1/2" as an American and as a Russian date. A project text counts as
    // kept when the imported one is among the renderings possible for it.
    for (const auto& pair : rendered)
        AddDecision(qPrintable(QStringLiteral("the value %1 written back as %2").arg(u(pair[0]), u(pair[1]))), csv,
            true, u(pair[0]), u(pair[1]), kept, changed);
    // What LibreOffice does not write, and what it does to no other file.
    const char* const edited[][2] = {{"007", "8"}, {"12.5", "12.50"}, {"1000", "1 000"}, {"1000", "1,000"},
        {"1,5", "15"}, {"1/2", "01/03/26"}, {"1/2/2020", "2020-01-02"}, {"2/30", "02/30/26"}, {"13/1", "01/13/26"},
        {"31.12", "31.12.26"}, {"5 руб.", "5,00 руб."}, {"€5", "€5.00"}, {"1e2%", "100.00%"}, {"=", "0"},
        {"+1+1", "2"}, {"TRUE", "true"}, {"12:60", "13:00:00"}};
    // The near misses. "1/3" is another day than "1/2", "2/30" is no date and so would come back
    // unaltered, and adding a zero to "12.5" is not what LibreOffice does. Such texts are applied
    // from CSV as well, or edits would be lost.
    for (const auto& pair : edited)
        AddDecision(qPrintable(QStringLiteral("%1 edited into %2").arg(u(pair[0]), u(pair[1]))), csv, true,
            u(pair[0]), u(pair[1]), changed, changed);
    // In these formats the cell says that it holds text, so "007" survives a save. A "7" in its
    // place was typed by somebody.
    AddDecision("a number's rendering in a typed cell", xlsx, true, u("007"), u("7"), changed, changed);
    AddDecision("a formula's result in a typed cell", xml, true, u("=1+1"), u("2"), changed, changed);

    // The translator's edits: applied from either file.
    AddDecision("no text yet", xml, false, u(""), u("new"), changed, changed);
    // An empty cell for a string without a text is no change, and the merge adds no empty entry
    // for it. summaryAndMergeAgree checks the same with string F.
    AddDecision("no text yet, and an empty one", xml, false, u(""), u(""), unchanged, unchanged);
    AddDecision("the same text", xml, true, u("a\nb"), u("a\nb"), unchanged, unchanged);
    AddDecision("an empty text for an empty one", xml, true, u(""), u(""), unchanged, unchanged);
    AddDecision("a blank line added", xml, true, u("a\nb"), u("a\n\nb"), changed, changed);
    AddDecision("a double space fixed", xml, true, u("a  b"), u("a b"), changed, changed);
    // Four no-break spaces stand where damage would leave four ordinary ones. The length fits, but
    // the characters differ, so this is an edit.
    AddDecision("no-break spaces instead of spaces", xml, true, u("a   b"), u("a\u00A0\u00A0\u00A0\u00A0b"), changed,
        changed);
    AddDecision("one of two line breaks removed", xml, true, u("a\nb\nc"), u("ab\nc"), changed, changed);
    AddDecision("LF turned into CR LF", csv, true, u("a\nb"), u("a\r\nb"), changed, changed);
    AddDecision("a run grown by two", xml, true, u("a   b"), u("a     b"), changed, changed);
    AddDecision("a line break turned into a space", xml, true, u("a\nb"), u("a b"), changed, changed);
    AddDecision("a tab turned into spaces", xml, true, u("a\tb"), u("a    b"), changed, changed);
    AddDecision("a line break added", xml, true, u("ab"), u("a\nb"), changed, changed);
    AddDecision("a single space removed", xml, true, u("a b"), u("ab"), changed, changed);
    // White space alone would look like damage, but a letter differs as well. The text has to
    // match the damaged form completely to be kept back.
    AddDecision("white space and a letter changed", xml, true, u("a\nb"), u("ac"), changed, changed);
    AddDecision("a text emptied", xml, true, u("a\nb"), u(""), changed, changed);

    // Characters the project file cannot carry.
    AddDecision("a control character", xml, true, u("ab"), u("a\x01b"), refused, refused);
    // U+FFFF, written as its three UTF-8 bytes. The "b" is a literal of its own, because directly
    // after the escape it would be read as one more hexadecimal digit.
    AddDecision("a non-character, no text yet", xlsx, false, u(""), u("a\xEF\xBF\xBF" "b"), refused, refused);
    // Half of a surrogate pair has no form in UTF-8, so it is appended as a QChar. The refusal
    // outranks the damage rule and is the same on the game route.
    AddDecision("a lone surrogate", csv, true, u(""), u("a") + QChar(0xD800), refused, refused);
}

void TestImport::damageRule()
{
    QFETCH(bool, hasCurrent);
    QFETCH(QString, current);
    QFETCH(QString, imported);
    QFETCH(EDamageRule, rule);
    QFETCH(EImportOutcome, outcome);
    // A null pointer stands for "no text yet" and a pointer to an empty string for an empty text.
    // The decision table treats the two separately.
    QCOMPARE(DecideImportedText(hasCurrent ? &current : nullptr, imported, rule), outcome);
}

void TestImport::summaryAndMergeAgree()
{
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en")};
    store.rootGroup = new SGroup;
    // Most strings are put into a nested group, so the summary and the merge have to find them
    // below the root as well.
    SGroup* nested = AddGroup(store.rootGroup, QStringLiteral("nested"));
    SElement* a = AddString(store, store.rootGroup, QStringLiteral("A"), QString(),
        {{QStringLiteral("en"), QStringLiteral("old")}});
    SElement* b = AddString(store, nested, QStringLiteral("B"), QString(),
        {{QStringLiteral("en"), QStringLiteral("line 1\nline 2")}});
    SElement* c = AddString(
        store, nested, QStringLiteral("C"), QString(), {{QStringLiteral("en"), QStringLiteral("same")}});
    SElement* d = AddString(store, nested, QStringLiteral("D"));
    SElement* e = AddString(
        store, nested, QStringLiteral("E"), QString(), {{QStringLiteral("en"), QStringLiteral("kept")}});
    SElement* f = AddString(store, nested, QStringLiteral("F"));
    QTemporaryDir dir;
    // A changes, B is damaged, C is the same, Z is unknown, D is added, E holds a forbidden
    // character and F is empty. Y is unknown too, but its row has no English cell, so the file
    // gives no text for it and it is not counted.
    const QString path = Temp(dir,
        Workbook({"en"},
            Row({"A", "", "new"}) + Row({"B", "", "line 1line 2"}) + Row({"C", "", "same"})
                + Row({"Z", "", "unknown"}) + Row({"D", "", "added"}) + Row({"Y", ""})
                + Row({"E", "", "bad&#1;"}) + Row({"F", "", ""})));
    CTranslationReader reader;
    QVERIFY(reader.Load(path, Format("excel"), nullptr));
    const SImportSummary summary = reader.Summarize(store, QStringLiteral("en"));
    // The two changes are A and D, the unknown identifier is Z, the damaged text is B and the
    // refused one is E.
    QCOMPARE(summary.changed, 2);
    QCOMPARE(summary.unknownKeys, 1);
    QCOMPARE(summary.damagedKept, 1);
    QCOMPARE(summary.refused, 1);

    int changed = 0;
    QVERIFY(reader.Merge(store, QStringLiteral("en"), &changed, nullptr));
    QCOMPARE(changed, summary.changed);
    QCOMPARE(a->texts.value(QStringLiteral("en")), QStringLiteral("new"));
    QCOMPARE(b->texts.value(QStringLiteral("en")), QStringLiteral("line 1\nline 2"));
    QCOMPARE(c->texts.value(QStringLiteral("en")), QStringLiteral("same"));
    QCOMPARE(e->texts.value(QStringLiteral("en")), QStringLiteral("kept"));
    QCOMPARE(d->texts.value(QStringLiteral("en")), QStringLiteral("added"));
    // No text and an empty one: nothing changed, nothing counted.
    QVERIFY(!f->texts.contains(QStringLiteral("en")));
    // With A and D taken over, the same file has nothing left to change, so importing it a second
    // time has no effect.
    QCOMPARE(reader.Summarize(store, QStringLiteral("en")).changed, 0);
}

void TestImport::mergeChangesOnlyThatLanguage()
{
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Root");
    // Two levels below the root, so that the merge is shown to reach deep strings.
    SGroup* deep = AddGroup(AddGroup(store.rootGroup, QStringLiteral("a")), QStringLiteral("b"));
    AddString(store, store.rootGroup, QStringLiteral("ROOT"), QStringLiteral("c1"),
        {{QStringLiteral("en"), QStringLiteral("root en")},
            {QStringLiteral("ru"), QStringLiteral("корень")}});
    AddString(store, store.rootGroup, QString(), QStringLiteral("no id"),
        {{QStringLiteral("ru"), QStringLiteral("без")}});
    AddString(
        store, deep, QStringLiteral("DEEP"), QString(), {{QStringLiteral("en"), QStringLiteral("deep en")}});
    AddString(
        store, deep, QStringLiteral("KEEP"), QString(), {{QStringLiteral("ru"), QStringLiteral("стоит")}});
    // The empty identifier must not hit the string that has none, and ABSENT has no counterpart,
    // so two of the four entries count. That string keeps its Russian text in the expected project
    // below.
    TranslationMap ru{{"ROOT", QStringLiteral("новый корень")}, {"DEEP", QStringLiteral("глубоко")},
        {"", QStringLiteral("пусто")}, {"ABSENT", QStringLiteral("нет")}};
    QCOMPARE(store.FillTranslateFromExcel(QStringLiteral("ru"), ru, EDamageRule::None), 2);
    // French is new to this project. The text for ROOT contains a null character, and the expected
    // project shows that the part before it, "ra", is what is stored.
    TranslationMap fr{{"KEEP", QStringLiteral("reste")},
        {"ROOT", QStringLiteral("ra") + QChar(0) + QStringLiteral("cine")}};
    QCOMPARE(store.FillTranslateFromExcel(QStringLiteral("fr"), fr, EDamageRule::None), 2);

    // The expected project is put together by hand from the same building blocks, and the
    // comparison goes over the full description, so a stray change to another language, a comment
    // or a group would show.
    CDataStorage expected;
    expected.languages = store.languages;
    expected.rootGroup = new SGroup;
    expected.rootGroup->name = QStringLiteral("Root");
    SGroup* expectedDeep = AddGroup(AddGroup(expected.rootGroup, QStringLiteral("a")), QStringLiteral("b"));
    AddString(expected, expected.rootGroup, QStringLiteral("ROOT"), QStringLiteral("c1"),
        {{QStringLiteral("en"), QStringLiteral("root en")},
            {QStringLiteral("ru"), QStringLiteral("новый корень")},
            {QStringLiteral("fr"), QStringLiteral("ra")}});
    AddString(expected, expected.rootGroup, QString(), QStringLiteral("no id"),
        {{QStringLiteral("ru"), QStringLiteral("без")}});
    AddString(expected, expectedDeep, QStringLiteral("DEEP"), QString(),
        {{QStringLiteral("en"), QStringLiteral("deep en")},
            {QStringLiteral("ru"), QStringLiteral("глубоко")}});
    AddString(expected, expectedDeep, QStringLiteral("KEEP"), QString(),
        {{QStringLiteral("ru"), QStringLiteral("стоит")}, {QStringLiteral("fr"), QStringLiteral("reste")}});
    QCOMPARE(DescribeProject(store), DescribeProject(expected));
}

void TestImport::mergeWithoutProjectDoesNothing()
{
    CDataStorage store;
    TranslationMap translation{{"A", QStringLiteral("a")}};
    // Without a root group there is nothing to merge into: the result is 0 and no group is
    // created. The summary works as well and counts the three identifiers of the file as unknown.
    QCOMPARE(store.FillTranslateFromExcel(QStringLiteral("en"), translation, EDamageRule::None), 0);
    QVERIFY(!store.rootGroup);
    CTranslationReader reader;
    QVERIFY(reader.Load(Fixture(QStringLiteral("game-1.xml")), Format("game"), nullptr));
    QCOMPARE(reader.Summarize(store, QStringLiteral("en")).unknownKeys, 3);
}

// Wherever an allocation fails, reading reports it and merging leaves the
// project exactly as it was.
void TestImport::memoryRunningOutChangesNothing()
{
    CDataStorage store;
    BuildThreeLanguageProject(store);
    // Removing the Russian texts gives the merge four of them to add. The description is taken
    // after that, since this is the state to which a failed merge has to return.
    for (SElement* element : store.allElements)
        element->texts.remove(QStringLiteral("ru"));
    const QString before = DescribeProject(store);
    const QString path = Fixture(QStringLiteral("export-3.xml"));
    CTranslationReader reader;
    SFileError error;
    // The n-th round lets n allocations through and fails the next, so the failure moves through
    // Load one allocation at a time. The loop ends with the round in which Load gets by without
    // reporting a failure.
    for (long fail = 0;; ++fail) {
        allocationsLeft = fail;
        const bool loaded = reader.Load(path, Format("excel"), &error);
        // Switched off before the result is looked at, because the checks and messages below
        // allocate memory themselves and would otherwise use up the failure meant for Load.
        allocationsLeft = -1;
        if (loaded)
            break;
        QVERIFY2(error.reason.contains(QStringLiteral("не хватает памяти")), qPrintable(error.ToText()));
        QVERIFY(reader.OfferedLanguages().isEmpty());
    }
    // The same walk through Merge, with the texts that the last, successful Load left in the
    // reader. A failed round must leave both the project and the reader usable, since the next
    // round starts from them.
    for (long fail = 0;; ++fail) {
        allocationsLeft = fail;
        int changed = -1;
        const bool merged = reader.Merge(store, QStringLiteral("ru"), &changed, &error);
        allocationsLeft = -1;
        if (merged) {
            QCOMPARE(changed, 4);
            break;
        }
        QCOMPARE(error.file, path);
        QVERIFY2(error.reason.contains(QStringLiteral("проект не изменён")), qPrintable(error.ToText()));
        // Checked after each failed round: a merge that stopped halfway would leave some of the
        // four texts behind.
        QCOMPARE(DescribeProject(store), before);
    }
    // The counter-check: the round that succeeded did alter the description, so the comparisons
    // above were able to notice a change.
    QVERIFY(DescribeProject(store) != before);
}

void TestImport::roundTrip_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("englishTail");
    // The workbook has a cell for every language of every string, so after the
    // export every string holds a text in every language; the game XML writes
    // only the texts a string holds.
    QTest::newRow("workbook") << QStringLiteral("excel") << QStringLiteral("\nBOM=\nSPACE= \nключ=");
    // The tail follows A in the order of the identifiers. BOM and "ключ" have no English text, so
    // the game file gives nothing for them and just SPACE remains.
    QTest::newRow("game XML") << QStringLiteral("game") << QStringLiteral("\nSPACE= ");
}

void TestImport::roundTrip()
{
    QFETCH(QString, format);
    QFETCH(QString, englishTail);
    // Gathers what is lost most easily on the way through XML: a lone carriage return and a CRLF
    // that a parser would normalise, a tab, markup characters, the end mark of a CDATA section, a
    // character outside the basic plane, a double space and a blank at the very end.
    const QString awkward = QStringLiteral("line\nfeed, carriage\rreturn, CRLF\r\n, tab\t <&\"'> ]]> «ё» 😀  "
                                           "two spaces, trailing ");
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Project");
    AddString(store, store.rootGroup, QStringLiteral("A"), QStringLiteral("comment\nwith <&>"),
        {{QStringLiteral("en"), awkward}, {QStringLiteral("ru"), QStringLiteral("\r\n")}});
    AddString(store, AddGroup(store.rootGroup, QStringLiteral("g")), QStringLiteral("ключ"), QString(),
        {{QStringLiteral("ru"), QStringLiteral("  текст  ")}});
    AddString(
        store, store.rootGroup, QString(), QString(), {{QStringLiteral("ru"), QStringLiteral("no id")}});
    // Texts made of white space alone have to come back as they are and not as empty ones.
    AddString(store, store.rootGroup, QStringLiteral("SPACE"), QString(),
        {{QStringLiteral("en"), QStringLiteral(" ")}, {QStringLiteral("ru"), QStringLiteral("\t")}});
    // U+FEFF at the start of a file is a byte-order mark, but inside a text it is a character.
    // Both of them have to survive.
    AddString(store, store.rootGroup, QStringLiteral("BOM"), QString(),
        {{QStringLiteral("ru"), QString(2, QChar(0xFEFF)) + QStringLiteral("x")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    SFileError error;
    const bool written = Format(format).write(store, path, QString(), &error);
    QVERIFY2(written, qPrintable(error.ToText()));
    CTranslationReader reader;
    QVERIFY2(reader.Load(path, Format(format), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), store.languages);
    // The expected text is built from the same constant that was written, so the two cannot drift
    // apart.
    QCOMPARE(
        Dump(reader.Assemble(QStringLiteral("en"))), QStringLiteral("A=") + Escaped(awkward) + englishTail);
    QCOMPARE(Dump(reader.Assemble(QStringLiteral("ru"))),
        QStringLiteral("A=\\r\\n\nBOM=\uFEFF\uFEFFx\nSPACE=\\t\nключ=  текст  "));
    const QString before = DescribeProject(store);
    for (const QString& code : store.languages) {
        const SImportSummary summary = reader.Summarize(store, code);
        // Zero in all four counts: the file gives back the project exactly. The empty English
        // cells in the workbook meet strings without an English text and count as unchanged, and
        // the string without an identifier is not reported as unknown.
        QCOMPARE(summary.changed + summary.unknownKeys + summary.damagedKept + summary.refused, 0);
        int changed = -1;
        QVERIFY(reader.Merge(store, code, &changed, nullptr));
        QCOMPARE(changed, 0);
    }
    QCOMPARE(DescribeProject(store), before);
}

// A translator opens our workbook in LibreOffice, clears one cell and saves in
// the same format: every other text must still reach its own string, and the
// texts LibreOffice damaged on the way must stay as they were.
void TestImport::libreOfficeResave()
{
    // The test needs a LibreOffice on the search path and is skipped without one;
    // libreOfficeDamageIsKept covers the damage with stored files.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice is not installed");
    CDataStorage store;
    BuildThreeLanguageProject(store);
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("export.xml"));
    SFileError error;
    QVERIFY2(store.WriteExcelXML(exported, &error), qPrintable(error.ToText()));
    QByteArray workbook = ReadFileBytes(exported);
    const QByteArray cleared = ">Hallo</Data>";
    // The replacement below would touch each occurrence, so there must be exactly one: the German
    // text of HELLO.
    QCOMPARE(workbook.count(cleared), 1);
    WriteFileBytes(exported, workbook.replace(cleared, "></Data>"));

    const QString outDir = dir.filePath(QStringLiteral("out"));
    QProcess convert;
    // As in ResaveWithLibreOffice, a profile inside the temporary folder separates this run from
    // the user's own LibreOffice.
    convert.start(soffice,
        {QStringLiteral("--headless"),
            QStringLiteral("-env:UserInstallation=")
                + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
            QStringLiteral("--convert-to"), QStringLiteral("xml:MS Excel 2003 XML"),
            QStringLiteral("--outdir"), outDir, exported});
    QVERIFY(convert.waitForFinished(120000));
    const QString resaved = outDir + QStringLiteral("/export.xml");
    const QByteArray resavedBytes = ReadFileBytes(resaved);
    // A text known to be in the project shows that the conversion produced a real workbook;
    // otherwise the error output says why.
    QVERIFY2(resavedBytes.contains("Starten"), convert.readAllStandardError().constData());

    // Since the export the project has moved on: every text that LibreOffice
    // carries intact is different now, so each must come back from its own cell.
    // LibreOffice leaves empty cells out, so the cleared cell and the empty
    // texts give nothing and the project's texts stay.
    CDataStorage expected;
    BuildThreeLanguageProject(expected);
    // Both projects come from the same builder, so the same index means the same string in either.
    for (int i = 0; i < store.allElements.size(); ++i) {
        for (const QString& code : store.languages) {
            QString& now = store.allElements[i]->texts[code];
            QString& wanted = expected.allElements[i]->texts[code];
            // A text with a line feed or tab comes back damaged and is kept as it is, so it stays
            // identical in both projects.
            if (now.contains(QLatin1Char('\n')) || now.contains(QLatin1Char('\t')))
                continue;
            // For HELLO in Russian the project now says "old ru" and the import has to bring back
            // "Привет". For its cleared German cell, and for the empty German text of TWO_LINES,
            // the file gives nothing, so "old de" is what must remain.
            now = QStringLiteral("old ") + code;
            if (wanted.isEmpty() || wanted == QLatin1String("Hallo"))
                wanted = now;
        }
    }
    // The reference (en) comes back changed under the texts that stay: they need review.
    const QString en = store.languages.first();
    for (int i = 0; i < store.allElements.size(); ++i) {
        const SElement* now = store.allElements[i];
        SElement* wanted = expected.allElements[i];
        // Where the English text does not change, its translations keep their standing. This skips
        // TWO_LINES and OPT_TAB.
        if (now->texts.value(en) == wanted->texts.value(en))
            continue;
        // Picks the translations that stay as they were while the English text under them changes.
        // That is one, HELLO in German: "old de" is to be marked, with "old en" as the source it
        // belonged to. The other translations of changed strings are themselves replaced by the
        // import and get no mark.
        for (const QString& code : store.languages)
            if (code != en && !wanted->texts.value(code).isEmpty() && wanted->texts.value(code) == now->texts.value(code))
                expected.SetTextExtra(wanted, code, STextExtra{ETextState::NeedsReview, now->texts.value(en)});
    }
    CTranslationReader reader;
    QVERIFY2(reader.Load(resaved, Format("excel"), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), store.languages);
    // The damaged ones are TWO_LINES and OPT_TAB, the changed ones HELLO and MENU_START. Both are
    // asked before the merges below.
    QCOMPARE(reader.Summarize(store, QStringLiteral("ru")).damagedKept, 2);
    QCOMPARE(reader.Summarize(store, QStringLiteral("ru")).changed, 2);
    // English is merged first, as the first language of the project, and the translations after
    // it, so their texts arrive when the reference is already the new one.
    for (const QString& code : store.languages)
        QVERIFY(reader.Merge(store, code, nullptr, nullptr));
    QCOMPARE(DescribeProject(store), DescribeProject(expected));
}

// Files LibreOffice saved from our exports of the projects beside them
// (tests/data/import/libreoffice/README.md says how): each text is the
// project's own or LibreOffice's damage of it, so nothing changes.
void TestImport::libreOfficeDamageIsKept_data()
{
    // `kept` is the exact number of texts in which LibreOffice's damage was recognised, over all
    // languages of the project. The last two columns say how the conversion is run and matter to
    // the test that repeats it.
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("infilter"); // how LibreOffice opened our file
    QTest::addColumn<QString>("locale");   // the locale LibreOffice ran in
    // UTF-8, commas, from line 1, the rest as LibreOffice's import dialog starts.
    const QString csv = QStringLiteral("CSV:44,34,76,1");
    const QString none;
    QTest::newRow("white space, Excel XML") << "whitespace.zes" << "whitespace-resaved.xml" << "excel" << 24 << none
                                            << none;
    QTest::newRow("white space, Excel XML through .ods")
        << "whitespace.zes" << "whitespace-via-ods.xml" << "excel" << 24 << none << none;
    QTest::newRow("white space, .xlsx") << "whitespace.zes" << "whitespace-resaved.xlsx" << "xlsx" << 3 << none
                                        << none;
    QTest::newRow("white space, .xlsx through .ods")
        << "whitespace.zes" << "whitespace-via-ods.xlsx" << "xlsx" << 12 << none << none;
    QTest::newRow("white space, CSV") << "whitespace.zes" << "whitespace-resaved.csv" << "csv" << 7 << csv << none;
    QTest::newRow("white space, CSV through .ods")
        << "whitespace.zes" << "whitespace-via-ods.csv" << "csv" << 15 << csv << none;
    QTest::newRow("values, CSV, en-US") << "numbers.zes" << "numbers-resaved.csv" << "csv" << 50 << csv << none;
    QTest::newRow("values, CSV, ru-RU")
        << "numbers.zes" << "numbers-resaved-ru-RU.csv" << "csv" << 37 << csv << "ru_RU.UTF-8";
    QTest::newRow("values, CSV, en-US, only decimal numbers detected")
        << "numbers.zes" << "numbers-plain-numbers.csv" << "csv" << 22 << csv + QStringLiteral(",,1033,false,false")
        << none;
}

void TestImport::libreOfficeDamageIsKept()
{
    // The columns `infilter` and `locale` are not fetched here, as the files were converted
    // beforehand.
    QFETCH(QString, project);
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(int, kept);
    CDataStorage store;
    SFileError error;
    QVERIFY2(store.OpenProject(Fixture(QStringLiteral("libreoffice/") + project), &error), qPrintable(error.ToText()));
    // The exact count guards both directions: a rule that grew too narrow would change the
    // project, and a rule that stopped seeing damage would lower the number.
    QCOMPARE(KeptAsDamaged(store, Fixture(QStringLiteral("libreoffice/") + file), format), kept);
}

// The same with LibreOffice at hand: our export of each project, re-saved by
// LibreOffice in its format, imports as nothing changed, and its texts are
// those of the fixture (when they are not, LibreOffice's damage has changed
// and the fixtures and the rule need measuring again).
void TestImport::libreOfficeResaveKeepsUntouchedTexts_data()
{
    // Shares the table, so a new fixture is checked both as stored and as LibreOffice produces it
    // now.
    libreOfficeDamageIsKept_data();
}

void TestImport::libreOfficeResaveKeepsUntouchedTexts()
{
    QFETCH(QString, project);
    QFETCH(QString, file);
    QFETCH(QString, format);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice is not installed");
    // From the format identifier of the table to LibreOffice's output filter. The part before the
    // colon becomes the file extension, on which ResaveWithLibreOffice relies to find the result.
    static const QMap<QString, QString> filters{{QStringLiteral("excel"), QStringLiteral("xml:MS Excel 2003 XML")},
        {QStringLiteral("xlsx"), QStringLiteral("xlsx:Calc MS Excel 2007 XML")},
        {QStringLiteral("csv"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1")}};
    QFETCH(QString, infilter);
    QFETCH(QString, locale);
    CDataStorage store;
    SFileError error;
    QVERIFY2(store.OpenProject(Fixture(QStringLiteral("libreoffice/") + project), &error), qPrintable(error.ToText()));
    QTemporaryDir dir;
    // Our export gets the name of the fixture, so the name tells below which route to take, and
    // the extension is right for LibreOffice to recognise the format.
    const QString exported = dir.filePath(QFileInfo(file).fileName());
    QVERIFY2(Format(format).write(store, exported, QString(), &error), qPrintable(error.ToText()));
    QString why;
    // `saved` is the file that the next conversion starts from. It begins as our own export, so
    // the last step is the same whether or not the route leads through .ods.
    QString saved = exported;
    QString opening = infilter;
    // Kept as .ods first, as a translator does who works on for days.
    if (file.contains(QLatin1String("-via-ods"))) {
        // Writes into a folder of its own, so that the two conversions do not mix their files. The
        // import filter belongs to this first step, since it is here that our file is opened.
        saved = ResaveWithLibreOffice(
            soffice, saved, QStringLiteral("ods"), opening, locale, dir.filePath(QStringLiteral("ods")), &why);
        QVERIFY2(!saved.isEmpty(), qPrintable(why));
        // The next step opens the .ods file, to which the filter for reading CSV does not apply.
        opening.clear();
    }
    // The output folder differs from the one holding the export. Both files have the same name,
    // and in one folder the result would overwrite its input.
    saved = ResaveWithLibreOffice(
        soffice, saved, filters.value(format), opening, locale, dir.filePath(QStringLiteral("lo")), &why);
    QVERIFY2(!saved.isEmpty(), qPrintable(why));
    // Some damage has to be recognised, or the run would prove nothing. The exact number is left
    // to the test on the stored files, and the comparison below ties the fresh file to them.
    QVERIFY(KeptAsDamaged(store, saved, format) > 0);
    CTranslationReader fresh;
    CTranslationReader fixture;
    // Both readers are filled from files of the same format, one saved just now and one stored.
    // Comparing their texts per language shows where the present LibreOffice departs from the
    // measured behaviour, which the count alone would hide.
    QVERIFY(fresh.Load(saved, Format(format), &error));
    QVERIFY(fixture.Load(Fixture(QStringLiteral("libreoffice/") + file), Format(format), &error));
    for (const QString& code : store.languages)
        QCOMPARE(Dump(fresh.Assemble(code)), Dump(fixture.Assemble(code)));
}

// Supplies main() with a QCoreApplication and no window system, so the tests run on a machine
// without a display. The moc file is included after it because the class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
