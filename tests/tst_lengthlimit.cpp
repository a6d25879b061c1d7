// Length limits: characters as the player sees them, and the box in the
// game's own font as HarfBuzz shapes it (DejaVu, Liberation with kerning,
// Droid Sans Fallback for CJK, from Debian's font packages); the widths were
// taken from `hb-shape --output-format=json FONT TEXT` (font units, 2048 to
// the em for DejaVu and Liberation, 256 for Droid) and scaled to 16 px.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "FontMeasure.h"
#include "LengthCheck.h"
#include "ProjectCheck.h"
#include "ProjectDump.h"
#include "ProjectEditor.h"
#include "ProjectFromFiles.h"
#include "PseudoTranslation.h"
#include "TranslationImport.h"
#include "TestFiles.h"
#include "XliffFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {

// Absolute paths, so the tests do not go through the system's font lookup, which could quietly put
// another font in place of the one whose widths are written in the tables below.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kLiberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
const QString kDroid = QStringLiteral("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");

// A box limit at 16 px, the size all expected widths here are for. With characters left at 0 the
// number of characters is not limited: the dumps further down then show no "chars" part. A box and
// a character count can stand in one limit, as "title" in xliffCarriesLimits() has them.
SLengthLimit Box(const QString& font, int width, int lines, int characters = 0)
{
    SLengthLimit limit;
    limit.characters = characters;
    limit.font = font;
    limit.size = 16;
    limit.width = width;
    limit.lines = lines;
    return limit;
}

void SkipWithoutFont(const QString& font)
{
    if (!QFile::exists(font))
        QSKIP(qPrintable(QStringLiteral("%1 is not installed (fonts-dejavu-core, fonts-liberation2, "
                                        "fonts-droid-fallback)").arg(font)));
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot whose name ends in _data is not a test itself: it fills the table for the slot of the same
// name, which then runs once per row. QFETCH looks columns up by name, so a column's name and type
// must agree with the variable fetched; a mismatch shows when the test runs, not when it compiles.
class TestLengthLimit : public QObject
{
    Q_OBJECT

private slots:
    void countsGraphemes_data();
    void countsGraphemes();
    void fitsTheBox_data();
    void fitsTheBox();
    void plainTextBreaksAsQtDoes();
    void shapesAsHbShape_data();
    void shapesAsHbShape();
    void checkReportsTextsOverTheLimit();
    void fontThatCannotBeReadIsToldOnce();
    void xliffCarriesLimits();
    void workbooksCarryLimits_data();
    void workbooksCarryLimits();
    void limitCellThatReadsAsNoLimitIsNamed();
    void readsXliffLimits_data();
    void readsXliffLimits();
    void pseudoTranslates_data();
    void pseudoTranslates();
    void pseudoTranslationPassesTheCheck();
    void toolWritesPseudoLanguage();
    void editorSetsLimitsUndoably();
};

void TestLengthLimit::countsGraphemes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // Four letters, a comma, a space and four letters: 10. This Ё is one code point, so here
    // characters and UTF-16 units agree; the rows below are where they part.
    QTest::newRow("latin and cyrillic") << QStringLiteral("Ёлка, tree") << 10;
    // A letter with its combining mark is two code points but one character for the player, so the
    // text counts e with accent, t, é: 3. The hex escape before the t ends there because t is no
    // hex digit; a letter from a to f in its place would be swallowed by the escape.
    QTest::newRow("combining accent") << QString::fromUtf8("e\xCC\x81t\xC3\xA9") << 3;
    QTest::newRow("cyrillic with a combining breve") << QString::fromUtf8("\xD0\xB8\xCC\x86") << 1;
    QTest::newRow("emoji with skin tone") << QString::fromUcs4(U"\U0001F44D\U0001F3FD!") << 2;
    // Three emoji and two joiners are five code points and eight UTF-16 units, since each emoji
    // takes a surrogate pair. Counting either of those would refuse a text the player sees as one
    // picture.
    QTest::newRow("family joined by ZWJ") << QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467") << 1;
    QTest::newRow("CJK") << QStringLiteral("東京へようこそ") << 7;
    // The pair counts as a single character, between a and b: 3. A text with Windows line ends
    // thus uses up no more of its limit than the same text with plain line feeds.
    QTest::newRow("CR LF is one") << QStringLiteral("a\r\nb") << 3;
    QTest::newRow("empty") << QString() << 0;
}

void TestLengthLimit::countsGraphemes()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(GraphemeCount(text), count);
}

