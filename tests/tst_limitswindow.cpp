// Length limits in the window: setting them on rows, in the pane and on a
// group, and how the cell editor, the table and the problems show a text
// against its limit.

// Tables of typed limits read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "EditorPane.h"
#include "CellLimitBadge.h"
#include "ItemData.h"
#include "LimitField.h"
#include "LengthLimitText.h"
#include "MainWindow.h"
#include "MenuWindow.h"
#include "ProblemListModel.h"
#include "ProblemsDock.h"
#include "ProjectEditor.h"
#include "PseudoTranslation.h"
#include "ScriptedPrompt.h"
#include "StringTableModel.h"
#include "Tints.h"
#include "WindowFixture.h"

#include <QAction>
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
    void cellEditorMeasuresWhileTyping();
    void tableMarksTextsOverTheirLimit();
    void movedStringTakesItsNewGroupsLimit();
    void problemsPanelListsTextsOverTheirLimit();
    void pseudoTranslationIsOneStep();
};

namespace {

const int enColumn = 3; // SmallProject: ru is the reference, en the second language

SElement* RowElement(const QTableView* table, int row)
{
    return ElementOf(table->model()->index(row, 0).data(Qt::UserRole));
}

// Gives the table's row its own limit of `characters`, as one step.
void LimitRow(SMenuWindow& w, int row, int characters)
{
    const QModelIndex index = w.window->stringsTable->model()->index(row, 0);
    w.window->editor->SetLengthLimits({{GroupOf(index.data(CStringTableModel::GroupRole)), RowElement(w.window->stringsTable, row)}},
                                      SLengthLimit{characters, QString(), 0, 0, 0});
}

bool IsRed(const QVariant& brush)
{
    return brush.value<QBrush>().color() == TintedText(ETint::Error);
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
    QTest::newRow("both, either order") << " fonts/Main Bold.ttf 16 300x2 ;40 " << true
                                        << SLengthLimit{40, font, 16, 300, 2} << "40; fonts/Main Bold.ttf 16 300x2";
    QTest::newRow("a ';' in the file name") << "40; a;b.ttf 16 300x2" << true
                                             << SLengthLimit{40, "a;b.ttf", 16, 300, 2} << "40; a;b.ttf 16 300x2";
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

// The open cell editor of a text shows its measure under it and follows the typing.
void TestLimitsWindow::cellEditorMeasuresWhileTyping()
{
    SMenuWindow w;
    QTableView* table = w.window->stringsTable;
    LimitRow(w, 0, 6);
    QWidget* editor = OpenCellEditor(table, 0, enColumn);
    QVERIFY(editor);
    CCellLimitBadge* badge = table->viewport()->findChild<CCellLimitBadge*>();
    QVERIFY(badge);
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("5 / 6"));
    QVERIFY(badge->geometry().top() > editor->geometry().bottom()
            || badge->geometry().bottom() < editor->geometry().top());
    QTest::keyClicks(editor, "Weiter!");
    QCOMPARE(badge->text(), QStringLiteral("7 / 6"));
    QVERIFY(badge->styleSheet().contains(QStringLiteral("color")));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::qWait(0); // the editor and its badge are freed later
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!table->viewport()->findChild<CCellLimitBadge*>());
    // A string without a limit, and the identifier, get none.
    OpenCellEditor(table, 1, enColumn);
    QVERIFY(!table->viewport()->findChild<CCellLimitBadge*>());
}

// A text over its limit is drawn red and says why in its tooltip, from the
// limit and the edit that bring it there to their undo.
void TestLimitsWindow::tableMarksTextsOverTheirLimit()
{
    SMenuWindow w;
    QAbstractItemModel* model = w.window->stringsTable->model();
    const QModelIndex en = model->index(0, enColumn);
    QVERIFY(!model->data(en, Qt::ForegroundRole).isValid());
    LimitRow(w, 0, 5);
    QVERIFY(!model->data(en, Qt::ForegroundRole).isValid());
    QVERIFY(EditCell(w.window->stringsTable, 0, enColumn, QStringLiteral("Begin!")));
    QVERIFY(IsRed(model->data(en, Qt::ForegroundRole)));
    QCOMPARE(model->data(en, Qt::ToolTipRole).toString(), QStringLiteral("не помещается: 6 / 5"));
    QVERIFY(!model->data(model->index(1, enColumn), Qt::ForegroundRole).isValid());
    w.window->editor->Undo();
    QVERIFY(!model->data(en, Qt::ForegroundRole).isValid());
    w.window->editor->Redo();
    QVERIFY(IsRed(model->data(en, Qt::ForegroundRole)));
    w.window->editor->Undo();
    w.window->editor->Undo();
    QVERIFY(EditCell(w.window->stringsTable, 0, enColumn, QStringLiteral("Begin!")));
    QVERIFY(!model->data(en, Qt::ForegroundRole).isValid());
}

