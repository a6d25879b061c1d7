// The "Проблемы" panel: F7 checks the project, the list filters, a double
// click goes to the cell, an edit updates the list in place exactly as a new
// check would, and the table marks the cells that have a problem.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "MainWindow.h"
#include "ProblemListModel.h"
#include "ProblemsDock.h"
#include "ProjectCheck.h"
#include "ScriptedPrompt.h"
#include "SpellDictionary.h"
#include "SpellingCheck.h"
#include "StringTableModel.h"
#include "WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Runs the main window on a small project written to a work directory and reads the problem list
// back as lines of text. Expected lines are either literals that match the project below or the
// result of a second check made from scratch on the same store, which is how updates in place are
// judged. The window and that second check share the one CDataStorage instance, so both see each
// edit at once. Prompts and popup menus get their answers before the action that opens them.
QByteArray ProjectWithProblems()
{
    // Four strings have one problem each and "start" has none, so tests count from 4. Row numbers
    // follow the order here: score 0, options 1, resume 2, hello 3. Changing a text or moving a
    // string shifts the counts and rows used below.
    return QByteArrayLiteral(
        "<project>\n"
        " <settings>\n"
        "  <languages>\n"
        "   <language name=\"ru\"/>\n"
        "   <language name=\"en\"/>\n"
        "  </languages>\n"
        " </settings>\n"
        " <groups>\n"
        "  <group id=\"0\" name=\"Игра\">\n"
        "   <group id=\"1\" name=\"Меню\">\n"
        "    <group id=\"2\" name=\"Пауза\"/>\n"
        "   </group>\n"
        "   <group id=\"3\" name=\"Диалоги\"/>\n"
        "  </group>\n"
        " </groups>\n"
        " <strings>\n"
        "  <s key=\"score\" group=\"0\" comment=\"\" ru=\"Счёт: %d\" en=\"Score\"/>\n"
        "  <s key=\"start\" group=\"1\" comment=\"\" ru=\"Начать\" en=\"Start\"/>\n"
        "  <s key=\"options\" group=\"1\" comment=\"\" ru=\"&lt;b&gt;Настройки&lt;/b&gt;\" en=\"&lt;b&gt;Options\"/>\n"
        "  <s key=\"resume\" group=\"2\" comment=\"\" ru=\"Продолжить\"/>\n"
        "  <s key=\"hello\" group=\"3\" comment=\"\" ru=\"Привет\" en=\"Hello  there\"/>\n"
        " </strings>\n"
        "</project>\n");
}

// "ошибка | Игра | score | en | нет плейсхолдера %d", a row as the user reads it.
QStringList Rows(const CProblemListModel* model)
{
    // Takes the display text of each column in model order, so a moved column or a changed wording
    // shows up as a different line.
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(" | ");
    }
    return rows;
}

// What a check from scratch finds now, in the panel's form.
QStringList FreshRows(const QString& reference, bool withSpelling = false)
{
    // This is the instance the window works on, so the check sees the edits a test has just made
    // without saving or loading anything.
    const CDataStorage& store = *CDataStorage::GetInstance();
    CProjectCheck check(store, reference);
    ProblemList problems = check.Run();
    if (withSpelling)
        MergeSpelling(store, &problems, CSpellingCheck(store, {}).Run(false));
    // A separate model gives the problems the panel's wording while leaving the panel's own list
    // untouched, so the two can be compared.
    CProblemListModel model;
    model.SetProblems(store, problems);
    return Rows(&model);
}

// Searches only the strings the table shows now, so the right group has to be selected first.
// Gives -1 when the identifier is not among them.
int RowOfKey(const QTableView* table, const QString& key)
{
    for (int row = 0; row < table->model()->rowCount(); ++row)
        if (CellText(table, row, 0) == key)
            return row;
    return -1;
}