// Texts x fonts x boxes at 16 px, with the widest line in whole pixels
// (rounded up), the lines and the verdict.
void TestLengthLimit::fitsTheBox_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("measured");
    QTest::addColumn<int>("measuredLines");
    // In all rows the verdict follows from the four numbers before it: the text fits when measured
    // is at most width and measuredLines is at most lines. Both must hold, so a text can fail by
    // width alone (185 against 100) or by lines alone (2 against 1). A new row should keep to
    // this, with measured already rounded up to a whole pixel.
    QTest::addColumn<bool>("fits");
    // 7698 units with kerning: 60.1 px; 8278 without would be 64.7.
    QTest::newRow("DejaVu, kerning makes it fit") << kDejaVu << "AVATAR" << 61 << 1 << 61 << 1 << true;
    QTest::newRow("DejaVu, a pixel short") << kDejaVu << "AVATAR" << 60 << 1 << 61 << 1 << false;
    // 5619 with the "ffi" ligature: 43.9 px; 5650 without: 44.1.
    QTest::newRow("DejaVu, the ligature makes it fit") << kDejaVu << "office" << 44 << 1 << 44 << 1 << true;
    // The same text is 105 px here and 90 px in Liberation below: a width belongs to one font and
    // cannot be carried over to another row.
    QTest::newRow("DejaVu, cyrillic on one line") << kDejaVu << "Привет, мир" << 105 << 1 << 105 << 1 << true;
    QTest::newRow("Liberation, kerning") << kLiberation << "AVATAR" << 60 << 1 << 60 << 1 << true;
    // 11431 with kerning (89.3 px), 11749 without (91.8).
    QTest::newRow("Liberation, kerned cyrillic") << kLiberation << "Привет, мир" << 90 << 1 << 90 << 1 << true;
    // Wrapped after the space; the first line "Привет," is 7171 units, its space takes no room.
    QTest::newRow("Liberation, wraps onto a second line it lacks")
        << kLiberation << "Привет, мир" << 80 << 1 << 57 << 2 << false;
    // The same text and width as the row above, with one more line allowed: 7171 units * 16 / 2048
    // is 56.02 px, rounded up to 57, and two lines of two now fit. Just the verdict changes, so
    // the number of lines allowed does not influence where the text is wrapped.
    QTest::newRow("Liberation, wraps onto its second line") << kLiberation << "Привет, мир" << 80 << 2 << 57 << 2
                                                            << true;
    // There is no place to break inside the word, so it is neither cut nor moved to the second
    // line: it is measured as one line of 185 px and fails by width, although a line is still
    // free.
    QTest::newRow("a word wider than the box stays whole")
        << kDejaVu << "Donaudampfschifffahrt" << 100 << 2 << 185 << 1 << false;
    // Either line is 52 px and would fit into 60; the text fails because the line feed makes two
    // lines where one is allowed.
    QTest::newRow("a line feed starts a line") << kDejaVu << "Weiter\nWeiter" << 60 << 1 << 52 << 2 << false;
    // The width is the same 52 px as for the word without its spaces. Counting them would make the
    // text wider than the box, or wrap it for characters nobody sees.
    QTest::newRow("spaces at the end take no room") << kDejaVu << "Weiter   " << 52 << 1 << 52 << 1 << true;
    // An empty text still counts as one line, of width 0, not as none.
    QTest::newRow("empty text") << kDejaVu << "" << 10 << 1 << 0 << 1 << true;
    // Seven full-width characters of 16 px each: 7 * 16 = 112, exactly the width of the box, so a
    // line as wide as its box still fits.
    QTest::newRow("CJK on one line") << kDroid << "東京へようこそ" << 112 << 1 << 112 << 1 << true;
    // Without any spaces the line may break between the characters: three of them take 48 px and a
    // fourth would need 64, more than 50. Seven characters therefore go 3 + 3 + 1, on three lines
    // where two are allowed.
    QTest::newRow("CJK breaks between characters") << kDroid << "東京へようこそ" << 50 << 2 << 48 << 3 << false;
    // "。" may not begin a line: "そ" goes down with it.
    QTest::newRow("CJK full stop never starts a line") << kDroid << "東京へようこそ。" << 112 << 2 << 96 << 2 << true;
}

void TestLengthLimit::fitsTheBox()
{
    QFETCH(QString, font);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, lines);
    QFETCH(int, measured);
    QFETCH(int, measuredLines);
    QFETCH(bool, fits);
    SkipWithoutFont(font);
    // Made anew for each row, so no font opened or text measured for an earlier row is held in it
    // when the next one is measured.
    CLengthCheck check;
    const SLengthVerdict verdict = check.Measure(Box(font, width, lines), text);
    // Comes before the numbers: if the font could not be read, the failure then gives the reason
    // instead of a puzzling wrong width.
    QVERIFY2(verdict.fontFault.isEmpty(), qPrintable(verdict.fontFault));
    QCOMPARE(verdict.width, measured);
    QCOMPARE(verdict.lines, measuredLines);
    QCOMPARE(verdict.fits, fits);
}

