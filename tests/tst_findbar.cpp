// Finding strings in the window: the find bar (Ctrl+F, typing, patterns,
// fields, scope, the untranslated filter, Escape), editing what it found, the
// jumps to strings without a translation and the progress in the status bar.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "FindBar.h"
#include "GroupWalk.h"
#include "ItemData.h"
#include "MainWindow.h"
#include "PluralRules.h"
#include "ProjectEditor.h"
#include "ScriptedPrompt.h"
#include "StringTableModel.h"
#include "TestFiles.h"
#include "TranslationStatus.h"
#include "Tints.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

// findChild looks through all descendants of the bar and gives null when none has both this object
// name and this type. The callers use the result straight away, so the names passed here must
// match the ones the bar sets.
template <typename T>
T* Part(MainWindow& window, const char* name)
{
    return window.findBar->findChild<T*>(QString::fromLatin1(name));
}

// Puts the text into the bar (QTest types only ASCII) and waits no pause.
void Search(MainWindow& window, const QString& text)
{
    Part<QLineEdit>(window, "findText")->setText(text);
    // The bar searches only after a pause in typing, as ctrlFTypingAndEscape shows. Without the
    // flush the caller would still read the rows of the previous query.
    window.findBar->Flush();
}

// Chooses an item by its visible text, so the data rows can spell out what a user would see in the
// box.
void Choose(MainWindow& window, const char* box, const QString& item)
{
    QComboBox* combo = Part<QComboBox>(window, box);
    const int index = combo->findText(item);
    // The macro returns from this helper only. A missing item marks the test as failed, but the
    // calling test runs on with the box left as it was.
    QVERIFY2(index >= 0, qPrintable(item));
    combo->setCurrentIndex(index);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand to make this count as one.
    emit combo->activated(index);
}

// Column 0 holds the identifiers. Tests compare the whole list, so a missing, an extra and a
// misplaced row all fail.
QStringList Keys(MainWindow& window)
{
    return ColumnTexts(window.stringsTable, 0);
}

} // namespace

// The expected values rest on SmallProject: title in Игра, start and options in its subgroup Меню,
// resume in Пауза under Меню, hello in Диалоги. Only resume lacks its English text. A change to
// that project changes the counts, the key lists and the jump targets below.
class TestFindBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ctrlFTypingAndEscape();
    void query_data();
    void query();
    void invalidPatternLeavesTheTable();
    void editingWhatWasFound();
    void groupDeletedWhileItsStringsAreListed();
    void openWhileAQueryIsActive();
    void jumpsToUntranslatedStrings();
    void jumpFromWhatWasFoundToTheChosenGroup();
    void jumpSelectsOnlyItsCell();
    void statusBarFollowsEdits();
    void statusBarFollowsGroupDeleteAndUndo();
    void statusBarFollowsPluralForms();
    void emptyTextsAreTinted();

private:
    // Made anew by init() before each test function and each data row, so no test sees the edits
    // of another.
    CScriptedPrompt* prompt = nullptr;
    CWorkDir* dir = nullptr;
    MainWindow* window = nullptr;
};

void TestFindBar::init()
{
    prompt = new CScriptedPrompt;
    dir = new CWorkDir;
    // The project has to be on disk before the window is made: the tests find its strings in the
    // window without opening a file.
    dir->WriteStartProject(SmallProject());
    window = new MainWindow;
    window->activateWindow();
    // Tests read QApplication::focusWidget(), which is null as long as no window of the
    // application has the focus.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestFindBar::cleanup()
{
    // The reverse of the order in init(): the window goes first, while the directory and the
    // prompt still exist.
    delete window;
    delete dir;
    delete prompt;
}

void TestFindBar::ctrlFTypingAndEscape()
{
    // Диалоги holds only hello, which does not match "STA", so the rows before and after the
    // search cannot be confused.
    window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Диалоги"));
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* edit = Part<QLineEdit>(*window, "findText");
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, "STA");
    QCOMPARE(Keys(*window), QStringList{"hello"}); // nothing yet: the search waits for a pause
    // Keeps the event loop running until the delayed search has happened. Upper-case "STA" finds
    // start, as the search ignores case.
    QTRY_COMPARE(Keys(*window), QStringList{"start"});
    // The group path is read first.
    const int groupColumn = window->stringsModel->columnCount() - 1;
    // The group column is the model's last one and the header merely shows it first. Column 0
    // therefore stays the identifier and column 3 the English text while a query is active.
    QCOMPARE(window->stringsTable->horizontalHeader()->logicalIndex(0), groupColumn);
    QCOMPARE(CellText(window->stringsTable, 0, groupColumn), "Игра / Меню");
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(Keys(*window), QStringList{"hello"});
    // Back to four columns: the group column exists only while the bar lists what it found.
    QCOMPARE(window->stringsModel->columnCount(), 4);
}