// A window with a project opened and already checked. The prompt and the work directory are
// members, so they exist before the window is made and are destroyed only after the destructor has
// deleted it.
struct SCheckedWindow
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    MainWindow* window = nullptr;

    explicit SCheckedWindow(const QByteArray& project = ProjectWithProblems())
    {
        // The project has to be on disk before the window is made, since nothing later in this
        // constructor opens one.
        dir.WriteStartProject(project);
        window = new MainWindow;
        window->resize(1200, 900);
        window->activateWindow();
        // A shortcut reaches only the active window, so F7 sent before activation could be lost.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F7);
        // Every change of the list below is checked against the model rules.
        new QAbstractItemModelTester(Model(), QAbstractItemModelTester::FailureReportingMode::QtTest, window);
    }
    ~SCheckedWindow() { delete window; }

    CProblemsDock* Dock() const { return window->problemsDock; }
    CProblemListModel* Model() const { return window->problemsDock->Model(); }
    void ShowGroup(const QString& name) const
    {
        window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, name));
    }
};

} // namespace

// Each test and each data row writes its project and makes its window anew, because the edits and
// deletions change the shared store.
class TestProblemsDock : public QObject
{
    Q_OBJECT

private slots:
    void f7ListsEveryProblem();
    void filtersBySeverityAndLanguage();
    void referenceChosenForTheRun();
    void doubleClickOpensTheCell();
    void editsUpdateTheListInPlace_data();
    void editsUpdateTheListInPlace();
    void cellsWithAProblemAreMarked();
    void deletingAGroupDropsItsProblems();
    void renamedGroupShowsItsNewPath();
    void deletingManyStringsChecksWhatIsLeft_data();
    void deletingManyStringsChecksWhatIsLeft();
    void spellingHasAChoiceOfItsOwn();
};

void TestProblemsDock::f7ListsEveryProblem()
{
    SCheckedWindow checked;
    QVERIFY(checked.Dock()->isVisible());
    QCOMPARE(checked.Dock()->windowTitle(), QString("Проблемы"));
    // The order is that of the groups and strings in the project, not of severity: the remark on
    // "resume" stands before the warning on "hello". No line names ru, as it is the reference the
    // others are compared with.
    QCOMPARE(Rows(checked.Model()), (QStringList{
        "ошибка | Игра | score | en | нет плейсхолдера %d",
        "ошибка | Игра / Меню | options | en | нет тега </b>",
        "замечание | Игра / Меню / Пауза | resume | en | нет текста",
        "предупреждение | Игра / Диалоги | hello | en | двойной пробел, которого нет в исходном тексте",
    }));
}

void TestProblemsDock::filtersBySeverityAndLanguage()
{
    SCheckedWindow checked;
    QComboBox* severity = checked.Dock()->SeverityChoice();
    severity->setCurrentIndex(severity->findText("Ошибки"));
    QCOMPARE(checked.Model()->rowCount(), 2);
    severity->setCurrentIndex(severity->findText("Замечания"));
    QCOMPARE(Rows(checked.Model()), QStringList{"замечание | Игра / Меню / Пауза | resume | en | нет текста"});
    // Severity goes back to all first, so that the counts below show the language filter alone.
    severity->setCurrentIndex(severity->findText("Все"));
    QComboBox* language = checked.Dock()->LanguageChoice();
    language->setCurrentIndex(language->findData("ru"));
    // Russian is the reference here and all four problems belong to English cells, so this choice
    // leaves nothing.
    QCOMPARE(checked.Model()->rowCount(), 0);
    language->setCurrentIndex(language->findData("en"));
    QCOMPARE(checked.Model()->rowCount(), 4);
}

void TestProblemsDock::referenceChosenForTheRun()
{
    SCheckedWindow checked;
    QComboBox* reference = checked.Dock()->ReferenceChoice();
    QCOMPARE(reference->currentText(), QString("ru"));
    reference->setCurrentIndex(reference->findText("en"));
    // The same differences are now seen from the other side: what English lacked is extra in
    // Russian. The lines for "resume" and "hello" go, since the empty text and the double space
    // are in the reference itself. The list changes without another F7.
    QCOMPARE(Rows(checked.Model()), (QStringList{
        "ошибка | Игра | score | ru | лишний плейсхолдер %d",
        "ошибка | Игра / Меню | options | ru | лишний тег </b>",
    }));
    // Nothing of the choice is stored in the project.
    QCOMPARE(CDataStorage::GetInstance()->languages, (QStringList{"ru", "en"}));
}

