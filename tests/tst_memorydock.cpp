// The translation memory in the window: the panel's matches for the current
// cell, Ctrl+1 and the fill of exact matches as steps of the history, and the
// memory files of the user's settings.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "MainWindow.h"
#include "MemoryDock.h"
#include "ProjectEditor.h"
#include "ScriptedPrompt.h"
#include "StringTableModel.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

// Two strings are translated and three have an empty English text. "close_window" repeats the
// Russian text of "close", "blue_door" differs from "red_door" in one word, and "back" resembles
// no other string, so the exact match, the similar one and none at all each have a string to show
// them.
QByteArray Project()
{
    return QByteArrayLiteral(
        "<project>\n <settings>\n  <languages>\n   <language name=\"ru\"/>\n   <language name=\"en\"/>\n"
        "  </languages>\n </settings>\n <groups>\n  <group id=\"0\" name=\"Игра\"/>\n </groups>\n <strings>\n"
        "  <s key=\"close\" group=\"0\" comment=\"\" ru=\"Закрыть\" en=\"Close\"/>\n"
        "  <s key=\"red_door\" group=\"0\" comment=\"\" ru=\"Открыть красную дверь замка\" en=\"Open the red castle door\"/>\n"
        "  <s key=\"close_window\" group=\"0\" comment=\"\" ru=\"Закрыть\" en=\"\"/>\n"
        "  <s key=\"blue_door\" group=\"0\" comment=\"\" ru=\"Открыть синюю дверь замка\" en=\"\"/>\n"
        "  <s key=\"back\" group=\"0\" comment=\"\" ru=\"Назад\" en=\"\"/>\n"
        " </strings>\n</project>\n");
}

// Turns the panel's matches into lines such as "100 Закрыть → Close (strings.zes)", so that one
// comparison checks score, both texts, origin and order. The three texts go in with one call of
// arg(), which replaces them in a single pass: a "%2" inside a text is not taken for a place to
// fill.
QStringList Matches(const CMemoryDock* dock)
{
    QStringList lines;
    for (const SMemoryMatch& match : dock->Matches())
        lines << QStringLiteral("%1 %2 → %3 (%4)").arg(match.score).arg(match.source, match.target, match.origin);
    return lines;
}

// The search goes through all descendants of the window and compares the whole text, the "…" at
// its end included. Null if no action has it.
QAction* Action(MainWindow* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// init() prepares the files and the prompt but opens no window: a test calls Open() itself, after
// it has set the memory files the window should start with.
class TestMemoryDock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void matchesFollowTheCurrentCell();
    void fillExactMatchesIsOneStep();
    void memoryFilesJoinAndLeave();

private:
    void Open();
    void SelectCell(const QString& key, const QString& language);
    std::unique_ptr<CScriptedPrompt> prompt;
    std::unique_ptr<CWorkDir> dir;
    std::unique_ptr<MainWindow> window;
    // Belongs to the window, so it goes with it in cleanup(); each Open() looks it up anew.
    CMemoryDock* dock = nullptr;
};

void TestMemoryDock::initTestCase()
{
    // The memory files live in the settings of a test user, not the real one's.
    QStandardPaths::setTestModeEnabled(true);
}

void TestMemoryDock::init()
{
    // The list is static and outlives a test's window, so it is emptied both here and in
    // cleanup().
    CMemoryDock::SetFiles({});
    prompt = std::make_unique<CScriptedPrompt>();
    dir = std::make_unique<CWorkDir>();
    dir->WriteStartProject(Project());
    // Lies beside the project but is not in the memory until a test adds it. Its English is marked
    // "en-GB" while the project's language is "en"; the tests expect the two to meet.
    WriteFileBytes(dir->Path("team.tmx"),
                   "<tmx version=\"1.4\"><header srclang=\"ru\"/><body>\n"
                   "<tu><tuv xml:lang=\"ru\"><seg>Назад</seg></tuv><tuv xml:lang=\"en-GB\"><seg>Back</seg></tuv></tu>\n"
                   "</body></tmx>\n");
}

void TestMemoryDock::cleanup()
{
    // The window goes first, while the folder its project lies in and the prompt that answers its
    // questions still exist.
    window.reset();
    dir.reset();
    prompt.reset();
    CMemoryDock::SetFiles({});
}

void TestMemoryDock::Open()
{
    window = std::make_unique<MainWindow>();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The strings table must show this group before SelectCell() can look for a key among its
    // rows.
    window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Игра"));
    dock = window->findChild<CMemoryDock*>();
    QVERIFY(dock);
    // Closed, the panel builds no memory: opening a large project costs nothing.
    QVERIFY(!dock->isVisible());
    dock->show();
}

// Finds the row by the key in column 0 and makes the cell of the given language current. With no
// such key the current cell stays as it was.
void TestMemoryDock::SelectCell(const QString& key, const QString& language)
{
    auto* model = static_cast<CStringTableModel*>(window->stringsTable->model());
    for (int row = 0; row < model->rowCount(); ++row)
        if (CellText(window->stringsTable, row, 0) == key)
            window->stringsTable->setCurrentIndex(model->index(row, model->TextColumn(language)));
}