void TestFindBar::query_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("untranslated");
    QTest::addColumn<QStringList>("keys");
    const QString all = "во всём проекте";
    const QString chosen = "в выбранной группе";
    const QString none = "все строки";
    // hello matches through its text «Привет». It comes after resume because the walk finishes
    // Меню with its subgroup Пауза before it reaches Диалоги.
    QTest::newRow("any text, case-insensitive, in walk order")
        << "ПР" << false << "Всё" << all << none << QStringList{"resume", "hello"};
    QTest::newRow("identifier only") << "t" << false << "ID" << all << none << QStringList{"title", "start", "options"};
    QTest::newRow("comment only") << "строки" << false << "Комментарий" << all << none << QStringList{"options"};
    QTest::newRow("one language") << "game" << false << "en" << all << none << QStringList{"title"};
    // The row depends on pattern mode: taken literally, this text occurs in no identifier.
    QTest::newRow("regular expression") << "^(start|hello)$" << true << "ID" << all << none
                                        << QStringList{"start", "hello"};
    // With no text to look for, the filter alone makes the query. resume is found from Меню
    // because it lies in the subgroup Пауза.
    QTest::newRow("the chosen group and its subgroups")
        << "" << false << "Всё" << chosen << "без перевода на en" << QStringList{"resume"};
    QTest::newRow("untranslated with a query") << "про" << false << "Всё" << all << "без перевода на en"
                                               << QStringList{"resume"};
    // "x*" matches zero characters, so it matches every string, also those without an x.
    QTest::newRow("a pattern matching the empty string lists everything")
        << "x*" << true << "Всё" << all << none << QStringList{"title", "start", "options", "resume", "hello"};
}

void TestFindBar::query()
{
    QFETCH(QString, text);
    QFETCH(bool, pattern);
    QFETCH(QString, field);
    QFETCH(QString, scope);
    QFETCH(QString, untranslated);
    QFETCH(QStringList, keys);
    // Only the row with the scope «в выбранной группе» depends on this choice; the others search
    // the whole project.
    window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Меню"));
    Part<QCheckBox>(*window, "findPattern")->setChecked(pattern);
    Choose(*window, "findField", field);
    Choose(*window, "findScope", scope);
    Choose(*window, "findUntranslated", untranslated);
    // The text comes last, and its flush runs the search with every option already set.
    Search(*window, text);
    QCOMPARE(Keys(*window), keys);
    // The expected number is taken from the key list, so a row states it only once: five keys give
    // «найдено: 5».
    QCOMPARE(Part<QLabel>(*window, "findStatus")->text(), QStringLiteral("найдено: %1").arg(keys.size()));
}

void TestFindBar::invalidPatternLeavesTheTable()
{
    Part<QCheckBox>(*window, "findPattern")->setChecked(true);
    Search(*window, "sta");
    // A valid pattern first, so that there is a result the invalid one could wrongly clear.
    QCOMPARE(Keys(*window), QStringList{"start"});
    // The parenthesis, the fourth character, is never closed, and the message has to point at
    // position 4.
    Search(*window, "sta(");
    QCOMPARE(Keys(*window), QStringList{"start"});
    const QLabel* status = Part<QLabel>(*window, "findStatus");
    QVERIFY2(status->text().contains("позиция 4"), qPrintable(status->text()));
    QCOMPARE(status->styleSheet(), TintedTextStyle(ETint::Error));
}