void TestProblemsDock::doubleClickOpensTheCell()
{
    SCheckedWindow checked;
    QTableView* list = checked.Dock()->View();
    // Row 1 is "options". The rectangle is in viewport coordinates, which is why the clicks go to
    // the viewport and not to the view.
    const QRect cell = list->visualRect(checked.Model()->index(1, CProblemListModel::MessageColumn));
    QSignalSpy activated(checked.Dock(), &CProblemsDock::problemActivated);
    // A double click as the system delivers it: a click, then a press that is a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // The plain click before the double click must not activate the problem as well.
    QCOMPARE(activated.count(), 1);

    MainWindow* window = checked.window;
    QCOMPARE(window->groupsTree->currentItem(), FindGroupItem(window->groupsTree, "Меню"));
    const QModelIndex current = window->stringsTable->currentIndex();
    QCOMPARE(CellText(window->stringsTable, current.row(), 0), QString("options"));
    QCOMPARE(window->stringsModel->LanguageOf(current.column()), QString("en"));
    QWidget* editor = QApplication::focusWidget();
    // A cell editor is a child of the table's viewport, so this shows that the cell is open for
    // typing and not merely current. The first test covers the case of no widget having the focus.
    QVERIFY(editor && editor->parentWidget() == window->stringsTable->viewport());
}

// Columns are 0 for the identifier, 2 for ru and 3 for en, and the count starts from 4. Adding %d
// to "Score" leaves 3. "Options</b>" swaps a missing closing tag for a missing opening one and
// stays at 4. The space after "Start" makes 5.
void TestProblemsDock::editsUpdateTheListInPlace_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("a fix removes its problem") << "Игра" << "score" << 3 << "Score: %d" << 3;
    QTest::newRow("a problem for another") << "Меню" << "options" << 3 << "Options</b>" << 4;
    QTest::newRow("a new problem comes in its place") << "Меню" << "start" << 3 << "Start " << 5;
    // The reference edited: a placeholder the translation lacks, and the translation to review.
    QTest::newRow("a string without problems gets two") << "Диалоги" << "hello" << 2 << "Привет {0}" << 6;
    // Both strings called "hello" are at fault, so one edit adds two errors: 4 + 2 = 6.
    QTest::newRow("an identifier shared makes two errors") << "Меню" << "start" << 0 << "hello" << 6;
}

// After each edit the list is what a check from scratch shows, though only
// the edited string (and those sharing its identifier) was checked again.
void TestProblemsDock::editsUpdateTheListInPlace()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, rowsAfter);

    SCheckedWindow checked;
    checked.ShowGroup(group);
    QTableView* table = checked.window->stringsTable;
    const int row = RowOfKey(table, key);
    // Without this check a wrong group or identifier in the data would go on as row -1.
    QVERIFY(row >= 0);
    // Keys are checked by the store's own identifier test; a shared one is set directly.
    if (column == 0 && CDataStorage::GetInstance()->KeyExists(text)) {
        // Changing the store directly goes round the table, so the recheck has to be asked for by
        // hand. After the change the string can be found only by its new identifier.
        CDataStorage::GetInstance()->SetKey(FindString(key), text);
        checked.Dock()->RecheckString(checked.window->currentGroup, FindString(text), true);
    } else {
        QVERIFY(EditCell(table, row, column, text));
    }
    QCOMPARE(Rows(checked.Model()), FreshRows("ru"));
    // The comparison above would also pass if both checks missed the same problem, so the count is
    // pinned separately.
    QCOMPARE(checked.Model()->rowCount(), rowsAfter);
}

