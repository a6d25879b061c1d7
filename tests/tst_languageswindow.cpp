// The languages dialog and the command that opens it: adding, refusing and
// removing codes, and the table columns rebuilt afterwards.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "DialogDriver.h"
#include "LanguageCode.h"
#include "LanguagesWindow.h"
#include "MainWindow.h"
#include "ProjectEditor.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QTableView>
#include <QTest>
#include <QUndoStack>
#include <QTreeWidget>

namespace {

// Checks how the languages dialog changes the project's language list and how the main window's
// table follows. A test writes the start project, builds the window, queues answers for the
// prompts the dialog will raise, and lets RunDialog open it through the window's command. The
// function given to RunDialog clicks while the command is blocked; storage, headers and modified
// flag are checked after it returns, when the columns have been rebuilt. Languages are only listed
// or unlisted this way: the texts belong to the strings and stay.
const QString removeQuestion = QStringLiteral(
    "Вы точно хотите удалить язык из списка? Это не повлияет на перевод, все переведённые строки "
    "останутся в проекте!");

// The start project: languages "en", "ru"; the group "Menu" holds three strings.
void StartWithProject(CWorkDir& dir)
{
    // Must come before the window is built, since the tests find the project's groups and
    // languages there straight away.
    dir.WriteStartProject(ReadFileBytes(TestData(QStringLiteral("dialogs/project.zes"))));
}

void ShowMenuGroup(MainWindow& window)
{
    // Fills the table with "start", "options" and "pause", in that order; the expected column
    // texts rely on it.
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Menu")));
    QCOMPARE(window.stringsTable->model()->rowCount(), 3);
}

// Runs the languages command with `act` driving the dialog.
void RunDialog(MainWindow& window, std::function<void(LanguagesWindow*)> act)
{
    // Registered first, because the command below blocks until the dialog is closed. None of the
    // functions passed in closes the dialog, so that is left to the driver.
    CWhenModal<LanguagesWindow> driver(std::move(act));
    window.ShowLanguagesWindow();
    // Guards the checks made inside `act`: had the dialog not opened, none of them would have run.
    // A failure here ends this helper only, and the calling test goes on.
    QVERIFY(driver.ran);
}

} // namespace

// A slot with the suffix "_data" supplies the rows for the test of the same name. Each test has
// its own prompt, directory and window, and one that changes the language list directly does so
// after building the window.
class TestLanguagesWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensWithEveryCodeSelected();
    void closingWithoutChangeRebuildsTable();
    void addedCodeGetsColumn_data();
    void addedCodeGetsColumn();
    void refusedCodeChangesNothing_data();
    void refusedCodeChangesNothing();
    void removeRightAfterOpeningTakesTopEntry_data();
    void removeRightAfterOpeningTakesTopEntry();
    void removingDuplicateTakesFirstCode();
    void removeWithoutSelectionAsksNothing_data();
    void removeWithoutSelectionAsksNothing();
    void removedCodeKeepsItsTexts();
    void dragChangesTheOrder_data();
    void dragChangesTheOrder();
};

void TestLanguagesWindow::opensWithEveryCodeSelected()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    // A failed check inside this function leaves only the function; the test still carries on with
    // the lines after RunDialog.
    RunDialog(window, [](LanguagesWindow* dialog) {
        QVERIFY(dialog->isModal());
        QVERIFY(dialog->windowTitle().isEmpty());
        QCOMPARE(EntryTexts(dialog->languageList), (QStringList{"en", "ru"}));
        QCOMPARE(EntriesSelected(dialog->languageList), (QList<bool>{true, true}));
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
        // Sorts the buttons by text: whatever is not "+" lands in `remove`, so the check below
        // also has to confirm that its text is "-".
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            (button->text() == "+" ? add : remove) = button;
        QVERIFY(add && remove && remove->text() == "-");
        // The list on the left, the buttons to its right, "+" above "-", all at the top.
        const QRect list = dialog->languageList->geometry();
        QVERIFY(list.right() < add->geometry().left());
        QVERIFY(add->geometry().bottom() < remove->geometry().top());
        QCOMPARE(add->geometry().top(), list.top());
    });
    QVERIFY(prompt.calls.isEmpty());
}