// Edits in what was found are edits in a group view; an edited string that
// no longer matches stays in its row until the query changes.
void TestFindBar::editingWhatWasFound()
{
    Search(*window, "start");
    QCOMPARE(Keys(*window), QStringList{"start"});
    // The answer must be scripted before the edit, because the question comes up while EditCell
    // runs.
    prompt->AnswerButton(CPrompt::Ok);
    // hello is the identifier of another string, so the edit must be refused although that string
    // is not among the rows shown.
    QVERIFY(!EditCell(window->stringsTable, 0, 0, "hello"));
    QCOMPARE(prompt->calls.last().text, "ID строки дублируется!");
    QVERIFY(EditCell(window->stringsTable, 0, 3, "Begin"));
    QCOMPARE(FindString("start")->texts.value("en"), "Begin");
    QVERIFY(window->modified);
    QCOMPARE(Keys(*window), QStringList{"start"});
    // The string is still found through its identifier start, although its English text is now
    // "Begin".
    Search(*window, "start");
    QCOMPARE(Keys(*window), QStringList{"start"});
    // Only the new text matches this query, so the search must read the edited value and not one
    // remembered from before.
    Search(*window, "begin");
    QCOMPARE(Keys(*window), QStringList{"start"});
}

// Within the chosen group, the search follows the group chosen for the
// context menu; deleting that group leaves no row on its strings.
void TestFindBar::groupDeletedWhileItsStringsAreListed()
{
    // An item inside a collapsed branch has no visible rectangle, and the menu below is opened at
    // the centre of one.
    window->groupsTree->expandAll();
    window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Игра"));
    Choose(*window, "findScope", "в выбранной группе");
    Search(*window, "и");
    // start is the one string of the five without an «и».
    QCOMPARE(Keys(*window), (QStringList{"title", "options", "resume", "hello"}));
    QStringList shown;
    // Both answers are set up before the menu opens, as the results are checked as soon as
    // ShowGroupsMenu returns.
    AnswerPopup("Удалить группу", &shown);
    prompt->AnswerButton(CPrompt::Yes);
    window->ShowGroupsMenu(window->groupsTree->visualItemRect(FindGroupItem(window->groupsTree, "Меню")).center());
    QCOMPARE(window->currentGroup->name, "Игра");
    // options goes with Меню and resume with its subgroup Пауза, which leaves two of the four
    // rows.
    QCOMPARE(Keys(*window), (QStringList{"title", "hello"}));
    // hello moved from row 3 to row 1; its text shows that the row reads the right string and not
    // just that the number of rows fits.
    QCOMPARE(CellText(window->stringsTable, 1, 2), "Привет");
}

void TestFindBar::openWhileAQueryIsActive()
{
    Search(*window, "о");
    const QString other = dir->Path("other.zes");
    WriteFileBytes(other, "<project><settings><languages><language name=\"fr\"/></languages></settings>"
                          "<groups><group id=\"0\" name=\"Autre\"/></groups>"
                          "<strings><s key=\"bonjour\" group=\"0\" fr=\"Bonjour\"/></strings></project>");
    prompt->AnswerFile(other);
    window->Open();
    QCOMPARE(Part<QLineEdit>(*window, "findText")->text(), QString());
    QCOMPARE(window->stringsModel->rowCount(), 0);
    // The list is rebuilt for the new project: its only language follows the three fixed fields
    // «Всё», «ID» and «Комментарий».
    QCOMPARE(Part<QComboBox>(*window, "findField")->itemText(3), "fr");
    Search(*window, "bon");
    QCOMPARE(Keys(*window), QStringList{"bonjour"});
}

