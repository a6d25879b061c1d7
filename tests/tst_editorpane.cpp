// Writing texts of several lines: the multi-line cell editor, the editor pane
// below the table, the marks of what the eye misses, and the keys that move
// from string to string.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "EditorPane.h"
#include "ItemData.h"
#include "StringTableModel.h"
#include "MainWindow.h"
#include "ProjectEditor.h"
#include "MenuWindow.h"
#include "ScriptedPrompt.h"
#include "TextDelegate.h"
#include "TextEdit.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QUndoStack>
#include <QTreeWidget>

#include <memory>

namespace {

// Table columns run identifier 0, comment 1, then one per language, so column 3 and the pane's
// TextField(1) hold the same English text.
const int enColumn = 3;   // SmallProject: ru is the reference, en the second language

// A window on SmallProject, active, with the group "Меню" shown and its first string current.
// ... with its first string current.
struct SWindow : SMenuWindow
{
    // The base class is built first, so window already exists here. The row has to be made current
    // because the pane shows whatever string is current in the table.
    SWindow() { window->stringsTable->setCurrentIndex(window->stringsTable->model()->index(0, 0)); }
    CEditorPane* Pane() const { return window->editorPane; }
};

// Shift+Enter breaks the line and plain Enter hands the text in. Nothing here clears the field, so
// old content has to be empty or selected for the result to be exactly "one\ntwo".
void TypeTwoLines(QWidget* field)
{
    QTest::keyClicks(field, "one");
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, "two");
    QTest::keyClick(field, Qt::Key_Return);
}

// Reads the project again from disk into a second storage, so the check sees what was saved and
// not what the window still holds in memory. Column 1 means the comment, and other columns give
// the English text. The bracketed results match no expected text, so a failed comparison also
// tells whether the file or the string was the trouble.
QString SavedText(const QString& path, const QString& key, int column)
{
    CDataStorage saved;
    if (!saved.OpenProject(path, nullptr, nullptr))
        return QStringLiteral("(unreadable)");
    for (const SElement* element : qAsConst(saved.allElements))
        if (element->key == key)
            return column == 1 ? element->comment : element->texts.value(QStringLiteral("en"));
    return QStringLiteral("(missing)");
}

} // namespace

// QTestLib runs each private slot as a test and first calls the slot of the same name ending in
// _data, if there is one, to get its rows.
class TestEditorPane : public QObject
{
    Q_OBJECT

private slots:
    void lineBreakReachesStoreAndFile_data();
    void lineBreakReachesStoreAndFile();
    void lookingAtTextChangesNothing();
    void paneFollowsCurrentString();
    void duplicateIdentifierFromPaneIsRefusedOnce();
    void ctrlDownMovesToNextString_data();
    void ctrlDownMovesToNextString();
    void paneHasOneUndo_data();
    void paneHasOneUndo();
    void invisiblesAreMarked_data();
    void invisiblesAreMarked();
    void measuresTextsAgainstTheirLimit();
};

// The four rows cross both places of editing with both kinds of field, since each pair has its own
// way from the keyboard to the store.
void TestEditorPane::lineBreakReachesStoreAndFile_data()
{
    QTest::addColumn<bool>("inPane");
    QTest::addColumn<int>("column");
    QTest::newRow("cell, comment") << false << 1;
    QTest::newRow("cell, text") << false << enColumn;
    QTest::newRow("pane, comment") << true << 1;
    QTest::newRow("pane, text") << true << enColumn;
}