// The short cut for texts of letters, spaces and punctuation puts the breaks
// where Qt's UAX #14 breaker does, on random texts of those characters.
void TestLengthLimit::plainTextBreaksAsQtDoes()
{
    // Letters of several alphabets, a digit and punctuation that allows or forbids a break around
    // it. The space stands twice, so it is drawn twice as often as the others and runs of spaces
    // come up more. A character that the short cut learns to handle belongs in here too.
    const QString alphabet = QStringLiteral("aZ9éŽЖё  .,:;!?'\"-(");
    // The fixed seed gives the same texts on each run, so a failing text comes up again when the
    // test is repeated.
    QRandomGenerator random(2026);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // bounded(12) gives 0 to 11, so texts are 1 to 12 characters long; the empty text is not
        // tried here.
        const int length = 1 + int(random.bounded(12));
        for (int i = 0; i < length; ++i)
            text += alphabet[int(random.bounded(alphabet.size()))];
        std::vector<int> ours;
        // Called without opening a font: where a text may break depends on its characters, not on
        // their widths.
        CFontMeasure::LineBreaks(text.constData(), text.size(), &ours);
        std::vector<int> qt;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        // The finder starts at 0 and does not report that place; it does report the end of the
        // text, and after that returns -1, which ends the loop. LineBreaks() has to follow the
        // same convention: for "aZ aZ" both lists are 3 and 5, the break after the space and the
        // end.
        for (int end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
            qt.push_back(end);
        auto list = [](const std::vector<int>& breaks) {
            QStringList numbers;
            for (const int at : breaks)
                numbers << QString::number(at);
            return numbers.join(QLatin1Char(' '));
        };
        // The whole lists are compared, so a missing break, an extra one and a wrong order all
        // fail, and the message shows both lists beside the text.
        QVERIFY2(ours == qt, qPrintable(QStringLiteral("\"%1\": %2 instead of %3").arg(text, list(ours), list(qt))));
    }
}

// One word, measured by this program and by hb-shape at the same scale
// (16 px is 1024 in 1/64 px): the same advances to the unit.
void TestLengthLimit::shapesAsHbShape_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("text");
    QTest::newRow("DejaVu kerning") << kDejaVu << "AVATAR";
    QTest::newRow("DejaVu ligature") << kDejaVu << "office";
    QTest::newRow("Liberation kerning") << kLiberation << "AVATAR";
    QTest::newRow("Liberation cyrillic") << kLiberation << "Привет,";
    QTest::newRow("Droid CJK") << kDroid << "東京へようこそ";
}

void TestLengthLimit::shapesAsHbShape()
{
    QFETCH(QString, font);
    QFETCH(QString, text);
    SkipWithoutFont(font);
    const QString hbShape = QStandardPaths::findExecutable(QStringLiteral("hb-shape"));
    if (hbShape.isEmpty())
        QSKIP("hb-shape (libharfbuzz-bin) is not installed");
    QProcess process;
    // The arguments go as a list, without a shell, so the text reaches hb-shape as it is, whatever
    // spaces or quotes a new row may have.
    process.start(hbShape, {QStringLiteral("--font-size=1024"), QStringLiteral("--output-format=json"), font, text});
    QVERIFY(process.waitForFinished(30000));
    const QJsonArray glyphs = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    // Without this, output that is not the expected JSON would give an empty array and a sum of 0,
    // and the failure would look like an error in measuring.
    QVERIFY(!glyphs.isEmpty());
    // The advances ("ax") of the glyphs are added up, not those of the characters: a ligature is
    // one glyph for several letters, and kerning is already inside the advances. For the CJK row
    // the sum is 7168, which is 112 px * 64.
    qint64 expected = 0;
    for (const QJsonValue& glyph : glyphs)
        expected += glyph.toObject().value(QStringLiteral("ax")).toInt();
    CFontMeasure measure;
    QString why;
    QVERIFY2(measure.Open(font, 16, &why), qPrintable(why));
    // The width allowed is far beyond that of any word here, so nothing wraps. widest stays in
    // 1/64 px; rounding up to whole pixels, as SLengthVerdict has it, would hide small differences
    // from hb-shape.
    const STextLayout layout = measure.Layout(text, 100000);
    QCOMPARE(layout.widest, expected);
    // With a second line, widest would hold just a part of the text and could not be compared with
    // the sum.
    QCOMPARE(layout.lines, 1);
}