namespace {

// An English text typed through the editor, as the window types it, so that
// the counts in the status bar follow.
void TypeEnglish(MainWindow& window, const QString& key, const QString& text)
{
    SElement* element = FindString(key);
    SGroup* group = nullptr;
    // The editor wants the group along with the string, so the tree is searched for the group
    // whose list contains it.
    WalkGroupsPreOrder(CDataStorage::GetInstance()->rootGroup, [&](SGroup* inside) {
        if (inside->elements.contains(element))
            group = inside;
    });
    window.editor->EditCell(group, element, EStringField::Text, "en", text);
}

} // namespace

void TestFindBar::jumpsToUntranslatedStrings()
{
    // Now title and resume both lack English, and title comes first in walk order.
    TypeEnglish(*window, "title", "");
    QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(window->currentGroup->name, "Игра");
    QCOMPARE(window->stringsTable->currentIndex().column(), 3);
    QCOMPARE(CellText(window->stringsTable, window->stringsTable->currentIndex().row(), 0), "title");
    QVERIFY(window->stringsTable->isAncestorOf(QApplication::focusWidget())); // the cell editor
    // Escape leaves the text empty, so title still counts as untranslated. The next jump must go
    // on from it and not return to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(window->currentGroup->name, "Пауза");
    QCOMPARE(CellText(window->stringsTable, window->stringsTable->currentIndex().row(), 0), "resume");
    QTest::keyClicks(QApplication::focusWidget(), "Resume");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The delegate commits on the next turn of the event loop.
    QTRY_COMPARE(FindString("resume")->texts.value("en"), "Resume");
    // resume is translated by now, so title is the only target left for the backward jump.
    QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window->currentGroup->name, "Игра");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    TypeEnglish(*window, "title", "Game");
    QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(window->statusBar()->currentMessage(), "Строк без перевода нет");
}

// A jump to a string the find bar did not find shows the string's group, even
// when that group is the one chosen in the tree.
void TestFindBar::jumpFromWhatWasFoundToTheChosenGroup()
{
    window->groupsTree->expandAll();
    // Пауза is current already when the jump chooses it, so the tree reports no change of its
    // current item. The table has to be brought back from the search results all the same.
    window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Пауза"));
    Search(*window, "start");
    QCOMPARE(Keys(*window), QStringList{"start"});
    QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
    // resume is not among the rows found for "start", so the jump gives up the query.
    QCOMPARE(Part<QLineEdit>(*window, "findText")->text(), QString());
    QCOMPARE(Keys(*window), QStringList{"resume"});
    QCOMPARE(window->stringsTable->currentIndex().row(), 0);
    QCOMPARE(window->stringsTable->currentIndex().column(), 3);
}

// Ctrl is still held when the jump lands: the cells visited before must not
// stay selected, or Delete and Ctrl+C act on strings no longer in sight.
void TestFindBar::jumpSelectsOnlyItsCell()
{
    // Written straight into the store, past the editor: this test reads neither the counts nor the
    // undo stack. Afterwards start and options, both in Меню, are the only strings without
    // English.
    FindString("start")->texts["en"].clear();
    FindString("options")->texts["en"].clear();
    FindString("resume")->texts["en"] = "Resume";
    window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Меню"));
    QTableView* table = window->stringsTable;
    // Both jumps land in the same table, so the cell of the first one could stay selected when the
    // second arrives.
    for (const char* key : {"start", "options"}) {
        QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(CellText(table, table->currentIndex().row(), 0), key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QCOMPARE(table->selectionModel()->selectedIndexes(), QModelIndexList{table->currentIndex()});
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), "\n"); // the one empty cell
    // Declined, since only the wording matters: it must name options alone, not start as well.
    prompt->AnswerButton(CPrompt::No);
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(prompt->calls.last().text, "Удалить строку «options» из группы «Игра / Меню»?");
}

