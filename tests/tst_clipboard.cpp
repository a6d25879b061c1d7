// Cells through the clipboard as spreadsheets write them: tab-separated
// text with quoted fields, copied from and pasted into the string table.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "MainWindow.h"
#include "MenuWindow.h"
#include "ScriptedPrompt.h"
#include "TabSeparated.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

using Grid = QVector<QStringList>;

// Checks tab-separated text on two levels: ToTabSeparated and FromTabSeparated directly, then the
// copy and paste shortcuts of the strings table. Qt Test runs each _data method before its
// namesake and repeats the test once per row. The direct tests compare whole grids, one of them by
// way of LibreOffice when that is installed. Each table test builds its own window, so a paste in
// one row can't leak into the next, though the system clipboard is shared and is set before each
// paste.
class TestClipboard : public QObject
{
    Q_OBJECT

private slots:
    void tabSeparatedText_data();
    void tabSeparatedText();
    void libreOfficeReadsAndWritesIt();
    void copyGivesSelectedCells();
    void pasteFromCurrentCell_data();
    void pasteFromCurrentCell();
};

void TestClipboard::tabSeparatedText_data()
{
    // QFETCH finds columns by name and type, so a rename or type change here must be repeated in
    // tabSeparatedText.
    QTest::addColumn<Grid>("grid");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << Grid{{"a", "b"}, {"c", ""}} << "a\tb\nc\t\n";
    QTest::newRow("line break quoted") << Grid{{"one\ntwo", "x"}} << "\"one\ntwo\"\tx\n";
    QTest::newRow("quotes doubled") << Grid{{"say \"hi\""}} << "\"say \"\"hi\"\"\"\n";
    QTest::newRow("tab quoted") << Grid{{"a\tb"}} << "\"a\tb\"\n";
    // Any quote forces quoting, not just a leading one: 5" screen is written as "5"" screen".
    QTest::newRow("quote inside a plain field") << Grid{{"5\" screen"}} << "\"5\"\" screen\"\n";
    QTest::newRow("empty cells") << Grid{{"", "", ""}} << "\t\t\n";
}

void TestClipboard::tabSeparatedText()
{
    QFETCH(Grid, grid);
    QFETCH(QString, text);
    QCOMPARE(ToTabSeparated(grid), text);
    QCOMPARE(FromTabSeparated(text), grid);
    // As Windows programs end their lines (also inside a cell), and without the last line end.
    QCOMPARE(FromTabSeparated(QString(text).replace("\n", "\r\n")), grid);
    // Dropping the last line end must not lose a trailing empty cell: "c\t" still reads as two
    // cells, "c" and "".
    QCOMPARE(FromTabSeparated(text.left(text.size() - 1)), grid);
}

// LibreOffice reads our text as cells and writes them back as its own
// tab-separated text (every text quoted), which reads as the same cells.
void TestClipboard::libreOfficeReadsAndWritesIt()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QTemporaryDir dir;
    // Cells are compared as strings, so 007 turned into the number 7 on the way would fail the
    // test.
    const Grid grid{{"key", "ru"}, {"two", "строка\nвторая"}, {"quote", "say \"hi\"\tthere"}, {"", "007"}};
    WriteFileBytes(dir.filePath("cells.csv"), ToTabSeparated(grid).toUtf8());
    QProcess convert;
    // A profile inside the temporary directory keeps the run apart from the user's own settings
    // and from an already open LibreOffice.
    convert.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                            "--headless", "--infilter=Text - txt - csv (StarCalc):9,34,76,1,1/2/2/2",
                            "--convert-to", "txt:Text - txt - csv (StarCalc):9,34,76,1", "--outdir",
                            dir.filePath("lo"), dir.filePath("cells.csv")});
    QVERIFY2(convert.waitForFinished(180000), "soffice did not finish in three minutes");
    const QByteArray written = ReadFileBytes(dir.filePath("lo/cells.txt"));
    // An empty result fails here with the converter's error output, which says more than a grid
    // mismatch would.
    QVERIFY2(!written.isEmpty(), convert.readAllStandardError().constData());
    QCOMPARE(FromTabSeparated(QString::fromUtf8(written)), grid);
}