// A group's limit holds for its strings, a string's own replaces it; the
// font is named relative to the project file, and every language is measured.
void TestLengthLimit::checkReportsTextsOverTheLimit()
{
    SkipWithoutFont(kDejaVu);
    QTemporaryDir dir;
    // QFile::copy() does not create directories, so the folder has to be there before the font is
    // copied into it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("fonts")));
    QVERIFY(QFile::copy(kDejaVu, dir.filePath(QStringLiteral("fonts/Game.ttf"))));
    CDataStorage store;
    store.CreateDefaultProject();
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("de")};
    // The project is not saved at all; the path is set because the font's relative name is
    // resolved against its directory. Left empty, "fonts/Game.ttf" would not lead to the copy made
    // above.
    store.filePath = dir.filePath(QStringLiteral("game.zes"));
    SGroup* buttons = AddGroup(store.rootGroup, QStringLiteral("Buttons"));
    store.SetGroupLimit(buttons, Box(QStringLiteral("fonts/Game.ttf"), 61, 1));
    // Has no limit of its own and takes the group's. AVATAR is 60.1 px, rounded up to 61, so it
    // just fits the box and must be missing from the report.
    SElement* fits = AddString(store, buttons, QStringLiteral("ok"), QString(),
                               {{QStringLiteral("en"), QStringLiteral("AVATAR")}, {QStringLiteral("de"), QStringLiteral("OK")}});
    // Fails in one language alone: "Weiter Weiter" is wrapped at 61 px into two lines of 52 px,
    // and the box has one. "Next" fits, so the report must name de and not en.
    SElement* over = AddString(store, buttons, QStringLiteral("next"), QString(),
                               {{QStringLiteral("en"), QStringLiteral("Next")}, {QStringLiteral("de"), QStringLiteral("Weiter Weiter")}});
    // The string's own limit of 4 characters replaces the group's box altogether, it is not added
    // to it. The long word would be 185 px wide in a box of 61, yet it is reported once, as 21
    // characters of 4, with no word about pixels.
    SElement* own = AddString(store, buttons, QStringLiteral("title"), QString(),
                              {{QStringLiteral("en"), QStringLiteral("Donaudampfschifffahrt")}, {QStringLiteral("de"), QStringLiteral("Ёлка!")}});
    SLengthLimit characters;
    characters.characters = 4;
    store.SetLengthLimit(own, characters);
    CProjectCheck check(store);
    QStringList found;
    for (const SProblem& problem : check.Run())
        if (problem.kind == EProblemKind::LengthLimit) {
            QCOMPARE(problem.severity, ESeverity::Error);
            found << QStringLiteral("%1 %2: %3").arg(problem.element->key, problem.language, problem.message);
        }
    // The list is compared in order: strings as they were added, and for each string the languages
    // in the order of the project.
    QCOMPARE(found, (QStringList{
                        QStringLiteral("next de: текст не помещается: 52 px / 61 px, 2 строки из 1"),
                        QStringLiteral("title en: текст не помещается: 21 / 4"),
                        QStringLiteral("title de: текст не помещается: 5 / 4"),
                    }));
    Q_UNUSED(fits);
    Q_UNUSED(over);
    QCOMPARE(ProblemKindId(EProblemKind::LengthLimit), QStringLiteral("length-limit"));
}

void TestLengthLimit::fontThatCannotBeReadIsToldOnce()
{
    QTemporaryDir dir;
    QFile notFont(dir.filePath(QStringLiteral("broken.ttf")));
    QVERIFY(notFont.open(QIODevice::WriteOnly));
    notFont.write("not a font");
    notFont.close();
    CDataStorage store;
    store.CreateDefaultProject();
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("de")};
    store.filePath = dir.filePath(QStringLiteral("game.zes"));
    // One file exists but holds no font, the other was never created: two different reasons to
    // report. Each string is named after its font, so the key at the start of a message tells
    // which font it is about.
    for (const char* font : {"broken.ttf", "missing.ttf"}) {
        SElement* element = AddString(store, store.rootGroup, QString::fromLatin1(font), QString(),
                                      {{QStringLiteral("en"), QStringLiteral("A")}, {QStringLiteral("de"), QStringLiteral("B")}});
        store.SetLengthLimit(element, Box(QString::fromLatin1(font), 100, 1));
    }
    CProjectCheck check(store);
    QStringList found;
    for (const SProblem& problem : check.Run())
        if (problem.kind == EProblemKind::LengthLimit)
            found << problem.element->key + QLatin1Char(' ') + problem.message;
    // Four texts are bound to the unreadable fonts (two strings in two languages), but two
    // problems are expected, one per string. The size is checked first because QCOMPARE leaves the
    // test when it fails, and found[0] and found[1] below need both entries.
    QCOMPARE(found.size(), 2);
    QVERIFY2(found[0].startsWith(QStringLiteral("broken.ttf рамку текстов не проверить: шрифт «broken.ttf»")), qPrintable(found[0]));
    QVERIFY2(found[0].contains(QStringLiteral("это не файл шрифта")), qPrintable(found[0]));
    QVERIFY2(found[1].endsWith(QStringLiteral("файла шрифта нет")), qPrintable(found[1]));
}