// The mark measured under one group's limit is not kept under another's.
void TestLimitsWindow::movedStringTakesItsNewGroupsLimit()
{
    SMenuWindow w;
    QTableView* table = w.window->stringsTable;
    QTreeWidget* tree = w.window->groupsTree;
    SGroup* menu = GroupOf(FindGroupItem(tree, QStringLiteral("Меню"))->data(0, Qt::UserRole));
    SGroup* pause = GroupOf(FindGroupItem(tree, QStringLiteral("Пауза"))->data(0, Qt::UserRole));
    w.window->editor->SetGroupLimit(menu, SLengthLimit{10, QString(), 0, 0, 0});
    w.window->editor->SetGroupLimit(pause, SLengthLimit{3, QString(), 0, 0, 0});
    SElement* start = RowElement(table, 0);
    QVERIFY(!IsRed(table->model()->index(0, enColumn).data(Qt::ForegroundRole)));
    w.window->editor->MoveStrings({{menu, start}}, pause);
    w.window->SelectGroup(pause);
    const int row = ColumnTexts(table, 0).indexOf(QStringLiteral("start"));
    QVERIFY(row >= 0);
    QVERIFY(IsRed(table->model()->index(row, enColumn).data(Qt::ForegroundRole)));
}

// The panel of a check that ran follows a limit set or undone.
void TestLimitsWindow::problemsPanelListsTextsOverTheirLimit()
{
    SMenuWindow w;
    QTest::keyClick(w.window.get(), Qt::Key_F7);
    auto lengthProblems = [&w] {
        QStringList found;
        for (const SProblem& problem : w.window->problemsDock->Model()->Problems())
            if (problem.kind == EProblemKind::LengthLimit)
                found << problem.language + QStringLiteral(": ") + problem.message;
        return found;
    };
    QVERIFY(lengthProblems().isEmpty());
    LimitRow(w, 0, 5);
    QCOMPARE(lengthProblems(), QStringList{QStringLiteral("ru: текст не помещается: 6 / 5")});
    w.window->editor->Undo();
    QVERIFY(lengthProblems().isEmpty());
}

// The pseudo-language comes with every reference text made longer, as one
// step, and shows at once where the limits are too tight; a code of the
// project is refused with the reason and asked again.
void TestLimitsWindow::pseudoTranslationIsOneStep()
{
    SMenuWindow w;
    QTableView* table = w.window->stringsTable;
    table->setCurrentIndex(table->model()->index(0, 0));
    LimitRow(w, 0, 7);
    const int steps = w.window->editor->Stack()->count();
    QAction* pseudo = nullptr;
    for (QAction* action : w.window->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Псевдоперевод…"))
            pseudo = action;
    QVERIFY(pseudo);
    w.prompt.AnswerText(QStringLiteral("en"));
    w.prompt.AnswerText(QStringLiteral("qps"));
    pseudo->trigger();
    QCOMPARE(w.prompt.Count(QStringLiteral("critical")), 1);
    QCOMPARE(w.window->editor->Stack()->count(), steps + 1);
    const CDataStorage& store = *CDataStorage::GetInstance();
    QCOMPARE(store.languages, (QStringList{"ru", "en", "qps"}));
    QCOMPARE(RowElement(table, 0)->texts.value("qps"), PseudoText("Начать"));
    QVERIFY2(PseudoText("Начать").size() > 7, qPrintable(PseudoText("Начать")));
    const int qps = Headers(table).indexOf("qps");
    QVERIFY(qps > 0);
    QVERIFY(IsRed(table->model()->index(0, qps).data(Qt::ForegroundRole)));
    QVERIFY(!IsRed(table->model()->index(0, qps - 1).data(Qt::ForegroundRole)));
    w.window->editor->Undo();
    QCOMPARE(store.languages, (QStringList{"ru", "en"}));
    QVERIFY(!RowElement(table, 0)->texts.contains("qps"));
}

QTEST_MAIN(TestLimitsWindow)
#include "tst_limitswindow.moc"