void TestEditorPane::lineBreakReachesStoreAndFile()
{
    QFETCH(bool, inPane);
    QFETCH(int, column);
    SWindow w;
    QWidget* field = nullptr;
    // The pane's fields exist all the time and only need focus and a selection, while a cell's
    // editor has to be opened first.
    if (inPane) {
        CTextEdit* text = column == 1 ? w.Pane()->CommentField() : w.Pane()->TextField(1);
        text->setFocus();
        text->selectAll();
        field = text;
    } else {
        field = OpenCellEditor(w.window->stringsTable, 0, column);
        // A one-line editor would fail here: the cell has to open the same multi-line widget the
        // pane uses, and its tooltip has to tell the user which key breaks a line.
        QVERIFY(qobject_cast<CTextEdit*>(field));
        QVERIFY(field->toolTip().contains("Shift+Enter"));
    }
    TypeTwoLines(field);
    // Events posted while the text was handed in get their turn before the cell and the focus are
    // looked at.
    QCoreApplication::processEvents();

    QCOMPARE(CellText(w.window->stringsTable, 0, column), QStringLiteral("one\ntwo"));
    QVERIFY(w.window->modified);
    // A cell's editor is a child of the table's viewport, so focus inside the viewport would mean
    // that Enter left an editor open.
    QVERIFY(!w.window->stringsTable->viewport()->isAncestorOf(QApplication::focusWidget()));
    // The answer is set up beforehand because a dialog raised by Save would have to be answered
    // while that call is still running.
    w.prompt.AnswerButton(CPrompt::Ok);
    w.window->Save();
    QCOMPARE(SavedText(w.dir.Path("data/strings.zes"), "start", column), QStringLiteral("one\ntwo"));
}

// A text whose line breaks an editor would write otherwise (CR LF) stays as
// it is when its editor is opened and closed, and the project is not changed.
void TestEditorPane::lookingAtTextChangesNothing()
{
    // Each editor is opened or entered and then left untouched. If leaving compared the editor's
    // own form "a\nb" with the stored "a\r\nb", it would record a change nobody made.
    SWindow w;
    SElement* start = FindString("start");
    start->texts["en"] = "a\r\nb";
    // The text was put straight into the element, past the undo stack, which leaves the project
    // unmodified. Selecting the same group again is meant to make the table and the pane take it
    // up.
    w.window->SelectGroup(w.window->currentGroup);
    QTest::keyClick(OpenCellEditor(w.window->stringsTable, 0, enColumn), Qt::Key_Return);
    // The pane hands its text in when focus leaves, so moving focus in and out tries that path as
    // Enter tried the cell's.
    w.Pane()->TextField(1)->setFocus();
    w.window->stringsTable->setFocus();
    QCOMPARE(start->texts.value("en"), QStringLiteral("a\r\nb"));
    QVERIFY(!w.window->modified);
}

void TestEditorPane::paneFollowsCurrentString()
{
    SWindow w;
    CEditorPane* pane = w.Pane();
    QCOMPARE(pane->KeyField()->text(), QStringLiteral("start"));
    QCOMPARE(pane->TextField(0)->Text(), QStringLiteral("Начать"));
    // The reference language can be read in the pane but not changed there; the second language
    // can.
    QVERIFY(pane->TextField(0)->isReadOnly());
    QVERIFY(!pane->TextField(1)->isReadOnly());

    // The cell's edit shows in the pane, the pane's in the cell.
    QVERIFY(EditCell(w.window->stringsTable, 0, enColumn, "Go"));
    QCOMPARE(pane->TextField(1)->Text(), QStringLiteral("Go"));
    pane->KeyField()->setFocus();
    // With the whole identifier selected, typing replaces "start" instead of adding to it.
    pane->KeyField()->selectAll();
    QTest::keyClicks(pane->KeyField(), "begin");
    QTest::keyClick(pane->KeyField(), Qt::Key_Return);
    QCOMPARE(CellText(w.window->stringsTable, 0, 0), QStringLiteral("begin"));
    QVERIFY(w.window->modified);

    // A move to another row has to refill every field of the pane, whichever column becomes
    // current.
    w.window->stringsTable->setCurrentIndex(w.window->stringsTable->model()->index(1, 2));
    QCOMPARE(pane->KeyField()->text(), QStringLiteral("options"));
    QCOMPARE(pane->CommentField()->Text(), QStringLiteral("Две\nстроки"));

    // No string: nothing to edit.
    w.window->SelectGroup(nullptr);
    QVERIFY(!pane->isEnabled());
    QVERIFY(pane->KeyField()->text().isEmpty());
}