// Exported to XLIFF 1.2 and made into a project again: each string has the
// limit that held for it, the box whole.
void TestLengthLimit::xliffCarriesLimits()
{
    CDataStorage store;
    store.CreateDefaultProject();
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("de")};
    SGroup* menu = AddGroup(store.rootGroup, QStringLiteral("Menu"));
    // The fields go in the order characters, font, size, width, lines; an empty font means that
    // there is no box, just a limit of 12 characters.
    store.SetGroupLimit(menu, SLengthLimit{12, QString(), 0, 0, 0});
    AddString(store, menu, QStringLiteral("start"), QString(), {{QStringLiteral("en"), QStringLiteral("Start")}});
    SElement* box = AddString(store, menu, QStringLiteral("hint"), QString(), {{QStringLiteral("en"), QStringLiteral("Hint")}});
    // The ampersand in the font's name has to be escaped in the XML attribute and come back as it
    // was. This limit also replaces the menu's 12 characters, so neither the file nor the new
    // project may show them for "hint".
    store.SetLengthLimit(box, Box(QStringLiteral("fonts/Game & Co.ttf"), 300, 2));
    SElement* both = AddString(store, menu, QStringLiteral("title"), QString(), {{QStringLiteral("en"), QStringLiteral("Title")}});
    store.SetLengthLimit(both, Box(QStringLiteral("Title.otf"), 200, 1, 30));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("de.xlf"));
    SFileError error;
    QVERIFY2(WriteXliffFile(store, path, QStringLiteral("de"), &error), qPrintable(error.ToText()));
    const QByteArray written = ReadFileBytes(path);
    // "start" has no limit of its own; the file has no place for the menu's, so the limit that
    // holds is written out at the string.
    QVERIFY2(written.contains("resname=\"start\" xml:space=\"preserve\" maxwidth=\"12\" size-unit=\"char\">"),
             written.constData());
    // The standard attributes can say no more than a width in pixels. The font, its size and the
    // number of lines go into attributes of the program's own namespace; without them the box
    // could not be measured again after reading.
    QVERIFY2(written.contains("maxwidth=\"300\" size-unit=\"pixel\" xmlns:l10n=\"urn:l10n-editor:length-limit\" "
                              "l10n:font=\"fonts/Game &amp; Co.ttf\" l10n:font-size=\"16\" l10n:width=\"300\" l10n:lines=\"2\""),
             written.constData());

    CDataStorage made;
    SMadeProject summary;
    // Read into a fresh project, so whatever the dump shows came from the file and not from the
    // store above.
    QVERIFY2(MakeProjectFromFiles({{path}, FindFileFormat(QStringLiteral("xliff")), QString(), QString(), QString()}, made, &summary, &error),
             qPrintable(error.ToText()));
    const QString dump = DescribeProject(made);
    QVERIFY2(dump.contains(QStringLiteral("s \"start\" \"\" en=\"Start\" {limit 12 chars}")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("s \"hint\" \"\" en=\"Hint\" {limit font \"fonts/Game & Co.ttf\" 16 px 300x2}")),
             qPrintable(dump));
    // A count of characters and a box together: both must survive, neither may push out the other.
    QVERIFY2(dump.contains(QStringLiteral("s \"title\" \"\" en=\"Title\" {limit 30 chars font \"Title.otf\" 16 px 200x1}")),
             qPrintable(dump));
}

void TestLengthLimit::workbooksCarryLimits_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::newRow("Excel XML 2003") << "excel" << "strings.xml";
    QTest::newRow(".xlsx") << "xlsx" << "strings.xlsx";
    QTest::newRow("CSV") << "csv" << "strings.csv";
}