void TestProblemsDock::cellsWithAProblemAreMarked()
{
    SCheckedWindow checked;
    checked.ShowGroup("Меню");
    const QAbstractItemModel* table = checked.window->stringsTable->model();
    const int options = RowOfKey(checked.window->stringsTable, "options");
    // The edits below may change the model, so later lines ask for the index again instead of
    // keeping this one, as a plain QModelIndex is not meant to outlive a change.
    const QModelIndex marked = table->index(options, 3);
    QVERIFY(marked.data(Qt::BackgroundRole).isValid());
    QCOMPARE(marked.data(Qt::ToolTipRole).toString(), QString("ошибка: нет тега </b>"));
    // The mark belongs to one cell: the Russian text of the same string has neither background nor
    // tooltip.
    QVERIFY(!table->index(options, 2).data(Qt::BackgroundRole).isValid());
    QVERIFY(!table->index(options, 2).data(Qt::ToolTipRole).isValid());

    // Restoring the opening and closing tags clears the mark at once, with no new check started by
    // the test.
    QVERIFY(EditCell(checked.window->stringsTable, options, 3, "<b>Options</b>"));
    QVERIFY(!table->index(options, 3).data(Qt::BackgroundRole).isValid());
    QVERIFY(!table->index(options, 3).data(Qt::ToolTipRole).isValid());

    // Closing the panel takes the marks away.
    QVERIFY(EditCell(checked.window->stringsTable, options, 3, "Options"));
    QVERIFY(table->index(options, 3).data(Qt::BackgroundRole).isValid());
    QVERIFY(checked.Dock()->close());
    QVERIFY(!table->index(options, 3).data(Qt::BackgroundRole).isValid());
    // Closing also empties the list, so a hidden panel holds no pointers into the project.
    QCOMPARE(checked.Model()->rowCount(), 0);
}

// The list points into the project: a deleted group takes its problems along.
void TestProblemsDock::deletingAGroupDropsItsProblems()
{
    // "hello" in Пауза shares its identifier with "hello" in Диалоги until Меню goes.
    QByteArray project = ProjectWithProblems();
    // The added string has no problem of its own, but sharing "hello" gives each of the two
    // strings an error, which makes 4 + 2 = 6.
    project.replace(" </strings>", "  <s key=\"hello\" group=\"2\" comment=\"\" ru=\"Эй\" en=\"Hey\"/>\n </strings>");
    SCheckedWindow checked(project);
    QCOMPARE(checked.Model()->rowCount(), 6);
    QTreeWidget* tree = checked.window->groupsTree;
    // An item inside a collapsed parent has no visible rectangle, so the menu could not be opened
    // at its place.
    tree->expandAll();
    // Both answers are set up before the menu opens, because the menu and the question run inside
    // the ShowGroupsMenu call.
    checked.prompt.AnswerButton(CPrompt::Yes);
    QStringList shown;
    AnswerPopup("Удалить группу", &shown);
    checked.window->ShowGroupsMenu(tree->visualItemRect(FindGroupItem(tree, "Меню")).center());
    QVERIFY2(!FindGroupItem(checked.window->groupsTree, "Меню"), qPrintable(shown.join(", ")));
    // Three problems go with the group and its subgroup. A fourth, the shared identifier of the
    // "hello" that stays, has to go too although that string was not touched, so 6 becomes 2.
    QCOMPARE(Rows(checked.Model()), (QStringList{
        "ошибка | Игра | score | en | нет плейсхолдера %d",
        "предупреждение | Игра / Диалоги | hello | en | двойной пробел, которого нет в исходном тексте",
    }));
    QCOMPARE(Rows(checked.Model()), FreshRows("ru"));
}

void TestProblemsDock::renamedGroupShowsItsNewPath()
{
    SCheckedWindow checked;
    QTreeWidget* tree = checked.window->groupsTree;
    tree->expandAll();
    checked.prompt.AnswerText("Главное меню");
    QStringList shown;
    AnswerPopup("Редактировать группу", &shown);
    checked.window->ShowGroupsMenu(tree->visualItemRect(FindGroupItem(tree, "Меню")).center());
    // Row 1 lies in the renamed group and row 2 in its subgroup, so the new name has to reach the
    // paths of nested groups as well.
    QCOMPARE(checked.Model()->index(1, CProblemListModel::GroupColumn).data().toString(),
             QString("Игра / Главное меню"));
    QCOMPARE(checked.Model()->index(2, CProblemListModel::GroupColumn).data().toString(),
             QString("Игра / Главное меню / Пауза"));
}