void TestMemoryDock::matchesFollowTheCurrentCell()
{
    Open();
    SelectCell("blue_door", "en");
    // Three of the four words agree with "red_door", hence 75. "close" and "close_window" are too
    // far off to be listed.
    QCOMPARE(Matches(dock), QStringList{"75 Открыть красную дверь замка → Open the red castle door (strings.zes)"});
    QCOMPARE(dock->List()->count(), 1);
    // The translated string's own text is no suggestion; the other "Закрыть" is.
    SelectCell("close", "en");
    QCOMPARE(Matches(dock), QStringList());
    SelectCell("close_window", "en");
    QCOMPARE(Matches(dock), QStringList{"100 Закрыть → Close (strings.zes)"});

    SelectCell("blue_door", "en");
    QTest::keyClick(window->stringsTable, Qt::Key_1, Qt::ControlModifier);
    // The suggestion is taken as it stands, "red" included: a similar match is not adapted to the
    // new source text.
    QCOMPARE(FindString("blue_door")->texts.value("en"), QString("Open the red castle door"));
    window->editor->Undo();
    QCOMPARE(FindString("blue_door")->texts.value("en"), QString());
    QVERIFY(!dock->Apply(2)); // there is one match
    // What the undo took back is offered no more.
    SelectCell("red_door", "en");
    // Between Ctrl+1 and the undo "blue_door" had a translation; a memory that still held it would
    // suggest it here.
    QCOMPARE(Matches(dock), QStringList());
    SelectCell("blue_door", "en");
    // A translation typed in is offered at once.
    QVERIFY(EditCell(window->stringsTable, window->stringsTable->currentIndex().row(),
                     window->stringsTable->currentIndex().column(), "Open the blue castle door"));
    // The Russian cell is current this time, and the match still leads to the English text.
    SelectCell("red_door", "ru");
    QCOMPARE(Matches(dock), QStringList{"75 Открыть синюю дверь замка → Open the blue castle door (strings.zes)"});
}

void TestMemoryDock::fillExactMatchesIsOneStep()
{
    CMemoryDock::SetFiles({dir->Path("team.tmx")});
    Open();
    SelectCell("back", "en");
    QCOMPARE(Matches(dock), QStringList{"100 Назад → Back (team.tmx)"});
    // Counted before the fill, so that the check below sees the steps the fill itself adds.
    const int steps = window->editor->Stack()->count();
    prompt->AnswerButton(CPrompt::Yes);
    Action(window.get(), "Заполнить точные совпадения…")->trigger();
    // Of the three empty English texts "close_window" has its match in the project and "back" in
    // team.tmx. "blue_door" has only the 75 match, which is not exact, so it is the one left over.
    QCOMPARE(prompt->calls.last().text,
             QString("Заполнить 2 пустых текстов языка «en» переводами тех же исходных текстов (strings.zes: 1, "
                     "team.tmx: 1)? Они будут отмечены «требует проверки»; без совпадения останется 1."));
    QCOMPARE(FindString("close_window")->texts.value("en"), QString("Close"));
    QCOMPARE(FindString("back")->texts.value("en"), QString("Back"));
    QCOMPARE(TextStateOf(FindString("back"), "en"), ETextState::NeedsReview);
    QCOMPARE(FindString("blue_door")->texts.value("en"), QString());
    QCOMPARE(window->editor->Stack()->count(), steps + 1);
    // One undo must take back both texts and their states, though they came from different
    // sources.
    window->editor->Undo();
    QCOMPARE(FindString("back")->texts.value("en"), QString());
    QCOMPARE(TextStateOf(FindString("back"), "en"), ETextState::Untranslated);
    QCOMPARE(FindString("close_window")->texts.value("en"), QString());
    window->editor->Redo();
    QCOMPARE(TextStateOf(FindString("close_window"), "en"), ETextState::NeedsReview);
}

void TestMemoryDock::memoryFilesJoinAndLeave()
{
    Open();
    SelectCell("back", "en");
    QCOMPARE(Matches(dock), QStringList());
    // The answers are queued in the order the dialogs will ask: the menu comes back after each
    // file until "Закрыть" ends it.
    prompt->AnswerChoice("Добавить файл…");
    prompt->AnswerFile(dir->Path("team.tmx"));
    prompt->AnswerChoice("Добавить файл…");
    prompt->AnswerFile(dir->Path("broken.tmx"));
    prompt->AnswerChoice("Закрыть");
    // Written before the action runs, so the file exists when it is chosen, but its root element
    // is never closed.
    WriteFileBytes(dir->Path("broken.tmx"), "<tmx>");
    Action(window.get(), "Память переводов…")->trigger();
    QCOMPARE(CMemoryDock::Files(), QStringList({dir->Path("team.tmx"), dir->Path("broken.tmx")}));
    // The current cell has not moved since the first check: the panel must refresh by itself when
    // the list of files changes.
    QCOMPARE(Matches(dock), QStringList{"100 Назад → Back (team.tmx)"});
    // An unreadable file stays in the list and is named in the summary, while the other file goes
    // on giving matches.
    QVERIFY2(dock->Summary()->text().contains("broken.tmx"), qPrintable(dock->Summary()->text()));
    prompt->AnswerChoice("Убрать все файлы");
    prompt->AnswerChoice("Закрыть");
    Action(window.get(), "Память переводов…")->trigger();
    QCOMPARE(CMemoryDock::Files(), QStringList());
    QCOMPARE(Matches(dock), QStringList());
}

QTEST_MAIN(TestMemoryDock)
#include "tst_memorydock.moc"