// Each string's row says the limit that holds for it, its group's too, in a
// last column; a project made of the workbook takes it back, and an import
// of its translations reads no language from that column. A cell that reads
// as no limit is named and left out.
void TestLengthLimit::workbooksCarryLimits()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    CDataStorage store;
    store.CreateDefaultProject();
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("de")};
    SGroup* menu = AddGroup(store.rootGroup, QStringLiteral("Menu"));
    store.SetGroupLimit(menu, SLengthLimit{12, QString(), 0, 0, 0});
    AddString(store, menu, QStringLiteral("start"), QString(), {{QStringLiteral("en"), QStringLiteral("Start")}});
    SElement* hint = AddString(store, menu, QStringLiteral("hint"), QString(), {{QStringLiteral("en"), QStringLiteral("Hint")}});
    // A semicolon and a space in the font's name, and all the parts of a limit at once: the limit
    // is written as text into a single cell, and reading it must not split the name there.
    store.SetLengthLimit(hint, Box(QStringLiteral("fonts/Game; Co.ttf"), 300, 2, 30));
    // Stands outside the menu and has no limit, so its cell in the last column has nothing to say.
    AddString(store, store.rootGroup, QStringLiteral("free"), QString(), {{QStringLiteral("en"), QStringLiteral("Free")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    const SFileFormat* workbook = FindFileFormat(format);
    SFileError error;
    QVERIFY2(workbook->write(store, path, QString(), &error), qPrintable(error.ToText()));

    CDataStorage made;
    SMadeProject summary;
    QVERIFY2(MakeProjectFromFiles({{path}, workbook, QString(), QString(), QString()}, made, &summary, &error),
             qPrintable(error.ToText()));
    const QString dump = DescribeProject(made);
    QVERIFY2(dump.contains(QStringLiteral("s \"start\" \"\" en=\"Start\" {limit 12 chars}")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("s \"hint\" \"\" en=\"Hint\" {limit 30 chars font \"fonts/Game; Co.ttf\" 16 px 300x2}")),
             qPrintable(dump));
    // The line feed right after the text is what shows that no limit was read: a limit would stand
    // between the two.
    QVERIFY2(dump.contains(QStringLiteral("s \"free\" \"\" en=\"Free\"\n")), qPrintable(dump));

    CTranslationReader reader;
    QVERIFY2(reader.Load(path, *workbook, &error), qPrintable(error.ToText()));
    // The same file read for its translations. Limit must not be offered as a language, and the
    // check below makes sure that it is not listed among the refused ones either.
    QCOMPARE(reader.OfferedLanguages(), (QStringList{QStringLiteral("en"), QStringLiteral("de")}));
    QVERIFY(reader.RefusedLanguages().isEmpty());
}

void TestLengthLimit::limitCellThatReadsAsNoLimitIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strings.csv"));
    // The second row names the columns; Limit is the fourth, the number the notice has to give.
    // One cell holds a word and the next a number, so the test sees that a cell which cannot be
    // read does not spoil the rows after it.
    WriteFileBytes(path, QByteArrayLiteral("AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!,,,\r\n"
                                           "Key,Comment,en,Limit\r\n"
                                           "Game,,,\r\n"
                                           "start,,Start,forty\r\n"
                                           "quit,,Quit,8\r\n"));
    CDataStorage made;
    SMadeProject summary;
    SFileError error;
    QVERIFY2(MakeProjectFromFiles({{path}, FindFileFormat(QStringLiteral("csv")), QString(), QString(), QString()}, made,
                                  &summary, &error),
             qPrintable(error.ToText()));
    const QString dump = DescribeProject(made);
    // The string itself is kept with its text; just the limit is left out.
    QVERIFY2(dump.contains(QStringLiteral("s \"start\" \"\" en=\"Start\"\n")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("s \"quit\" \"\" en=\"Quit\" {limit 8 chars}")), qPrintable(dump));
    QStringList notices;
    for (const SFileError& notice : summary.notices)
        notices << notice.ToText();
    // Searched for in all the notices joined together, so other notices and their order do not
    // matter. The message has to give the column, the string's key and the text that was not
    // understood.
    QVERIFY2(notices.join(QLatin1Char('\n')).contains(QStringLiteral("столбец 4, строка «start»: ограничение длины не прочитано: «forty»")),
             qPrintable(notices.join(QLatin1Char('\n'))));
}

// Units as other tools write them: what can be measured is taken, the rest
// (a width in pixels of no known font, bytes, another profile) is not.
void TestLengthLimit::readsXliffLimits_data()
{
    QTest::addColumn<QByteArray>("xliff");
    QTest::addColumn<QString>("limit");
    // Puts the attributes into the tag of the one unit, so the rows differ in nothing but the
    // limit.
    auto v12 = [](const QByteArray& attributes) {
        return "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\"><file original=\"ui\" "
               "source-language=\"en\" target-language=\"de\" datatype=\"plaintext\"><body><trans-unit id=\"ok\" "
            + attributes + "><source>OK</source></trans-unit></body></file></xliff>";
    };
    // In 2.0 the profile that says what is counted stands in the file's header and the limit at
    // the unit, so the two are passed separately.
    auto v20 = [](const QByteArray& header, const QByteArray& attributes) {
        return "<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" "
               "xmlns:slr=\"urn:oasis:names:tc:xliff:sizerestriction:2.0\" srcLang=\"en\" trgLang=\"de\">"
               "<file id=\"ui\">" + header + "<unit id=\"ok\" " + attributes
            + "><segment><source>OK</source></segment></unit></file></xliff>";
    };
    QTest::newRow("1.2 characters") << v12("maxwidth=\"20\" size-unit=\"char\"") << "{limit 20 chars}";
    QTest::newRow("1.2 pixels of no font") << v12("maxwidth=\"200\"") << "";
    QTest::newRow("1.2 bytes") << v12("maxwidth=\"20\" size-unit=\"byte\"") << "";
    // Not an error for the whole file: the project must still be made, with the string and without
    // the limit.
    QTest::newRow("1.2 not a number") << v12("maxwidth=\"wide\" size-unit=\"char\"") << "";
    QTest::newRow("2.0 size restriction") << v20("", "slr:sizeRestriction=\"25\"") << "{limit 25 chars}";
    QTest::newRow("2.0 in code points, said")
        << v20("<slr:profiles generalProfile=\"xliff:codepoints\"/>", "slr:sizeRestriction=\"25\"") << "{limit 25 chars}";
    // The same restriction of 25 as in the rows above, but its profile counts something else.
    // Taking the number as characters would give a limit the file never set.
    QTest::newRow("2.0 another profile")
        << v20("<slr:profiles generalProfile=\"x-pixels\"/>", "slr:sizeRestriction=\"25\"") << "";
}

void TestLengthLimit::readsXliffLimits()
{
    QFETCH(QByteArray, xliff);
    QFETCH(QString, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("de.xlf"));
    WriteFileBytes(path, xliff);
    CDataStorage made;
    SMadeProject summary;
    SFileError error;
    QVERIFY2(MakeProjectFromFiles({{path}, FindFileFormat(QStringLiteral("xliff")), QString(), QString(), QString()}, made, &summary, &error),
             qPrintable(error.ToText()));
    const QString dump = DescribeProject(made);
    // With no limit expected, the line feed is part of the text searched for. Without it the
    // search would also find a line that goes on with a limit, and the rows with an empty
    // expectation could not fail.
    const QString line = QStringLiteral("s \"ok\" \"\" en=\"OK\"") + (limit.isEmpty() ? QStringLiteral("\n") : QLatin1Char(' ') + limit);
    QVERIFY2(dump.contains(line), qPrintable(dump));
}

void TestLengthLimit::pseudoTranslates_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("pseudo");
    // Letters get accents, brackets mark both ends, so a cut text shows, and padding stands before
    // the closing bracket. The padding grows with the text: none for "OK", three letters here,
    // four in the row with the coins.
    QTest::newRow("words") << "Start the game" << "[Šţåŕţ ţĥé ĝåɱéļöŕ]";
    QTest::newRow("short") << "OK" << "[ÖĶ]";
    // The placeholders, the tags and the name in braces come through unchanged; putting accents on
    // them would break them for the game. The padding goes after the last of them, still inside
    // the brackets.
    QTest::newRow("placeholders and tags kept")
        << "You have %d coins, <b>{name}</b>!" << "[Ýöü ĥåṽé %d çöîñš, <b>{name}</b>!ļöŕé]";
    // The space in front and the line feed at the end stay first and last, so the check of white
    // space against the reference finds no difference.
    QTest::newRow("white space at both ends stays outside")
        << " [color=red]Hello[/color] %1$s\n" << " [[color=red]Ĥéļļö[/color] %1$s]\n";
    // Cyrillic letters are left as they are; brackets and padding still show where the text ends
    // and how it grows.
    QTest::newRow("cyrillic only padded") << "Начать игру" << "[Начать игруļö]";
    // With nothing to translate, the text comes back as it was, without brackets; the same holds
    // for the empty one below.
    QTest::newRow("blank") << "   " << "   ";
    QTest::newRow("empty") << "" << "";
}