void TestEditorPane::duplicateIdentifierFromPaneIsRefusedOnce()
{
    // "hello" belongs to another group, so the refusal shows that identifiers are compared across
    // the whole project and not within the shown group alone.
    SWindow w;
    QLineEdit* key = w.Pane()->KeyField();
    key->setFocus();
    key->selectAll();
    QTest::keyClicks(key, "hello");   // the string of "Диалоги"
    w.prompt.AnswerButton(CPrompt::Ok);
    QTest::keyClick(key, Qt::Key_Return);
    w.window->stringsTable->setFocus();   // leaving the field hands nothing in again
    // Enter hands in "hello" and is refused once. The field then shows the stored "start" again,
    // so losing focus finds nothing changed; a field still holding "hello" would raise a second
    // message.
    QCOMPARE(w.prompt.Count("critical"), 1);
    QCOMPARE(w.prompt.calls.first().text, QStringLiteral("ID строки дублируется!"));
    QCOMPARE(key->text(), QStringLiteral("start"));
    QCOMPARE(FindString("start")->key, QStringLiteral("start"));
}

void TestEditorPane::paneHasOneUndo_data()
{
    QTest::addColumn<int>("column");   // 0: the identifier line
    QTest::newRow("identifier") << 0;
    QTest::newRow("comment") << 1;
    QTest::newRow("text") << enColumn;
}

// Ctrl+Z in a field takes back typing not handed in, and nothing is recorded
// when the field is left; with nothing typed it undoes the project's last
// change, which the field then shows.
void TestEditorPane::paneHasOneUndo()
{
    QFETCH(int, column);
    SWindow w;
    CEditorPane* pane = w.Pane();
    // The line edit and the text edits are different pointer types, so the first branch is cast to
    // QWidget* to give the conditional operator one common type.
    QWidget* field = column == 0 ? static_cast<QWidget*>(pane->KeyField())
                     : column == 1 ? pane->CommentField()
                                   : pane->TextField(1);
    auto shown = [&] {
        return column == 0 ? pane->KeyField()->text() : qobject_cast<CTextEdit*>(field)->Text();
    };
    const QString stored = CellText(w.window->stringsTable, 0, column);
    // This puts one real change on the project's stack. The count of 1 is the baseline that later
    // shows whether typing or leaving the field recorded anything more.
    QVERIFY(EditCell(w.window->stringsTable, 0, column, "edited"));
    QUndoStack* stack = w.window->editor->Stack();
    QCOMPARE(stack->count(), 1);
    field->setFocus();
    QTest::keyClicks(field, "typed");
    // The first Ctrl+Z belongs to the field: it removes the whole of "typed" and leaves the
    // project's change "edited" in place.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shown(), QStringLiteral("edited"));
    w.window->stringsTable->setFocus();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(CellText(w.window->stringsTable, 0, column), QStringLiteral("edited"));

    field->setFocus();
    // Now the field holds nothing of its own to undo, so the same key reaches the project's stack.
    // Undoing its one change also makes the project unmodified again.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(CellText(w.window->stringsTable, 0, column), stored);
    QCOMPARE(shown(), stored);
    QVERIFY(!w.window->modified);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(CellText(w.window->stringsTable, 0, column), QStringLiteral("edited"));
    QCOMPARE(shown(), QStringLiteral("edited"));
    // QUndoStack::count() includes undone commands, so 1 after undo and redo means that the
    // existing command was run again and no new one was pushed.
    QCOMPARE(stack->count(), 1);
}

void TestEditorPane::ctrlDownMovesToNextString_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("table") << "table";
    QTest::newRow("cell editor") << "cell";
    QTest::newRow("pane") << "pane";
}

// What was typed goes to the string it was typed for, then the next one is current.
void TestEditorPane::ctrlDownMovesToNextString()
{
    QFETCH(QString, from);
    SWindow w;
    QTableView* table = w.window->stringsTable;
    QWidget* field = table;
    // Starting in the English column lets the test see that the move changes the row and keeps the
    // column.
    table->setCurrentIndex(table->model()->index(0, enColumn));
    if (from == "cell") {
        field = OpenCellEditor(table, 0, enColumn);
    } else if (from == "pane") {
        field = w.Pane()->TextField(1);
        field->setFocus();
    }
    if (from != "table") {
        w.Pane()->TextField(1)->selectAll();
        QTest::keyClicks(field, "typed");
    }
    QTest::keyClick(field, Qt::Key_Down, Qt::ControlModifier);

    QCOMPARE(table->currentIndex().row(), 1);
    QCOMPARE(table->currentIndex().column(), enColumn);
    QCOMPARE(w.Pane()->KeyField()->text(), QStringLiteral("options"));
    // From the table nothing was typed, so "Start" stays and the project is unmodified: moving
    // alone must not count as a change.
    QCOMPARE(FindString("start")->texts.value("en"), QString(from == "table" ? "Start" : "typed"));
    QCOMPARE(w.window->modified, from != "table");
    // The key goes to whichever widget has focus now, because field may point to a cell editor
    // that the first move closed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(table->currentIndex().row(), 0);
}

