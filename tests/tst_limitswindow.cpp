// Length limits in the window: setting them on rows, in the pane and on a
// group, and how the cell editor, the table and the problems show a text
// against its limit.

// Tables of typed limits read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "EditorPane.h"
#include "ItemData.h"
#include "LimitField.h"
#include "LimitText.h"
#include "MainWindow.h"
#include "MenuWindow.h"
#include "ProjectEditor.h"
#include "ScriptedPrompt.h"
#include "StringTableModel.h"
#include "WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

Q_DECLARE_METATYPE(SLengthLimit)

class TestLimitsWindow : public QObject
{
    Q_OBJECT

private slots:
    void limitReadsAsTyped_data();
    void limitReadsAsTyped();
    void limitOfSelectedRowsFromTheMenu();
    void limitOfAGroupFromItsMenu();
    void limitInThePane();
};

namespace {

SElement* RowElement(const QTableView* table, int row)
{
    return ElementOf(table->model()->index(row, 0).data(Qt::UserRole));
}

} // namespace

void TestLimitsWindow::limitReadsAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("read");
    QTest::addColumn<SLengthLimit>("limit"); // empty: none of its own
    QTest::addColumn<QString>("written");
    const QString font = QStringLiteral("fonts/Main Bold.ttf");
    QTest::newRow("characters") << "40" << true << SLengthLimit{40, {}, 0, 0, 0} << "40";
    QTest::newRow("box, Cyrillic х, spaces in the file name")
        << "fonts/Main Bold.ttf 16 300 х 2" << true << SLengthLimit{0, font, 16, 300, 2}
        << "fonts/Main Bold.ttf 16 300x2";
    QTest::newRow("both, either order") << " fonts/Main Bold.ttf 16 300x2 ;40; " << true
                                        << SLengthLimit{40, font, 16, 300, 2} << "40; fonts/Main Bold.ttf 16 300x2";
    QTest::newRow("empty: the group's") << "  " << true << SLengthLimit{} << "";
    QTest::newRow("a word") << "сорок" << false << SLengthLimit{} << "";
    QTest::newRow("no characters") << "0" << false << SLengthLimit{} << "";
    QTest::newRow("two counts") << "40; 50" << false << SLengthLimit{} << "";
    QTest::newRow("box without lines") << "Main.ttf 16 300" << false << SLengthLimit{} << "";
    QTest::newRow("no lines in the box") << "Main.ttf 16 300x0" << false << SLengthLimit{} << "";
}

// What the user types is what is stored, and written back the same way.
void TestLimitsWindow::limitReadsAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, read);
    QFETCH(SLengthLimit, limit);
    QFETCH(QString, written);
    std::optional<SLengthLimit> got;
    QString why;
    QCOMPARE(LimitFromText(typed, &got, &why), read);
    if (!read) {
        QVERIFY(why.contains(QStringLiteral("например")));
        return;
    }
    QCOMPARE(got.has_value(), !limit.IsEmpty());
    if (got)
        QCOMPARE(*got, limit);
    QCOMPARE(LimitAsText(got ? &*got : nullptr), written);
}

// One line sets the limit of every selected row, as one step; a line that
// reads as no limit is asked again with the reason.
void TestLimitsWindow::limitOfSelectedRowsFromTheMenu()
{
    SMenuWindow w;
    QTableView* table = w.window->stringsTable;
    table->setCurrentIndex(table->model()->index(0, 0));
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(1, 0)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const int steps = w.window->editor->Stack()->count();
    w.prompt.AnswerText(QStringLiteral("сорок"));
    w.prompt.AnswerText(QStringLiteral("6; fonts/Main.ttf 16 300x2"));
    QStringList shown;
    AnswerPopup(QStringLiteral("Ограничение длины…"), &shown);
    w.window->ShowTableMenu(CellCenter(table, 0, 0));
    QCOMPARE(w.window->editor->Stack()->count(), steps + 1);
    QCOMPARE(w.prompt.Count(QStringLiteral("critical")), 1);
    for (int row = 0; row < 2; ++row) {
        const SElement* element = ElementOf(table->model()->index(row, 0).data(Qt::UserRole));
        QVERIFY(element->extra && element->extra->limit);
        QCOMPARE(*element->extra->limit, (SLengthLimit{6, QStringLiteral("fonts/Main.ttf"), 16, 300, 2}));
    }
    QVERIFY(!w.window->editorPane->FitLabel(1)->isHidden());
    w.window->editor->Undo();
    QVERIFY(!ElementOf(table->model()->index(0, 0).data(Qt::UserRole))->extra);
}

// The group's limit holds for its strings without one of their own, as one step.
void TestLimitsWindow::limitOfAGroupFromItsMenu()
{
    SMenuWindow w;
    QTreeWidget* tree = w.window->groupsTree;
    w.window->stringsTable->setCurrentIndex(w.window->stringsTable->model()->index(0, 0));
    w.prompt.AnswerText(QStringLiteral("3"));
    QStringList shown;
    AnswerPopup(QStringLiteral("Ограничение длины…"), &shown);
    w.window->ShowGroupsMenu(tree->visualItemRect(FindGroupItem(tree, QStringLiteral("Меню"))).center());
    const SGroup* menu = GroupOf(FindGroupItem(tree, QStringLiteral("Меню"))->data(0, Qt::UserRole));
    QVERIFY(menu->limit);
    QCOMPARE(menu->limit->characters, 3);
    QCOMPARE(w.window->editorPane->FitLabel(1)->text(), QStringLiteral("5 / 3"));
    QVERIFY(w.window->editorPane->LimitField()->Line()->placeholderText().contains(QStringLiteral("3")));
    w.window->editor->Undo();
    QVERIFY(!menu->limit);
    QVERIFY(w.window->editorPane->FitLabel(1)->isHidden());
}

// The pane's line sets the shown string's own limit when confirmed; a line
// that reads as no limit stays, with its reason, and changes nothing.
void TestLimitsWindow::limitInThePane()
{
    SMenuWindow w;
    QTableView* table = w.window->stringsTable;
    table->setCurrentIndex(table->model()->index(0, 0));
    QLineEdit* line = w.window->editorPane->LimitField()->Line();
    QLabel* reason = w.window->editorPane->LimitField()->Reason();
    const int steps = w.window->editor->Stack()->count();
    line->setFocus();
    QTest::keyClicks(line, "four");
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(!reason->isHidden());
    QCOMPARE(w.window->editor->Stack()->count(), steps);
    line->clear();
    QTest::keyClicks(line, "4");
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(reason->isHidden());
    QCOMPARE(w.window->editor->Stack()->count(), steps + 1);
    QCOMPARE(RowElement(table, 0)->extra->limit->characters, 4);
    QCOMPARE(w.window->editorPane->FitLabel(1)->text(), QStringLiteral("5 / 4"));
    // Another string shows its own (none); the first shows 4 again.
    table->setCurrentIndex(table->model()->index(1, 0));
    QVERIFY(line->text().isEmpty());
    table->setCurrentIndex(table->model()->index(0, 0));
    QCOMPARE(line->text(), QStringLiteral("4"));
    w.window->editor->Undo();
    QVERIFY(line->text().isEmpty());
    QVERIFY(!RowElement(table, 0)->extra);
}

QTEST_MAIN(TestLimitsWindow)
#include "tst_limitswindow.moc"