// Even a visit that changes nothing makes the command rebuild the columns, and that rebuild must
// not count as an edit.
void TestLanguagesWindow::closingWithoutChangeRebuildsTable()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ShowMenuGroup(window);
    // Stale state the command must not keep: a text changed behind the table
    // and a column entry of no language.
    FindString("start")->texts["en"] = "Go";
    window.languageByColumn.insert(7, "xx");
    RunDialog(window, [](LanguagesWindow*) {});
    // The map is rebuilt from scratch: the entry at 7 is gone, and the languages sit at 2 and 3,
    // after the key and the comment.
    QCOMPARE(window.languageByColumn, (QMap<int, QString>{{2, "en"}, {3, "ru"}}));
    QCOMPARE(Headers(window.stringsTable), (QStringList{"key", "comment", "en", "ru"}));
    // "Go" replaces "Start" in the table, so the cells were read again from the storage and not
    // just the headers.
    QCOMPARE(ColumnTexts(window.stringsTable, 2), (QStringList{"Go", "Options", "Press\na key"}));
    QVERIFY(!window.modified);
    QVERIFY(prompt.calls.isEmpty());
}

void TestLanguagesWindow::addedCodeGetsColumn_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("texts"); // of the new column in the group "Menu"

    // "start" holds no "de" text yet; showing the column gives it an empty one.
    QTest::newRow("new code") << "de" << QStringList{"key", "comment", "en", "ru", "de"}
                              << QStringList{"", "", ""};
}

void TestLanguagesWindow::addedCodeGetsColumn()
{
    QFETCH(QString, code);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, texts);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ShowMenuGroup(window);
    // The code is queued before the dialog opens, since the click on "+" asks for it at once.
    prompt.AnswerText(code);
    LanguagesWindow* shown = nullptr;
    RunDialog(window, [&](LanguagesWindow* dialog) {
        // Remembered only to check later that the question had the dialog as its parent; the test
        // does not use the dialog through it once the command has returned.
        shown = dialog;
        ClickButton(dialog, "+");
        QCOMPARE(EntryTexts(dialog->languageList), (QStringList{"en", "ru", code}));
        // The new entry joins at the end and is not selected, while the earlier selection stays.
        QCOMPARE(EntriesSelected(dialog->languageList), (QList<bool>{true, true, false}));
    });
    QCOMPARE(prompt.calls.size(), 1);
    const SPromptCall& call = prompt.calls[0];
    QCOMPARE(call.kind, QStringLiteral("text"));
    QCOMPARE(call.parent, shown);
    QCOMPARE(call.title, QStringLiteral("Добавить язык"));
    QCOMPARE(call.text, QStringLiteral("Язык:"));
    QCOMPARE(call.initial, QString());

    QCOMPARE(CDataStorage::GetInstance()->languages, (QStringList{"en", "ru", code}));
    QCOMPARE(Headers(window.stringsTable), headers);
    // A language's column is its place in the list plus 2, so the third code gets column 4.
    QCOMPARE(window.languageByColumn, (QMap<int, QString>{{2, "en"}, {3, "ru"}, {4, code}}));
    QCOMPARE(ColumnTexts(window.stringsTable, 4), texts);
    QVERIFY(window.modified);
}

void TestLanguagesWindow::refusedCodeChangesNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("reason"); // of the "Error!" box; "" for silence

    const QString rule = LanguageCodeRule();
    // An empty or cancelled answer is dropped without a message. The cancelled row uses "de", a
    // code the previous test accepts, so only the cancelling can be the reason.
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("cancelled") << "de" << false << "";
    QTest::newRow("blank") << " " << true << rule;
    QTest::newRow("inner blank") << "en US" << true << rule;
    QTest::newRow("key") << "key" << true << rule;
    QTest::newRow("comment") << "comment" << true << rule;
    QTest::newRow("group") << "group" << true << rule;
    QTest::newRow("leading digit") << "1en" << true << rule;
    QTest::newRow("colon") << "a:b" << true << rule;
    // Both ends of the list are tried, so a check that looks at one entry alone would not pass.
    QTest::newRow("already listed, first") << "en" << true << "уже есть в списке";
    QTest::newRow("already listed, last") << "ru" << true << "уже есть в списке";
    // The code is judged as typed. Trimmed it would be "ru" and the message would say it is
    // already listed, but the row expects the rule for codes.
    QTest::newRow("ends in a space the import trims") << "ru\u1680" << true << rule;
}