void TestLengthLimit::pseudoTranslates()
{
    QFETCH(QString, reference);
    QFETCH(QString, pseudo);
    QCOMPARE(PseudoText(reference), pseudo);
}

// Every kind of placeholder, tag and escape the check knows, and white space
// and line breaks: the pseudo-language has no problem against its reference.
void TestLengthLimit::pseudoTranslationPassesTheCheck()
{
    CDataStorage store;
    store.CreateDefaultProject();
    store.languages = QStringList{QStringLiteral("en")};
    const QStringList references{
        QStringLiteral("%s of %5.2f and %1$s, 100%% done"),
        QStringLiteral("%1 and %L2 then {0:N2}, {name} and {{literal}}"),
        QStringLiteral("<color=#ff0000>Red</color> <b>bold</b><br/> [b]x[/b] [url=http://a]link[/url]"),
        QStringLiteral("  Two lines\nwith \\escapes\t and \"quotes\"  "),
        QStringLiteral("Line one\nLine two\r\nLine three\n"),
        QStringLiteral("<a href=\"x\">Weiter</a>"),
        QStringLiteral("HP"),
    };
    int number = 0;
    for (const QString& text : references)
        AddString(store, store.rootGroup, QStringLiteral("s%1").arg(++number), QString(), {{QStringLiteral("en"), text}});
    // The new language goes to the end of the list, and en, the first one, serves as the
    // reference.
    AddPseudoLanguage(store, QStringLiteral("qps"));
    QCOMPARE(store.languages, (QStringList{QStringLiteral("en"), QStringLiteral("qps")}));
    CProjectCheck check(store);
    QStringList problems;
    // All kinds of problems are collected here, not one kind as in the other tests, so the
    // references must have none of their own. The strings go to arg() in one call, which replaces
    // all the markers in a single pass: a message that quotes a placeholder like %1 is then not
    // filled in by mistake. A problem need not belong to a string, hence the test for null.
    for (const SProblem& problem : check.Run())
        problems << QStringLiteral("%1 %2 %3: %4").arg(problem.element ? problem.element->key : QString(), problem.language,
                                                     ProblemKindId(problem.kind), problem.message);
    QCOMPARE(problems, QStringList());
    // An empty or merely copied pseudo-translation must not slip through, so each must be longer
    // than its reference; even the shortest, HP, gains two brackets.
    for (const SElement* element : qAsConst(store.allElements))
        QVERIFY2(element->texts.value(QStringLiteral("qps")).size() > element->texts.value(QStringLiteral("en")).size(),
                 qPrintable(element->key));
}