// The two sizes take the two ways of updating that the row names tell of. Both must end with the
// same list as a fresh check.
void TestProblemsDock::deletingManyStringsChecksWhatIsLeft_data()
{
    QTest::addColumn<int>("deleted");
    QTest::newRow("a few, one by one") << 3;
    QTest::newRow("many, checked again") << 150;
}

// The list never keeps a deleted string, however many go at once.
void TestProblemsDock::deletingManyStringsChecksWhatIsLeft()
{
    QFETCH(int, deleted);
    QByteArray strings;
    // Each string lacks %d in English and has an identifier of its own, so it adds exactly one
    // problem. The %d survives arg(), which replaces only numbered markers such as %1.
    for (int i = 0; i < 160; ++i)
        strings += QStringLiteral("  <s key=\"k%1\" group=\"1\" comment=\"\" ru=\"Счёт: %d\" en=\"Score\"/>\n")
                       .arg(i).toUtf8();
    QByteArray project = ProjectWithProblems();
    project.replace(" </strings>", strings + " </strings>");
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(project);
    // Declared after the prompt and the work directory, so it is destroyed before them.
    MainWindow window;
    window.resize(1200, 900);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F7);
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, "Меню"));
    QTableView* table = window.stringsTable;
    // Rows 0 and 1 are "start" and "options" and stay. One selected cell per row is enough to have
    // its string deleted.
    for (int row = 2; row < 2 + deleted; ++row)
        table->selectionModel()->select(table->model()->index(row, 2), QItemSelectionModel::Select);
    prompt.AnswerButton(CPrompt::Yes);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Delete);
    // The group shows its own 2 strings and the 160 added ones, but not those of its subgroup: 159
    // remain after deleting 3, and 12 after deleting 150.
    QCOMPARE(table->model()->rowCount(), 162 - deleted);
    // The 4 problems of the base project stay, and each deleted string takes one away: 161 are
    // left in the first case and 14 in the second.
    QCOMPARE(window.problemsDock->Model()->rowCount(), 4 + 160 - deleted);
    QCOMPARE(Rows(window.problemsDock->Model()), FreshRows("ru"));
}

// Spelling runs when chosen, its notes stand with their strings and follow
// edits, and "Только орфография" shows them alone.
void TestProblemsDock::spellingHasAChoiceOfItsOwn()
{
    // The dictionaries come from the system, so a machine without them skips the test instead of
    // failing it.
    if (!FindDictionary("ru").IsFound() || !FindDictionary("en").IsFound())
        QSKIP("no Russian or English Hunspell dictionary");
    SCheckedWindow checked;
    const int withoutSpelling = checked.Model()->rowCount();
    // Choice 1 adds spelling to the other problems, 2 shows spelling alone and 0 turns it off.
    checked.Dock()->SpellingChoice()->setCurrentIndex(1);
    // The project's own words are all in the dictionaries, so the count must not move until the
    // edit below.
    QCOMPARE(checked.Model()->rowCount(), withoutSpelling);
    checked.ShowGroup("Меню");
    QTableView* table = checked.window->stringsTable;
    QVERIFY(EditCell(table, RowOfKey(table, "start"), 3, "Strat nwo"));
    QCOMPARE(Rows(checked.Model()), FreshRows("ru", true));
    // Each unknown word gets its own note, so "Strat nwo" adds two to the list.
    QCOMPARE(checked.Model()->rowCount(), withoutSpelling + 2);
    checked.Dock()->SpellingChoice()->setCurrentIndex(2);
    QCOMPARE(Rows(checked.Model()), (QStringList{"замечание | Игра / Меню | start | en | нет в словаре: «Strat»",
                                                 "замечание | Игра / Меню | start | en | нет в словаре: «nwo»"}));
    checked.Dock()->SpellingChoice()->setCurrentIndex(0);
    // With spelling off the notes must leave the list, though the misspelt text is still in the
    // store.
    QCOMPARE(Rows(checked.Model()), FreshRows("ru"));
}

// The tests show real widgets and depend on focus and activation, so they need a full
// QApplication.
QTEST_MAIN(TestProblemsDock)
#include "tst_problemsdock.moc"