void TestLanguagesWindow::refusedCodeChangesNothing()
{
    QFETCH(QString, code);
    QFETCH(bool, confirmed);
    QFETCH(QString, reason);
    const bool refused = !reason.isEmpty();
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    prompt.AnswerText(code, confirmed);
    LanguagesWindow* shown = nullptr;
    RunDialog(window, [&](LanguagesWindow* dialog) {
        shown = dialog;
        ClickButton(dialog, "+");
        QCOMPARE(EntryTexts(dialog->languageList), (QStringList{"en", "ru"}));
    });
    QCOMPARE(CDataStorage::GetInstance()->languages, (QStringList{"en", "ru"}));
    QCOMPARE(Headers(window.stringsTable), (QStringList{"key", "comment", "en", "ru"}));
    // The question for the code comes first; a refusal adds one error box, a silent case nothing.
    QCOMPARE(prompt.calls.size(), refused ? 2 : 1);
    QVERIFY(!window.modified);
    if (!refused)
        return;
    const SPromptCall& box = prompt.calls[1];
    QCOMPARE(box.kind, QStringLiteral("critical"));
    QCOMPARE(box.parent, shown);
    QCOMPARE(box.title, QStringLiteral("Error!"));
    QCOMPARE(box.buttons, int(CPrompt::Ok));
    // The box quotes the code exactly as entered, blanks included, and gives the reason next to
    // it.
    QVERIFY2(box.text.contains("«" + code + "»"), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
}

void TestLanguagesWindow::removeRightAfterOpeningTakesTopEntry_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("yes") << int(CPrompt::Yes) << QStringList{"ru"};
    QTest::newRow("no") << int(CPrompt::No) << QStringList{"en", "ru"};
    // No button at all stands for closing the question, which has to count as "no".
    QTest::newRow("closed") << int(CPrompt::NoButton) << QStringList{"en", "ru"};
}

// The dialog opens with every code selected, yet "-" takes just one: from "en" and "ru" only "en"
// goes, and only after "yes".
void TestLanguagesWindow::removeRightAfterOpeningTakesTopEntry()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    prompt.AnswerButton(CPrompt::Button(answer));
    LanguagesWindow* shown = nullptr;
    RunDialog(window, [&](LanguagesWindow* dialog) {
        shown = dialog;
        ClickButton(dialog, "-");
        QCOMPARE(EntryTexts(dialog->languageList), left);
    });
    QCOMPARE(prompt.calls.size(), 1);
    const SPromptCall& question = prompt.calls[0];
    QCOMPARE(question.kind, QStringLiteral("question"));
    QCOMPARE(question.parent, shown);
    QCOMPARE(question.title, QStringLiteral("Удалить язык"));
    QCOMPARE(question.text, removeQuestion);
    QCOMPARE(question.buttons, int(CPrompt::Yes | CPrompt::No));
    // "No" is the default, so confirming by reflex does not remove a language.
    QCOMPARE(question.defaultButton, int(CPrompt::No));
    QCOMPARE(CDataStorage::GetInstance()->languages, left);
    QCOMPARE(Headers(window.stringsTable), QStringList(QStringList{"key", "comment"} + left));
    // Only a removal that took place marks the project as modified; a declined question leaves the
    // flag alone.
    QCOMPARE(window.modified, answer == int(CPrompt::Yes));
}

void TestLanguagesWindow::removingDuplicateTakesFirstCode()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    // Written straight into the storage because the "+" button refuses a code that is already
    // listed.
    CDataStorage::GetInstance()->languages = QStringList{"en", "ru", "en"};
    prompt.AnswerButton(CPrompt::Yes);
    RunDialog(window, [](LanguagesWindow* dialog) {
        ClickEntry(dialog->languageList, 2);
        QCOMPARE(EntriesSelected(dialog->languageList), (QList<bool>{false, false, true}));
        ClickButton(dialog, "-");
        // Entry 2 was clicked, but the code is removed where it first occurs: "en", "ru", "en"
        // becomes "ru", "en". Removal by row would have left "en", "ru".
        QCOMPARE(EntryTexts(dialog->languageList), (QStringList{"ru", "en"}));
    });
    QCOMPARE(CDataStorage::GetInstance()->languages, (QStringList{"ru", "en"}));
    QCOMPARE(Headers(window.stringsTable), (QStringList{"key", "comment", "ru", "en"}));
}

void TestLanguagesWindow::removeWithoutSelectionAsksNothing_data()
{
    QTest::addColumn<QStringList>("languages");

    QTest::newRow("selection cleared") << QStringList{"en", "ru"};
    QTest::newRow("empty list") << QStringList{};
}