void TestLengthLimit::toolWritesPseudoLanguage()
{
    QTemporaryDir dir;
    CDataStorage store;
    store.CreateDefaultProject();
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("de")};
    AddString(store, store.rootGroup, QStringLiteral("start"), QString(),
              {{QStringLiteral("en"), QStringLiteral("Start %d")}, {QStringLiteral("de"), QStringLiteral("Los %d")}});
    // The tool is a separate process and sees the project only through this file, so it has to be
    // saved first.
    const QString project = dir.filePath(QStringLiteral("p.zes"));
    SFileError error;
    QVERIFY2(store.SaveProject(project, &error), qPrintable(error.ToText()));
    const QString out = dir.filePath(QStringLiteral("game.xml"));
    QProcess tool;
    // The language is given as a separate argument here and after an equals sign in the second
    // run, so both ways of writing the option are tried.
    tool.start(QStringLiteral(L10N_TOOL), {QStringLiteral("export-game"), project, out, QStringLiteral("--pseudo"), QStringLiteral("qps")});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    const QString written = QString::fromUtf8(ReadFileBytes(out));
    QVERIFY2(written.contains(QStringLiteral("<language name=\"qps\"/>")), qPrintable(written));
    // The short text gets brackets and accents but no padding, and %d is kept.
    QVERIFY2(written.contains(QStringLiteral("en=\"Start %d\" qps=\"[Šţåŕţ %d]\"")), qPrintable(written));
    // A language of the project is never overwritten by its pseudo-translation.
    tool.start(QStringLiteral(L10N_TOOL), {QStringLiteral("export-game"), project, out, QStringLiteral("--pseudo=de")});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("язык «de» в проекте уже есть")));
    // The refused run writes to the same path, so the result of the first one must still be there:
    // the tool has to refuse before it touches the output.
    QVERIFY(QString::fromUtf8(ReadFileBytes(out)).contains(QStringLiteral("qps=")));
}

// Many rows at once and a group, each one step; undone, the project is
// saved byte for byte as before (no empty extra data left behind).
void TestLengthLimit::editorSetsLimitsUndoably()
{
    CDataStorage store;
    store.CreateDefaultProject();
    store.languages = QStringList{QStringLiteral("en")};
    SGroup* menu = AddGroup(store.rootGroup, QStringLiteral("Menu"));
    SElement* a = AddString(store, menu, QStringLiteral("a"), QString(), {{QStringLiteral("en"), QStringLiteral("Start")}});
    SElement* b = AddString(store, menu, QStringLiteral("b"), QString(), {{QStringLiteral("en"), QStringLiteral("Options")}});
    // b already has extra data before any limit is set and a has none. Undoing must treat the two
    // differently: remove a's extra data entirely, but take just the limit out of b's.
    store.SetTextExtra(b, QStringLiteral("en"), STextExtra{ETextState::Approved, std::nullopt});
    QByteArray before;
    SFileError error;
    QVERIFY2(store.SerializeProject(&before, &error), qPrintable(error.ToText()));
    CProjectEditor editor(store);
    int announced = 0;
    connect(&editor, &CProjectEditor::limitsChanged, this, [&announced] { ++announced; });
    // Two rows in one call make one step to undo and one signal.
    editor.SetLengthLimits({{menu, a}, {menu, b}}, SLengthLimit{5, QString(), 0, 0, 0});
    editor.SetGroupLimit(menu, Box(QStringLiteral("Game.ttf"), 200, 1));
    // Setting what is there already is no step.
    editor.SetLengthLimits({{menu, a}}, SLengthLimit{5, QString(), 0, 0, 0});
    QCOMPARE(editor.Stack()->count(), 2);
    QCOMPARE(announced, 2);
    // The group has a box by now, but the string's own 5 characters still come first.
    QCOMPARE(LengthLimitOf(menu, a)->characters, 5);
    QCOMPARE(menu->limit->width, 200);
    CProjectCheck check(store);
    QStringList found;
    for (const SProblem& problem : check.Run())
        if (problem.kind == EProblemKind::LengthLimit)
            found << problem.element->key;
    // "Start" has exactly 5 characters and fits, "Options" has 7. Both strings have limits of
    // their own, so the group's box is not used and its font, for which there is no file here, is
    // not reported.
    QCOMPARE(found, QStringList{QStringLiteral("b")});

    // The steps come off in reverse: first the group's box, then the limits of both strings.
    editor.Undo();
    QVERIFY(!menu->limit);
    editor.Undo();
    QVERIFY(!a->extra);
    QVERIFY(!b->extra->limit);
    QByteArray after;
    QVERIFY2(store.SerializeProject(&after, &error), qPrintable(error.ToText()));
    QCOMPARE(after, before);
    // One redo brings back the first step, the strings' limits. b's approved state must have lived
    // through setting, undoing and redoing, since it shares the extra data with the limit.
    editor.Redo();
    QCOMPARE(b->extra->limit->characters, 5);
    QCOMPARE(TextStateOf(b, QStringLiteral("en")), ETextState::Approved);
}

// Runs with a QCoreApplication, so no display is needed: fonts are read from their files, not
// through Qt's GUI. The .moc file is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestLengthLimit)
#include "tst_lengthlimit.moc"