// Each number in marks is the position of an arrow or dot within shown. In "  a b " the outer
// spaces become dots at 0, 1 and 5, while the inner one at 3 stays a plain space. The U+2028 after
// a break arrow starts the new line and gets no mark itself.
void TestEditorPane::invisiblesAreMarked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVector<int>>("marks");
    QTest::newRow("plain") << "a b" << "a b" << QVector<int>{};
    QTest::newRow("line break") << "a\nb" << "a↵\u2028b" << QVector<int>{1};
    QTest::newRow("CR LF is one break") << "a\r\nb" << "a↵\u2028b" << QVector<int>{1};
    QTest::newRow("tab") << "a\tb" << "a→b" << QVector<int>{1};
    QTest::newRow("spaces at both ends") << "  a b " << "··a b·" << QVector<int>{0, 1, 5};
    QTest::newRow("space before a break") << "a \nb" << "a·↵\u2028b" << QVector<int>{1, 2};
    QTest::newRow("only spaces") << "  " << "··" << QVector<int>{0, 1};
}

void TestEditorPane::invisiblesAreMarked()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QVector<int>, marks);
    const SMarkedText marked = MarkInvisibles(text);
    QCOMPARE(marked.text, shown);
    QCOMPARE(marked.marks, marks);
}


// The measure under each text follows the typing and the limit's undo.
void TestEditorPane::measuresTextsAgainstTheirLimit()
{
    SWindow w;
    CEditorPane* pane = w.Pane();
    const QModelIndex row = w.window->stringsTable->model()->index(0, 0);
    SElement* element = ElementOf(row.data(Qt::UserRole));
    SGroup* group = GroupOf(row.data(CStringTableModel::GroupRole));
    QVERIFY(pane->FitLabel(1)->isHidden());
    SLengthLimit limit;
    limit.characters = 6;
    // The limit is set through the editor so that it becomes an undoable change, which the end of
    // the test relies on.
    w.window->editor->SetLengthLimits({{group, element}}, limit);
    QVERIFY(!pane->FitLabel(0)->isHidden());
    // "Начать" has six characters, exactly the limit.
    QCOMPARE(pane->FitLabel(0)->text(), QStringLiteral("6 / 6"));
    pane->TextField(1)->setFocus();
    pane->TextField(1)->selectAll();
    // The label has to follow each key, before anything is handed in. "Weiter" gives 6 / 6 and no
    // colour, because reaching the limit is still allowed; one more character gives 7 / 6 and a
    // coloured label.
    QTest::keyClicks(pane->TextField(1), "Weiter");
    QCOMPARE(pane->FitLabel(1)->text(), QStringLiteral("6 / 6"));
    QVERIFY(pane->FitLabel(1)->styleSheet().isEmpty());
    QTest::keyClicks(pane->TextField(1), "!");
    QCOMPARE(pane->FitLabel(1)->text(), QStringLiteral("7 / 6"));
    QVERIFY(pane->FitLabel(1)->styleSheet().contains(QStringLiteral("color")));
    // Enter turns the typing into a second change after the limit. The first Undo therefore takes
    // back the text and the second takes back the limit, which hides the label again.
    QTest::keyClick(pane->TextField(1), Qt::Key_Return);
    w.window->editor->Undo();
    w.window->editor->Undo();
    QVERIFY(pane->FitLabel(1)->isHidden());
}


// QTEST_MAIN creates the QApplication that widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEditorPane)
#include "tst_editorpane.moc"