void TestLanguagesWindow::removeWithoutSelectionAsksNothing()
{
    QFETCH(QStringList, languages);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    // Set after the window is built and before the dialog opens, which fills its list from the
    // storage.
    CDataStorage::GetInstance()->languages = languages;
    RunDialog(window, [&](LanguagesWindow* dialog) {
        // Needed because the dialog opens with its entries selected; for the empty list it makes
        // no difference.
        dialog->languageList->clearSelection();
        ClickButton(dialog, "-");
        QCOMPARE(EntryTexts(dialog->languageList), languages);
    });
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(CDataStorage::GetInstance()->languages, languages);
}

void TestLanguagesWindow::removedCodeKeepsItsTexts()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ShowMenuGroup(window);
    prompt.AnswerButton(CPrompt::Yes);
    RunDialog(window, [](LanguagesWindow* dialog) {
        ClickEntry(dialog->languageList, 1);
        ClickButton(dialog, "-");
    });
    QCOMPARE(Headers(window.stringsTable), (QStringList{"key", "comment", "en"}));
    // The column is gone, but the string still has its Russian text in the storage, as the
    // question promises.
    QCOMPARE(FindString("start")->texts.value("ru"), QStringLiteral("Начать"));

    // Adding the same code again brings back the old texts, not empty cells.
    prompt.AnswerText("ru");
    RunDialog(window, [](LanguagesWindow* dialog) { ClickButton(dialog, "+"); });
    QCOMPARE(Headers(window.stringsTable), (QStringList{"key", "comment", "en", "ru"}));
    QCOMPARE(ColumnTexts(window.stringsTable, 3), (QStringList{"Начать", "Настройки", "Пауза"}));
}

// A drop is a move of the list's model; the reference (first) language keeps its place.
void TestLanguagesWindow::dragChangesTheOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");   // as QAbstractItemModel::moveRow counts it
    QTest::addColumn<QStringList>("order");
    // The target is the row, counted before the move, in front of which the entry goes. From "en",
    // "ru", "de", "fr", moving 3 to 1 puts "fr" before "ru", and moving 1 to 4 puts "ru" behind
    // the last one.
    QTest::newRow("last to second") << 3 << 1 << QStringList{"en", "fr", "ru", "de"};
    QTest::newRow("second to last") << 1 << 4 << QStringList{"en", "de", "fr", "ru"};
    // In this row and the next the move would displace "en" from the first place, so the order
    // from before is expected.
    QTest::newRow("onto the reference's place") << 2 << 0 << QStringList{"en", "ru", "de", "fr"};
    QTest::newRow("the reference itself") << 0 << 3 << QStringList{"en", "ru", "de", "fr"};
}

void TestLanguagesWindow::dragChangesTheOrder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ShowMenuGroup(window);
    // Two answers for the two clicks on "+" below, used in this order, which gives the starting
    // order "en", "ru", "de", "fr".
    prompt.AnswerText("de");
    prompt.AnswerText("fr");
    RunDialog(window, [](LanguagesWindow* dialog) {
        ClickButton(dialog, "+");
        ClickButton(dialog, "+");
    });
    // Counted after the two additions, so that only the step made by the move is measured.
    const int steps = window.editor->Stack()->count();
    RunDialog(window, [from, to](LanguagesWindow* dialog) {
        // The model accepts the move in every row, even where the order must not change, so the
        // return value does not tell whether it was kept.
        QVERIFY(dialog->languageList->model()->moveRow(QModelIndex(), from, QModelIndex(), to));
        // Lets pending events run before the list is compared with the storage.
        QCoreApplication::processEvents();
        QStringList shown;
        for (int i = 0; i < dialog->languageList->count(); ++i)
            shown << dialog->languageList->item(i)->text();
        // List and storage must agree in the refused cases too, so the entry has to be back in its
        // place on screen.
        QCOMPARE(shown, CDataStorage::GetInstance()->languages);
    });
    QCOMPARE(CDataStorage::GetInstance()->languages, order);
    QCOMPARE(Headers(window.stringsTable), QStringList({"key", "comment"}) + order);
    const bool moved = order != QStringList{"en", "ru", "de", "fr"};
    // A move that changes the order is exactly one undo step; one that is turned back leaves no
    // step behind.
    QCOMPARE(window.editor->Stack()->count(), steps + (moved ? 1 : 0));
    if (moved) {
        // A single undo must restore the whole order from before the move, with the added codes
        // still there.
        window.Undo();
        QCOMPARE(CDataStorage::GetInstance()->languages, (QStringList{"en", "ru", "de", "fr"}));
    }
}

// The widgets need the application object this creates before the first test runs.
QTEST_MAIN(TestLanguagesWindow)
#include "tst_languageswindow.moc"