void TestFindBar::statusBarFollowsEdits()
{
    // Four of five strings have English, hence 80 %.
    QCOMPARE(window->translationStatus->text(), "ru 5 / 5 · 100 %   en 4 / 5 · 80 %");
    window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Пауза"));
    QVERIFY(EditCell(window->stringsTable, 0, 3, "Resume"));
    QCOMPARE(window->translationStatus->text(), "ru 5 / 5 · 100 %   en 5 / 5 · 100 %");
    // A string without an identifier is never written, so it counts nowhere.
    QVERIFY(EditCell(window->stringsTable, 0, 0, ""));
    // Clearing the identifier of resume takes it out of both numbers, so each language goes from 5
    // / 5 to 4 / 4.
    QCOMPARE(window->translationStatus->text(), "ru 4 / 4 · 100 %   en 4 / 4 · 100 %");
}

// The strings of a group leave the counts at once with a delete and come
// back with its undo.
void TestFindBar::statusBarFollowsGroupDeleteAndUndo()
{
    const QString before = "ru 5 / 5 · 100 %   en 4 / 5 · 80 %";
    QCOMPARE(window->translationStatus->text(), before);
    // Read from the tree item before the delete, which takes the item away.
    SGroup* pause = GroupOf(FindGroupItem(window->groupsTree, "Пауза")->data(0, Qt::UserRole));
    window->editor->DeleteGroup(pause);
    // The deleted group held only resume. Russian loses a translated string and goes to 4 / 4;
    // English loses one it never had translated, so 4 / 5 becomes 4 / 4.
    QCOMPARE(window->translationStatus->text(), "ru 4 / 4 · 100 %   en 4 / 4 · 100 %");
    window->Undo();
    QCOMPARE(window->translationStatus->text(), before);
    window->Redo();
    QCOMPARE(window->translationStatus->text(), "ru 4 / 4 · 100 %   en 4 / 4 · 100 %");
}

// A plural string lacks its forms until they are written: the kept counts
// follow, and agree with a count from scratch after every step.
void TestFindBar::statusBarFollowsPluralForms()
{
    // Counts the whole store with a separate progress object and joins the languages with the
    // three spaces the status bar uses, so the two texts can be compared directly.
    auto counted = [] {
        CTranslationProgress full;
        full.Recount(*CDataStorage::GetInstance());
        QStringList parts;
        for (const SLanguageProgress& language : full.Languages())
            parts << language.Text();
        return parts.join("   ");
    };
    const QString before = window->translationStatus->text();
    SElement* title = FindString("title");
    SGroup* game = GroupOf(FindGroupItem(window->groupsTree, "Игра")->data(0, Qt::UserRole));
    window->editor->SetPlural(game, title, true, "%d");
    // Makes sure that the step changed the counts at all; otherwise the comparison with counted()
    // would prove little.
    QVERIFY(window->translationStatus->text() != before);
    QCOMPARE(window->translationStatus->text(), counted());
    for (EPluralCategory category : PluralCategoriesOf("en"))
        window->editor->EditForm(game, title, "en", category, "Games");
    QCOMPARE(window->translationStatus->text(), counted());
    window->editor->EditCell(game, title, EStringField::Text, "en", "");
    QCOMPARE(window->translationStatus->text(), counted());
    // Every undo has to take back exactly what its edit added to the counts, so they are compared
    // after each step and not just at the end.
    while (window->editor->Stack()->canUndo()) {
        window->Undo();
        QCOMPARE(window->translationStatus->text(), counted());
    }
    QCOMPARE(window->translationStatus->text(), before);
}

void TestFindBar::emptyTextsAreTinted()
{
    window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Пауза"));
    // resume has no English text, column 3, but has a Russian one, column 2. Column 1 holds no
    // translation, so it must stay untinted.
    QVERIFY(window->stringsModel->index(0, 3).data(Qt::BackgroundRole).isValid());
    QVERIFY(!window->stringsModel->index(0, 2).data(Qt::BackgroundRole).isValid());
    QVERIFY(!window->stringsModel->index(0, 1).data(Qt::BackgroundRole).isValid());
}

// The test drives real widgets and therefore needs a QApplication. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