namespace {

// An active window on SmallProject with the group "Меню" shown.
using SWindow = SMenuWindow;

} // namespace

void TestClipboard::copyGivesSelectedCells()
{
    SWindow w;
    QTableView* table = w.window->stringsTable;
    // Rows 0 to 1 and columns 0 to 2, so the en column is left out of the expected text.
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(1, 2)),
                                    QItemSelectionModel::Select);
    QTest::keySequence(table, QKeySequence::Copy);
    // The empty comment of "start" still takes its place as two adjacent tabs, and only the
    // comment with a line break is quoted.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("start\t\tНачать\noptions\t\"Две\nстроки\"\tНастройки\n"));
    QVERIFY(!w.window->modified);
}

void TestClipboard::pasteFromCurrentCell_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("refusal");   // empty: accepted
    QTest::addColumn<QStringList>("start");   // key, comment, ru, en afterwards
    QTest::addColumn<QStringList>("options");
    // The two rows as they stand before a paste, reused below wherever a row must stay unchanged.
    const QStringList start{"start", "", "Начать", "Start"};
    const QStringList options{"options", "Две\nстроки", "Настройки", "Options"};
    // The \r\n inside the quotes is stored as a plain \n, and the closing \r\n adds no further
    // row.
    QTest::newRow("texts, a quoted line break") << "\"a\r\nb\"\tx\r\n" << 0 << 2 << ""
        << QStringList{"start", "", "a\nb", "x"} << options;
    QTest::newRow("down from the current cell") << "c1\nc2\n" << 0 << 1 << ""
        << QStringList{"start", "c1", "Начать", "Start"} << QStringList{"options", "c2", "Настройки", "Options"};
    // From row 1, column 3 only "a" lands in the compared cells; b and c fall to the right of en,
    // and d falls below.
    QTest::newRow("past the last row and column left out") << "a\tb\tc\nd\n" << 1 << 3 << ""
        << start << QStringList{"options", "Две\nстроки", "Настройки", "a"};
    QTest::newRow("new identifiers") << "k1\nk2" << 0 << 0 << ""
        << QStringList{"k1", "", "Начать", "Start"} << QStringList{"k2", "Две\nстроки", "Настройки", "Options"};
    // Pasting starts at column 2, so "hello" lands in ru as ordinary text and is accepted, though
    // the same word is refused as an identifier below.
    QTest::newRow("identifier of another string, refused whole") << "Поехали\tGo\nhello\n" << 0 << 2 << ""
        << QStringList{"start", "", "Поехали", "Go"} << QStringList{"options", "Две\nстроки", "hello", "Options"};
    // The first line alone would be acceptable, yet "start" must keep its identifier and text: one
    // bad line cancels everything.
    QTest::newRow("identifier taken, refused whole") << "k1\tПоехали\nhello\tПривет\n" << 0 << 0
        << "Вставка отменена: ID «hello» уже есть в проекте." << start << options;
    // Here the clash lies within the pasted text itself, so checking against existing identifiers
    // alone would not catch it.
    QTest::newRow("identifier twice, refused whole") << "k1\nk1\n" << 0 << 0
        << "Вставка отменена: ID «k1» вставляется дважды." << start << options;
}

void TestClipboard::pasteFromCurrentCell()
{
    QFETCH(QString, clipboard);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, refusal);
    QFETCH(QStringList, start);
    QFETCH(QStringList, options);
    SWindow w;
    QTableView* table = w.window->stringsTable;
    // The paste begins at the current cell, so this must come before the key press.
    table->setCurrentIndex(table->model()->index(row, column));
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keySequence(table, QKeySequence::Paste);

    const QVector<QStringList> expected{start, options};
    // Both rows are compared in full, which also catches a paste that spills into neighbouring
    // cells or a refusal that leaves part of its changes.
    for (int r = 0; r < expected.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << CellText(table, r, c);
        QCOMPARE(cells, expected[r]);
    }
    QCOMPARE(w.prompt.Count("critical"), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty())
        QCOMPARE(w.prompt.calls.first().text, refusal);
    // A refused paste must leave the project unmodified, just as an accepted one must mark it.
    QCOMPARE(w.window->modified, refusal.isEmpty());
}

// The clipboard and widgets need a running application object, which this macro creates before the
// tests.
QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
