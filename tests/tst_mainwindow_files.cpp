// The file commands of the main window: open, save, the exports, the
// extension rule, the close question and every failure box.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "DialogDriver.h"
#include "LanguagesWindow.h"
#include "MainWindow.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QAction>
#include <QFileInfo>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// A project with one language, "fr", one group and no strings. Once it is open the table has no
// rows and three columns (key, comment, fr), and the tree's label "Autre" cannot be mistaken for
// one of SmallProject.
QByteArray OtherProject()
{
    return QByteArrayLiteral("<project>\n <settings>\n  <languages>\n   <language name=\"fr\"/>\n"
                             "  </languages>\n </settings>\n <groups>\n"
                             "  <group id=\"0\" name=\"Autre\"/>\n </groups>\n</project>\n");
}

// The start project as an earlier writer left it: a raw U+000B in a text
// and a string of a group that is not in the file.
QByteArray ProjectWithFindings()
{
    // Both replacements depend on the exact spelling in SmallProject: QByteArray::replace leaves
    // the bytes alone when the pattern is not found, so a reformatted sample would silently lose
    // its findings.
    QByteArray bytes = SmallProject();
    // The escape ends after "\x0b" because "m" is no hex digit. A text continuing with a letter
    // from a to f or a digit would be swallowed into the escape.
    bytes.replace("en=\"Game\"", "en=\"Ga\x0bme\"");
    // Group 9 is the number that the findings box must quote, so the sample must not gain a real
    // group with that id.
    bytes.replace(" </strings>", "  <s key=\"lost\" group=\"9\" comment=\"\" ru=\"Потерян\"/>\n </strings>");
    return bytes;
}

// Changes a text of the start project, as the user would in the table.
void EditSomething(MainWindow& window)
{
    // The group has to be selected first, because the table shows the strings of the current group
    // and row 0 means nothing before that.
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    // Columns 0 and 1 hold key and comment, so column 2 is the first language, here "ru". Tests
    // look for this new text in the saved bytes to tell whether the edit reached the disk.
    EditCell(window.stringsTable, 0, 2, QStringLiteral("Поехали"));
    // A failed QVERIFY in a helper returns from the helper alone. The calling test is marked as
    // failed but runs on, so its later checks may fail as a consequence.
    QVERIFY(window.modified);
}

// Checks a box that reports a failed command: start is the sentence naming what failed, mention is
// the detail that must appear somewhere after or within it, such as a path or a language code. As
// in any helper, a failed check ends this function and not the calling test.
void ExpectFailureBox(const SPromptCall& call, const QString& start, const QString& mention)
{
    QCOMPARE(call.kind, QStringLiteral("critical"));
    QCOMPARE(call.parent, nullptr);
    QCOMPARE(call.title, QStringLiteral("Error!"));
    QCOMPARE(call.buttons, int(CPrompt::Ok));
    QVERIFY2(call.text.startsWith(start), qPrintable(call.text));
    QVERIFY2(call.text.contains(mention), qPrintable(call.text));
}

} // namespace

// Each test first makes a CScriptedPrompt, then a CWorkDir with its files, then the MainWindow.
// The window loads data/strings.zes while it is constructed and may already show a box, so the
// prompt and the file have to exist by then. Answers are queued before the command runs;
// afterwards prompt.calls holds what was asked, in order. The open project lives in the
// CDataStorage singleton, which the tests read and change directly.
class TestMainWindowFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot named X_data with the test X and runs X once for every row. Renaming
    // one of the two without the other breaks the pair, and QFETCH then finds no data.
    void extensionRule_data();
    void extensionRule();
    void workbookEmptyTextsAreOneStep();
    void cancelledDialogChangesNothing_data();
    void cancelledDialogChangesNothing();
    void saveShortcutWritesStartFile();
    void saveWithoutFileAsksForName();
    void writeFailureIsReported_data();
    void writeFailureIsReported();
    void refusedLanguageCodeIsNamed();
    void closeQuestion_data();
    void closeQuestion();
    void openLoadsAndRebuilds();
    void newProjectAsksFirst_data();
    void newProjectAsksFirst();
    void quitGoesThroughCloseQuestion_data();
    void quitGoesThroughCloseQuestion();
    void openAsksBeforeDroppingChanges_data();
    void openAsksBeforeDroppingChanges();
    void findingsShownOnceAfterOpen_data();
    void findingsShownOnceAfterOpen();
    void refusedSaveOffersToRemoveCharacters_data();
    void refusedSaveOffersToRemoveCharacters();
    void failedOpenKeepsProject_data();
    void failedOpenKeepsProject();
    void completedNameIsAskedBeforeReplacing_data();
    void completedNameIsAskedBeforeReplacing();
    void fileChangedOnDiskIsAskedBeforeSave_data();
    void fileChangedOnDiskIsAskedBeforeSave();
    void stringsWithoutKeyAreAskedBeforeSave_data();
    void stringsWithoutKeyAreAskedBeforeSave();
    void openCellEditorReachesCommand_data();
    void openCellEditorReachesCommand();
};

void TestMainWindowFiles::extensionRule_data()
{
    // chosen is the name the dialog returns and written the file that must exist afterwards, both
    // relative to the work directory. The command is the method's name, as it is invoked by
    // string.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("project, no extension") << "SaveAs" << "menu" << "menu.zes";
    QTest::newRow("project, .zes") << "SaveAs" << "menu.zes" << "menu.zes";
    // The extension is compared with case: ".ZES" does not count as ".zes", so the name is
    // completed to "menu.ZES.zes".
    QTest::newRow("project, .ZES") << "SaveAs" << "menu.ZES" << "menu.ZES.zes";
    QTest::newRow("project, .xml") << "SaveAs" << "menu.xml" << "menu.xml.zes";
    // A trailing dot is kept and the whole extension is added, which gives two dots in a row.
    QTest::newRow("project, trailing dot") << "SaveAs" << "menu." << "menu..zes";
    // The extension is looked for in the file name and not in the whole path: the ".zes" of the
    // folder must not stop "menu" from being completed.
    QTest::newRow("project, dotted folder") << "SaveAs" << "v1.zes/menu" << "v1.zes/menu.zes";
    QTest::newRow("game, no extension") << "SaveGameXML" << "strings" << "strings.xml";
    QTest::newRow("game, .XML") << "SaveGameXML" << "strings.XML" << "strings.XML.xml";
    QTest::newRow("game, .xml") << "SaveGameXML" << "strings.xml" << "strings.xml";
    // Each command has its own extension. The workbook is written as .xml, so ".zes" is a foreign
    // ending here and stays inside the name.
    QTest::newRow("workbook, .zes") << "ExportExcel" << "book.zes" << "book.zes.xml";
    QTest::newRow("workbook, .xml") << "ExportExcel" << "book.xml" << "book.xml";
}

void TestMainWindowFiles::extensionRule()
{
    QFETCH(QString, command);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    struct SCommand { const char* caption; const char* filter; const char* message; };
    const QMap<QString, SCommand> commands{
        {"SaveAs", {"Сохранить проект", "*.zes", "Файл сохранён!"}},
        {"SaveGameXML", {"Сохранить файл в формате игры", "*.xml", "Файл для игры сохранён!"}},
        {"ExportExcel", {"Сохранить файл в формате Excel XML 2003", "*.xml",
                         "Данные экспортированы в формат Excel XML 2003!"}}};
    // An unknown command would give null pointers here, so a new command in the data table needs
    // its entry in this map too.
    const SCommand expected = commands.value(command);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    // The row with the dotted folder saves into v1.zes/, and that folder must exist or the save
    // would fail for a reason unrelated to the extension.
    QDir(dir.Path(QString())).mkpath(QStringLiteral("v1.zes"));
    MainWindow window;
    // The edit makes the modified flag true, so the check at the end can tell a save, which clears
    // it, from an export, which leaves it set.
    EditSomething(window);
    prompt.AnswerFile(dir.Path(chosen));
    // Invoked by name so that one test body serves all three commands. The result is not looked
    // at, but a name that cannot be invoked shows up at once, as no prompt is recorded and the
    // count below fails.
    QMetaObject::invokeMethod(&window, qPrintable(command));

    // Exactly the file dialog and the success box: the completed name is new in this directory, so
    // no question about replacing a file may come between them.
    QCOMPARE(prompt.calls.size(), 2);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("save"));
    QCOMPARE(prompt.calls[0].parent, nullptr);
    QCOMPARE(prompt.calls[0].title, QString::fromUtf8(expected.caption));
    QCOMPARE(prompt.calls[0].text, QString::fromUtf8(expected.filter));
    QCOMPARE(prompt.calls[1].kind, QStringLiteral("information"));
    QCOMPARE(prompt.calls[1].parent, nullptr);
    QCOMPARE(prompt.calls[1].title, QStringLiteral("Info"));
    QCOMPARE(prompt.calls[1].text, QString::fromUtf8(expected.message));
    QCOMPARE(prompt.calls[1].buttons, int(CPrompt::Ok));
    QVERIFY2(QFileInfo(dir.Path(written)).size() > 0, qPrintable(written));
    // Only saving the project moves it to the new file and clears the modified flag. After an
    // export the project still belongs to data/strings.zes and still has its unsaved edit.
    const bool project = command == QLatin1String("SaveAs");
    QCOMPARE(CDataStorage::GetInstance()->filePath,
             project ? dir.Path(written) : QStringLiteral("data/strings.zes"));
    QCOMPARE(window.modified, !project);
    // windowTitle() returns the raw title, with "[*]" still in it. Qt shows that placeholder as
    // the modified marker while isWindowModified() is true.
    QCOMPARE(window.windowTitle(), QFileInfo(CDataStorage::GetInstance()->filePath).fileName()
                                       + QStringLiteral("[*]"));
}

// The workbook gives every exported string a text in each listed language,
// which the project then holds too: one step of the history, and the
// project is as unsaved as it was.
void TestMainWindowFiles::workbookEmptyTextsAreOneStep()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    SElement* resume = FindString(QStringLiteral("resume"));
    // Guards the starting point: without a string that lacks its "en" text the export would have
    // nothing to add and the rest of the test would prove nothing.
    QVERIFY(!resume->texts.contains(QStringLiteral("en")));
    prompt.AnswerFile(dir.Path(QStringLiteral("book.xml")));
    prompt.AnswerButton(CPrompt::Ok);
    window.ExportExcel();
    // The default "absent" separates the two cases that look alike: a missing entry yields
    // "absent" and fails, while an entry with an empty text equals QString() and passes.
    QCOMPARE(resume->texts.value(QStringLiteral("en"), QStringLiteral("absent")), QString());
    // The export did change the texts and added an undo step, yet the project must not count as
    // modified because of it. The same has to hold after Undo and Redo, so the step must not
    // disturb the saved state.
    QVERIFY(!window.modified);
    QCOMPARE(window.undoAction->text(), QStringLiteral("Отменить: пустые тексты экспорта"));
    window.Undo();
    QVERIFY(!resume->texts.contains(QStringLiteral("en")));
    window.Redo();
    QVERIFY(resume->texts.contains(QStringLiteral("en")));
    QVERIFY(!window.modified);
}

void TestMainWindowFiles::cancelledDialogChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("open") << "Open";
    QTest::newRow("save as") << "SaveAs";
    QTest::newRow("game") << "SaveGameXML";
    QTest::newRow("workbook") << "ExportExcel";
}

void TestMainWindowFiles::cancelledDialogChangesNothing()
{
    QFETCH(QString, command);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    // Kept as a pointer: a command that rebuilt the project before the dialog was answered would
    // leave another current group, or none.
    SGroup* shown = window.currentGroup;
    // An empty file name is what a cancelled file dialog returns.
    prompt.AnswerFile(QString());
    QMetaObject::invokeMethod(&window, qPrintable(command));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(window.currentGroup, shown);
    QVERIFY(!window.modified);
    // Lists the files directly in the work directory. The start project is in the data folder and
    // so is not in this list; it is compared byte by byte below.
    QCOMPARE(QDir(dir.Path(QString())).entryList(QDir::Files), QStringList());
    QCOMPARE(ReadFileBytes(dir.Path(QStringLiteral("data/strings.zes"))), SmallProject());
}

void TestMainWindowFiles::saveShortcutWritesStartFile()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    EditSomething(window);
    window.activateWindow();
    // Shortcuts are delivered to the active window only. Without the wait the key could arrive too
    // early and the test would fail at random.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    // The success box is the only prompt, as the project already has a file and Save need not ask
    // for a name.
    QCOMPARE(prompt.Titles(), QStringList{QStringLiteral("Info")});
    QVERIFY(ReadFileBytes(dir.Path(QStringLiteral("data/strings.zes"))).contains("Поехали"));
    QVERIFY(!window.modified);
    QVERIFY(!window.isWindowModified());
}

void TestMainWindowFiles::saveWithoutFileAsksForName()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    // No start project is written here, so the window opens with a project that has no file and
    // Save has to behave like Save As: "first" is completed to "first.zes".
    MainWindow window;
    prompt.AnswerFile(dir.Path(QStringLiteral("first")));
    window.Save();
    QCOMPARE(prompt.Titles(), (QStringList{"Сохранить проект", "Info"}));
    QVERIFY(QFileInfo::exists(dir.Path(QStringLiteral("first.zes"))));
    QCOMPARE(window.windowTitle(), QStringLiteral("first.zes[*]"));

    // Cancelling the name question is no failure: nothing is shown.
    CDataStorage::GetInstance()->filePath.clear();
    // The save above left nothing unsaved. Inserting in the tree makes a new change, so that the
    // final check shows the cancelled save did not clear the modified flag.
    window.groupsTree->setCurrentItem(window.groupsTree->topLevelItem(0));
    QTest::keyClick(&window, Qt::Key_Insert);
    prompt.AnswerFile(QString());
    window.Save();
    QCOMPARE(prompt.Titles(), (QStringList{"Сохранить проект", "Info", "Сохранить проект"}));
    QVERIFY(window.modified);
}

void TestMainWindowFiles::writeFailureIsReported_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("mention");
    // The mention carries the completed extension: the message has to name the file that could not
    // be written, "p.zes", and not the "p" chosen in the dialog.
    QTest::newRow("save") << "Save" << "Не удалось сохранить проект" << "p.zes";
    QTest::newRow("save as") << "SaveAs" << "Не удалось сохранить проект" << "p.zes";
    QTest::newRow("game") << "SaveGameXML" << "Не удалось сохранить файл для игры" << "p.xml";
    QTest::newRow("workbook") << "ExportExcel"
                              << "Не удалось экспортировать данные в формат Excel XML 2003" << "p.xml";
}

void TestMainWindowFiles::writeFailureIsReported()
{
    QFETCH(QString, command);
    QFETCH(QString, start);
    QFETCH(QString, mention);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    EditSomething(window);
    // The folders do not exist and must not be created by a save, which makes the write fail on
    // any platform without playing with file permissions.
    const QString missing = dir.Path(QStringLiteral("no/such/folder/p"));
    // Save takes its target from the storage and opens no dialog, so the bad path is planted
    // there. The other commands get the path without extension from the dialog and complete it
    // themselves.
    if (command == QLatin1String("Save"))
        CDataStorage::GetInstance()->filePath = missing + QStringLiteral(".zes");
    else
        prompt.AnswerFile(missing);
    QMetaObject::invokeMethod(&window, qPrintable(command));

    QVERIFY(!prompt.calls.isEmpty());
    // The last call is checked because its position differs: Save shows the box straight away, the
    // other commands after the file dialog. With "/" as separator, section keeps the last two
    // parts, "folder/p", so the text must show more than the bare file name.
    ExpectFailureBox(prompt.calls.last(), start, QDir::toNativeSeparators(missing).section('/', -2));
    QVERIFY2(prompt.calls.last().text.contains(mention), qPrintable(prompt.calls.last().text));
    QCOMPARE(prompt.Count(QStringLiteral("information")), 0);
    // A failed write must leave the edit marked as unsaved, or the user could close the window
    // without being asked and lose it.
    QVERIFY(window.modified);
}

void TestMainWindowFiles::refusedLanguageCodeIsNamed()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    // The code with a space is put straight into the storage, past the window's own commands. That
    // is why the modified flag is still false at the end.
    CDataStorage::GetInstance()->languages << QStringLiteral("en gb");
    prompt.AnswerFile(dir.Path(QStringLiteral("game")));
    window.SaveGameXML();
    QCOMPARE(prompt.calls.size(), 2);
    ExpectFailureBox(prompt.calls[1], QStringLiteral("Не удалось сохранить файл для игры"),
                     QStringLiteral("en gb"));
    QVERIFY(!window.modified);
}

void TestMainWindowFiles::closeQuestion_data()
{
    // answer holds a CPrompt button, with 0 meaning that no question is expected. closes is the
    // result of close(), and saved tells whether the edit must be found in data/strings.zes.
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("savePath");   // "" keeps the start file, "?" asks for a name
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("unchanged") << false << 0 << "" << true << false;
    QTest::newRow("cancel") << true << int(CPrompt::Cancel) << "" << false << false;
    QTest::newRow("no") << true << int(CPrompt::No) << "" << true << false;
    QTest::newRow("yes, saved") << true << int(CPrompt::Yes) << "" << true << true;
    // When the user asks to save and the save does not succeed, the window must stay open, since
    // closing would lose the edit. The next row is the same case with the name dialog cancelled.
    QTest::newRow("yes, save fails") << true << int(CPrompt::Yes) << "no/such/p.zes" << false << false;
    QTest::newRow("yes, name not given") << true << int(CPrompt::Yes) << "?" << false << false;
}

void TestMainWindowFiles::closeQuestion()
{
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(QString, savePath);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    if (edit)
        EditSomething(window);
    const bool askName = savePath == QLatin1String("?");
    // The path is changed after the window has loaded the start project, so only the coming save
    // is affected: an empty path makes it ask for a name, a path in a folder that does not exist
    // makes it fail.
    if (!savePath.isEmpty())
        CDataStorage::GetInstance()->filePath = askName ? QString() : dir.Path(savePath);
    if (answer)
        prompt.AnswerButton(CPrompt::Button(answer));
    if (askName)
        prompt.AnswerFile(QString());
    // close() returns false when the window refuses. The window is a local object and outlives its
    // closing, so its members can still be read below.
    QCOMPARE(window.close(), closes);

    if (answer) {
        const SPromptCall& question = prompt.calls.first();
        QCOMPARE(question.kind, QStringLiteral("question"));
        QCOMPARE(question.parent, &window);
        QCOMPARE(question.title, QStringLiteral("Сохранить изменения"));
        QCOMPARE(question.text, QStringLiteral("У вас есть не сохранённые данные. Желаете ли вы их "
                                               "сохранить перед выходом?"));
        QCOMPARE(question.buttons, int(CPrompt::Yes | CPrompt::No | CPrompt::Cancel));
    } else {
        QVERIFY(prompt.calls.isEmpty());
    }
    // Compares the start file with the expectation in both directions: after No, Cancel or a
    // failed save the edited text must not have reached it.
    QCOMPARE(ReadFileBytes(dir.Path(QStringLiteral("data/strings.zes"))).contains("Поехали"), saved);
    if (saved)
        QCOMPARE(prompt.Titles().last(), QStringLiteral("Info"));
    if (!savePath.isEmpty())
        QCOMPARE(prompt.Titles().last(), askName ? QStringLiteral("Сохранить проект")
                                                 : QStringLiteral("Error!"));
    // Answering No closes the window but does not clear the flag: for that row edit is true and
    // saved is false, so modified is still expected to be true.
    QCOMPARE(window.modified, edit && !saved);
}

void TestMainWindowFiles::openLoadsAndRebuilds()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    WriteFileBytes(dir.Path(QStringLiteral("other.zes")), OtherProject());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    prompt.AnswerFile(dir.Path(QStringLiteral("other.zes")));
    window.Open();
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("open"));
    QCOMPARE(prompt.calls[0].parent, nullptr);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Открыть проект"));
    QCOMPARE(prompt.calls[0].text, QStringLiteral("*.zes"));
    QCOMPARE(TreeLabels(window.groupsTree), QStringList{QStringLiteral("Autre")});
    // The group selected before belonged to the replaced project. The pointer must be reset, or it
    // would refer to an object that is no longer part of the data.
    QVERIFY(!window.currentGroup);
    QCOMPARE(window.stringsTable->model()->rowCount(), 0);
    // Key, comment and the single language "fr". The map below gives the language its column, 2,
    // so no column of the former project may remain in it.
    QCOMPARE(window.stringsTable->model()->columnCount(), 3);
    QCOMPARE(window.languageByColumn, (QMap<int, QString>{{2, "fr"}}));
    QCOMPARE(window.windowTitle(), QStringLiteral("other.zes[*]"));
    QVERIFY(!window.modified);
}

void TestMainWindowFiles::findingsShownOnceAfterOpen_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("start-up project") << true;
    QTest::newRow("File, Open") << false;
}

void TestMainWindowFiles::findingsShownOnceAfterOpen()
{
    QFETCH(bool, atStart);
    CScriptedPrompt prompt;
    CWorkDir dir;
    const QString path = atStart ? dir.Path(QStringLiteral("data/strings.zes")) : dir.Path(QStringLiteral("old.zes"));
    if (atStart) {
        dir.WriteStartProject(ProjectWithFindings());
    } else {
        dir.WriteStartProject(SmallProject());
        WriteFileBytes(path, ProjectWithFindings());
    }
    // In the start-up row the findings box is already shown in this constructor, so its call is
    // recorded before the next line runs.
    MainWindow window;
    if (!atStart) {
        QVERIFY(prompt.calls.isEmpty());
        prompt.AnswerFile(path);
        window.Open();
    }
    // Counts the information boxes instead of all calls, because in the second row the file dialog
    // is recorded as well.
    QCOMPARE(prompt.Count("information"), 1);
    const SPromptCall& shown = prompt.calls.last();
    QCOMPARE(shown.kind, QStringLiteral("information"));
    QCOMPARE(shown.parent, &window);
    QCOMPARE(shown.title, QStringLiteral("Проект открыт с замечаниями"));
    // The box has to name the string, group, field and code point of the bad character, the string
    // whose group does not exist, and the consequence that the project will not save as it is.
    for (const char* piece : {"строка «title» группы «Игра» содержит в поле «en» символ U+000B",
                              "строка «lost» относится к группе номер 9", "Проект не сохранится"})
        QVERIFY2(shown.text.contains(QString::fromUtf8(piece)), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(QFileInfo(path).fileName()), qPrintable(shown.text));
    // Choosing a group refills the table. The findings belong to the opening of the file and must
    // not be shown a second time by that.
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    QCOMPARE(prompt.Count("information"), 1);
}

// The refusal of a save names the string; one answer removes what XML cannot
// carry from the whole project and saves.
void TestMainWindowFiles::refusedSaveOffersToRemoveCharacters_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("remove and save") << int(CPrompt::Yes);
    QTest::newRow("keep them") << int(CPrompt::No);
}

void TestMainWindowFiles::refusedSaveOffersToRemoveCharacters()
{
    QFETCH(int, answer);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(ProjectWithFindings());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Игра")));
    const QString path = dir.Path(QStringLiteral("data/strings.zes"));
    const QByteArray before = ReadFileBytes(path);
    // Drops the findings box that the start-up produced, so that the first call below is the
    // question asked by Save.
    prompt.calls.clear();
    prompt.AnswerButton(CPrompt::Button(answer));
    window.Save();
    const SPromptCall& question = prompt.calls.first();
    QCOMPARE(question.kind, QStringLiteral("question"));
    QCOMPARE(question.parent, &window);
    QCOMPARE(question.buttons, int(CPrompt::Yes | CPrompt::No));
    for (const char* piece : {"Не удалось сохранить проект", "строка «title» группы «Игра»", "U+000B",
                              "Удалить эти символы из всего проекта и сохранить?"})
        QVERIFY2(question.text.contains(QString::fromUtf8(piece)), qPrintable(question.text));
    // Refusing leaves everything as it was: no further box, the same bytes on disk and the
    // character still in the text, where the user can correct it by hand.
    if (answer == CPrompt::No) {
        QCOMPARE(prompt.calls.size(), 1);
        QCOMPARE(ReadFileBytes(path), before);
        QCOMPARE(FindString(QStringLiteral("title"))->texts.value(QStringLiteral("en")), QStringLiteral("Ga\x0bme"));
        return;
    }
    QCOMPARE(prompt.calls.size(), 2);
    QCOMPARE(prompt.calls[1].text, QStringLiteral("Файл сохранён!"));
    QVERIFY(!window.modified);
    QVERIFY(ReadFileBytes(path).contains("en=\"Game\""));
    // Column 3 is "en", after key, comment and "ru". The visible table has to follow the removal
    // and not just the storage; the second string of the group has no English text.
    QCOMPARE(ColumnTexts(window.stringsTable, 3), (QStringList{QStringLiteral("Game"), QString()}));
    // The removal is one step of the history like any edit.
    QCOMPARE(window.undoAction->text(), QStringLiteral("Отменить: удаление символов, которые нельзя записать в XML"));
    window.Undo();
    QCOMPARE(FindString(QStringLiteral("title"))->texts.value(QStringLiteral("en")), QStringLiteral("Ga\x0bme"));
    QCOMPARE(ColumnTexts(window.stringsTable, 3), (QStringList{QStringLiteral("Ga\x0bme"), QString()}));
    // The saved state is the one after the removal. Undo moves away from it, so the project counts
    // as modified, and Redo returns to it, so the flag is cleared again without another save.
    QVERIFY(window.modified);
    window.Redo();
    QCOMPARE(ColumnTexts(window.stringsTable, 3), (QStringList{QStringLiteral("Game"), QString()}));
    QVERIFY(!window.modified);
}

void TestMainWindowFiles::newProjectAsksFirst_data()
{
    QTest::addColumn<int>("answer");   // 0: nothing changed, no question
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("unchanged") << 0 << false << true;
    QTest::newRow("cancel") << int(CPrompt::Cancel) << false << false;
    QTest::newRow("no") << int(CPrompt::No) << false << true;
    QTest::newRow("yes") << int(CPrompt::Yes) << false << true;
    // A failed save must stop the command: the old project stays, since replacing it would throw
    // away the changes the user has just asked to keep.
    QTest::newRow("yes, save fails") << int(CPrompt::Yes) << true << false;
}

void TestMainWindowFiles::newProjectAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, saveFails);
    QFETCH(bool, replaced);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (answer)
        EditSomething(window);
    // Set after the window has loaded the start file, so that only the save asked for by the
    // question fails.
    if (saveFails)
        CDataStorage::GetInstance()->filePath = dir.Path(QStringLiteral("no/such/p.zes"));
    if (answer)
        prompt.AnswerButton(CPrompt::Button(answer));
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+N")));

    if (answer)
        QCOMPARE(prompt.calls.first().text, QStringLiteral("У вас есть не сохранённые данные. Желаете ли вы "
                                                           "их сохранить перед созданием нового проекта?"));
    else
        QVERIFY(prompt.calls.isEmpty());
    // The edit reaches the start file only when the user said Yes and the path was not redirected.
    // In the other rows the old file must be untouched.
    QCOMPARE(ReadFileBytes(dir.Path(QStringLiteral("data/strings.zes"))).contains("Поехали"),
             answer == int(CPrompt::Yes) && !saveFails);
    QCOMPARE(TreeLabels(window.groupsTree).first(), replaced ? QStringLiteral("Вставить название проекта")
                                                             : QStringLiteral("Игра (1)"));
    // The rows that keep the old project are the ones with an edit still unsaved, while a new
    // project starts unmodified. So the flag is the exact opposite of replaced.
    QCOMPARE(window.modified, !replaced);
    if (!replaced)
        return;
    // A new project comes with three languages, ru, en and de, after the two fixed columns.
    QCOMPARE(Headers(window.stringsTable), (QStringList{"key", "comment", "ru", "en", "de"}));
    QCOMPARE(window.windowTitle(), QStringLiteral("Новый проект[*]"));
    // The new project has no file yet: saving asks for one.
    prompt.AnswerFile(QString());
    window.Save();
    QCOMPARE(prompt.calls.last().title, QStringLiteral("Сохранить проект"));
}

void TestMainWindowFiles::quitGoesThroughCloseQuestion_data()
{
    QTest::addColumn<int>("answer");   // 0: nothing changed, no question
    QTest::addColumn<bool>("closes");
    QTest::newRow("unchanged") << 0 << true;
    QTest::newRow("cancel") << int(CPrompt::Cancel) << false;
    QTest::newRow("no") << int(CPrompt::No) << true;
}

void TestMainWindowFiles::quitGoesThroughCloseQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (answer) {
        EditSomething(window);
        prompt.AnswerButton(CPrompt::Button(answer));
    }
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Q")));
    // The count also catches a question asked twice, which could happen if both the quit command
    // and the close event asked it.
    QCOMPARE(prompt.Count(QStringLiteral("question")), answer ? 1 : 0);
    QCOMPARE(window.isVisible(), !closes);
}

void TestMainWindowFiles::openAsksBeforeDroppingChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("saved");
    QTest::newRow("cancel") << int(CPrompt::Cancel) << false << false << false;
    QTest::newRow("no") << int(CPrompt::No) << false << true << false;
    QTest::newRow("yes") << int(CPrompt::Yes) << false << true << true;
    QTest::newRow("yes, save fails") << int(CPrompt::Yes) << true << false << false;
}

void TestMainWindowFiles::openAsksBeforeDroppingChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, saveFails);
    QFETCH(bool, opened);
    QFETCH(bool, saved);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    WriteFileBytes(dir.Path(QStringLiteral("other.zes")), OtherProject());
    MainWindow window;
    EditSomething(window);
    if (saveFails)
        CDataStorage::GetInstance()->filePath = dir.Path(QStringLiteral("no/such/p.zes"));
    prompt.AnswerButton(CPrompt::Button(answer));
    // A name is queued only when the dialog should appear. After Cancel or a failed save the
    // command has to end before the dialog, which the count of "open" calls confirms below.
    if (opened)
        prompt.AnswerFile(dir.Path(QStringLiteral("other.zes")));
    window.Open();

    const SPromptCall& question = prompt.calls.first();
    QCOMPARE(question.kind, QStringLiteral("question"));
    QCOMPARE(question.parent, &window);
    QCOMPARE(question.title, QStringLiteral("Сохранить изменения"));
    QCOMPARE(question.text, QStringLiteral("У вас есть не сохранённые данные. Желаете ли вы их "
                                           "сохранить перед открытием другого проекта?"));
    QCOMPARE(question.buttons, int(CPrompt::Yes | CPrompt::No | CPrompt::Cancel));
    QCOMPARE(prompt.Count(QStringLiteral("open")), opened ? 1 : 0);
    // With Yes the old project is written to its own file before the other one is loaded, so the
    // start file holds the edit although the window already shows "Autre".
    QCOMPARE(ReadFileBytes(dir.Path(QStringLiteral("data/strings.zes"))).contains("Поехали"), saved);
    QCOMPARE(TreeLabels(window.groupsTree).first(), opened ? QStringLiteral("Autre")
                                                           : QStringLiteral("Игра (1)"));
    QCOMPARE(window.modified, !opened);
}

void TestMainWindowFiles::failedOpenKeepsProject_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty: no file at all
    QTest::addColumn<QString>("reason");
    // A null QByteArray means that no file is written, while QByteArray("") is empty but not null
    // and makes a file of zero bytes. The two have to give different reasons.
    QTest::newRow("missing") << QByteArray() << "файл не найден";
    QTest::newRow("empty") << QByteArray("") << "файл пуст";
    QTest::newRow("malformed") << QByteArray("<project>\n<groups><group") << "строка 2";
}

void TestMainWindowFiles::failedOpenKeepsProject()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    const QString path = dir.Path(QStringLiteral("broken.zes"));
    // isNull() and not isEmpty(): the latter is true for both of the first two rows and would turn
    // the empty file into a missing one.
    if (!bytes.isNull())
        WriteFileBytes(path, bytes);
    MainWindow window;
    EditSomething(window);
    SGroup* shown = window.currentGroup;
    // The user agrees to lose the edit, but that holds only for an open that succeeds. The checks
    // below require the edit to survive when the file cannot be read.
    prompt.AnswerButton(CPrompt::No);
    prompt.AnswerFile(path);
    window.Open();

    // The question about unsaved changes, the file dialog and the failure box, in this order.
    QCOMPARE(prompt.calls.size(), 3);
    ExpectFailureBox(prompt.calls[2], QStringLiteral("Не удалось открыть проект"),
                     QDir::toNativeSeparators(path));
    QVERIFY2(prompt.calls[2].text.contains(reason), qPrintable(prompt.calls[2].text));
    // The same pointer as before shows that the old project was not torn down and rebuilt: the new
    // file has to be read completely before the current data is replaced.
    QCOMPARE(window.currentGroup, shown);
    QCOMPARE(CellText(window.stringsTable, 0, 2), QStringLiteral("Поехали"));
    QCOMPARE(CDataStorage::GetInstance()->filePath, QStringLiteral("data/strings.zes"));
    QVERIFY(window.modified);
}

void TestMainWindowFiles::completedNameIsAskedBeforeReplacing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("existing");   // the file that is there before
    QTest::addColumn<int>("answer");         // 0: no question is asked
    QTest::addColumn<bool>("replaced");
    QTest::newRow("save as, yes") << "SaveAs" << "menu" << "menu.zes" << int(CPrompt::Yes) << true;
    QTest::newRow("save as, no") << "SaveAs" << "menu" << "menu.zes" << int(CPrompt::No) << false;
    // The chosen name is already complete, so the file dialog itself has asked about replacing it.
    // A second question from the window would be one too many.
    QTest::newRow("save as, dialog asked") << "SaveAs" << "menu.zes" << "menu.zes" << 0 << true;
    // The existing file is "menu" but the one written is "menu.zes", which is new. Nothing is
    // asked and "menu" keeps its bytes.
    QTest::newRow("save as, other name there") << "SaveAs" << "menu" << "menu" << 0 << false;
    QTest::newRow("game, yes") << "SaveGameXML" << "strings" << "strings.xml" << int(CPrompt::Yes)
                               << true;
    QTest::newRow("game, no") << "SaveGameXML" << "strings" << "strings.xml" << int(CPrompt::No)
                              << false;
    QTest::newRow("workbook, yes") << "ExportExcel" << "book.zes" << "book.zes.xml"
                                   << int(CPrompt::Yes) << true;
    QTest::newRow("workbook, no") << "ExportExcel" << "book" << "book.xml" << int(CPrompt::No)
                                  << false;
}

// The dialog asks about the name it returns; the name written is the one
// the extension rule completed, so that one is asked about.
void TestMainWindowFiles::completedNameIsAskedBeforeReplacing()
{
    QFETCH(QString, command);
    QFETCH(QString, chosen);
    QFETCH(QString, existing);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    const QByteArray before("a file of the user");
    WriteFileBytes(dir.Path(existing), before);
    MainWindow window;
    EditSomething(window);
    prompt.AnswerFile(dir.Path(chosen));
    if (answer)
        prompt.AnswerButton(CPrompt::Button(answer));
    if (answer == int(CPrompt::No))
        prompt.AnswerFile(QString());   // back in the dialog, the user gives up
    QMetaObject::invokeMethod(&window, qPrintable(command));

    if (answer) {
        // The question comes right after the dialog, at index 1, and carries the dialog's title so
        // that the user can see which command is asking.
        const SPromptCall& question = prompt.calls[1];
        QCOMPARE(question.kind, QStringLiteral("question"));
        QCOMPARE(question.parent, &window);
        QCOMPARE(question.title, prompt.calls[0].title);
        QCOMPARE(question.text, QStringLiteral("Файл «%1» уже существует.\nЗаменить его?")
                                    .arg(QDir::toNativeSeparators(dir.Path(existing))));
        QCOMPARE(question.buttons, int(CPrompt::Yes | CPrompt::No));
    } else {
        QCOMPARE(prompt.Count(QStringLiteral("question")), 0);
    }
    // After No the dialog opens again for another name, which makes two "save" calls. The empty
    // answer queued above ends that round.
    QCOMPARE(prompt.Count(QStringLiteral("save")), answer == int(CPrompt::No) ? 2 : 1);
    QCOMPARE(ReadFileBytes(dir.Path(existing)) == before, !replaced);
    QCOMPARE(prompt.Count(QStringLiteral("information")), answer == int(CPrompt::No) ? 0 : 1);
}

// Another program writes the open project file, as a teammate's pull does;
// the times are set apart so that a coarse clock cannot hide the change.
void TestMainWindowFiles::fileChangedOnDiskIsAskedBeforeSave_data()
{
    QTest::addColumn<bool>("saveAs");      // onto the open file by its full name; else Save
    QTest::addColumn<QString>("answer");   // a button label; "" for Escape
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("savedTo");  // "" when nothing was written
    QTest::newRow("replace") << false << "Заменить" << true << "data/strings.zes";
    QTest::newRow("another name") << false << "Сохранить под другим именем..." << false << "other.zes";
    QTest::newRow("cancel") << false << "Отмена" << false << "";
    QTest::newRow("escape") << false << "" << false << "";
    QTest::newRow("save as, replace") << true << "Заменить" << true << "data/strings.zes";
    QTest::newRow("save as, cancel") << true << "Отмена" << false << "";
}

void TestMainWindowFiles::fileChangedOnDiskIsAskedBeforeSave()
{
    QFETCH(bool, saveAs);
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    QFETCH(QString, savedTo);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    const QString start = dir.Path(QStringLiteral("data/strings.zes"));
    MainWindow window;
    EditSomething(window);
    // The content differs from what the window loaded, and comparing with it later shows whether
    // the other program's version has survived.
    const QByteArray theirs = OtherProject();
    WriteFileBytes(start, theirs);
    QFile file(start);
    // setFileTime works on an open file only. Opening with ReadWrite does not truncate it, so the
    // content written above stays as it is.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();

    if (saveAs)
        prompt.AnswerFile(start);
    // The answers follow the order of the prompts: with Save As first the file dialog, then the
    // choice between three buttons, then a second name if "another name" was chosen.
    prompt.AnswerChoice(answer);
    if (savedTo == QLatin1String("other.zes"))
        prompt.AnswerFile(dir.Path(QStringLiteral("other")));
    if (saveAs)
        window.SaveAs();
    else
        window.Save();

    // With Save As the file dialog is call 0 and the question follows it. The reference points
    // into prompt.calls and must not be used after that list is cleared further down.
    const SPromptCall& question = prompt.calls[saveAs ? 1 : 0];
    QCOMPARE(question.kind, QStringLiteral("question"));
    QCOMPARE(question.parent, &window);
    QCOMPARE(question.title, QStringLiteral("Сохранить проект"));
    QVERIFY2(question.text.startsWith(QStringLiteral("Файл «%1» изменён другой программой")
                                          .arg(QDir::toNativeSeparators(start))),
             qPrintable(question.text));
    QCOMPARE(question.labels, (QStringList{"Заменить", "Сохранить под другим именем...", "Отмена"}));
    // Saving under another name has to leave the other program's version alone, just as cancelling
    // does. Only the explicit answer to replace may overwrite it.
    QCOMPARE(ReadFileBytes(start) == theirs, !replaced);
    QCOMPARE(prompt.Count(QStringLiteral("information")), savedTo.isEmpty() ? 0 : 1);
    QCOMPARE(window.modified, savedTo.isEmpty());
    if (savedTo.isEmpty())
        return;
    QVERIFY(ReadFileBytes(dir.Path(savedTo)).contains("Поехали"));
    // Compared as QFileInfo because the storage may hold the relative "data/strings.zes" where the
    // test has a full path; as plain strings the two would differ although they name the same
    // file.
    QCOMPARE(QFileInfo(CDataStorage::GetInstance()->filePath), QFileInfo(dir.Path(savedTo)));
    // The file written is the editor's own now: the next save asks nothing.
    EditCell(window.stringsTable, 0, 2, QStringLiteral("Вперёд"));
    prompt.calls.clear();
    // Fails if the remembered state of the file is not renewed after a save: the editor would then
    // take its own write for a change by another program and ask again.
    window.Save();
    QCOMPARE(prompt.Titles(), QStringList{QStringLiteral("Info")});
}

void TestMainWindowFiles::stringsWithoutKeyAreAskedBeforeSave_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(CPrompt::Yes);
    QTest::newRow("no") << int(CPrompt::No);
}

void TestMainWindowFiles::stringsWithoutKeyAreAskedBeforeSave()
{
    QFETCH(int, answer);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    EditSomething(window);
    EditCell(window.stringsTable, 1, 0, QString());   // "options" loses its identifier
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The second string without an ID, next to "options" whose key was emptied above. Together
    // they give the "2" that the question has to state.
    QTest::keyClick(&window, Qt::Key_Insert);   // a new string, not yet named
    prompt.AnswerButton(CPrompt::Button(answer));
    window.Save();

    const SPromptCall& question = prompt.calls.first();
    QCOMPARE(question.kind, QStringLiteral("question"));
    QCOMPARE(question.parent, &window);
    QCOMPARE(question.title, QStringLiteral("Сохранить проект"));
    QVERIFY2(question.text.startsWith(QStringLiteral("Строк без ID в проекте: 2.")),
             qPrintable(question.text));
    QCOMPARE(question.buttons, int(CPrompt::Yes | CPrompt::No));
    const bool saved = answer == int(CPrompt::Yes);
    const QByteArray bytes = ReadFileBytes(dir.Path(QStringLiteral("data/strings.zes")));
    QCOMPARE(bytes.contains("Поехали"), saved);
    // Reads as an implication: if the edit was written, the text of "options" must not be in the
    // file, since strings without an ID are left out. When the save was refused nothing is
    // required here.
    QVERIFY(!bytes.contains("Поехали") || !bytes.contains("Настройки"));
    QCOMPARE(prompt.Count(QStringLiteral("information")), saved ? 1 : 0);
    // After No the project stays modified, so the user can give the strings their IDs and save
    // again.
    QCOMPARE(window.modified, !saved);
}

void TestMainWindowFiles::openCellEditorReachesCommand_data()
{
    QTest::addColumn<QString>("keys");      // the command's shortcut; "" closes the window
    QTest::addColumn<QString>("answer");    // "file" answers "out", "cancel" the question, "" none
    QTest::addColumn<QString>("written");   // the file that must hold the typed text
    QTest::addColumn<bool>("modified");
    // A save takes the typed text along and leaves the project unmodified. The exports take it
    // along too, but the project itself then remains unsaved.
    QTest::newRow("save") << "Ctrl+S" << "" << "data/strings.zes" << false;
    QTest::newRow("save as") << "Ctrl+Shift+S" << "file" << "out.zes" << false;
    QTest::newRow("game export") << "Ctrl+E" << "file" << "out.xml" << true;
    QTest::newRow("workbook export") << "Ctrl+Shift+E" << "file" << "out.xml" << true;
    QTest::newRow("open") << "Ctrl+O" << "cancel" << "" << true;
    QTest::newRow("close") << "" << "cancel" << "" << true;
    // These commands write no file. The typed text must still be in the storage by the time their
    // own window or dialog has been shown and dismissed.
    QTest::newRow("languages") << "Ctrl+L" << "" << "" << true;
    QTest::newRow("workbook import") << "Ctrl+Shift+I" << "" << "" << true;
    QTest::newRow("game import") << "Ctrl+Alt+Shift+I" << "" << "" << true;
}

// Typed into a cell, not yet confirmed with Enter, when the command comes.
void TestMainWindowFiles::openCellEditorReachesCommand()
{
    QFETCH(QString, keys);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(bool, modified);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    QWidget* editor = OpenCellEditor(window.stringsTable, 0, 2);
    QVERIFY(editor);
    // Latin letters, because keyClicks sends the characters as Latin-1 keys and Cyrillic ones
    // would not arrive.
    QTest::keyClicks(editor, QStringLiteral("Poekhali"));
    // Confirms that the text is still in the editor alone. If typing changed the project at once,
    // the test would no longer show that the commands commit it.
    QVERIFY(!window.modified);

    if (answer == QLatin1String("file"))
        prompt.AnswerFile(dir.Path(QStringLiteral("out")));
    else if (answer == QLatin1String("cancel"))
        prompt.AnswerButton(CPrompt::Cancel);
    else if (keys.endsWith(QLatin1Char('I')))
        prompt.AnswerFile(QString());
    // Set up before the shortcut, because a modal window blocks the key call until it is gone. The
    // callback does nothing; the object's ran flag tells whether the window appeared.
    CWhenModal<LanguagesWindow> languages([](LanguagesWindow*) {});
    if (keys.isEmpty())
        QVERIFY(!window.close());
    else
        QTest::keySequence(editor, QKeySequence(keys));

    // The storage and the table are checked separately: a commit that reached only one of them
    // would show one text and save another.
    QCOMPARE(FindString(QStringLiteral("start"))->texts.value(QStringLiteral("ru")),
             QStringLiteral("Poekhali"));
    QCOMPARE(CellText(window.stringsTable, 0, 2), QStringLiteral("Poekhali"));
    // Required in both directions: the languages window opens for Ctrl+L and for no other row.
    QCOMPARE(languages.ran, keys == QLatin1String("Ctrl+L"));
    // The question itself proves the order: it appears only for a modified project, so the
    // editor's text must have been committed before the command asked whether anything was
    // unsaved.
    if (answer == QLatin1String("cancel"))
        QCOMPARE(prompt.calls.first().title, QStringLiteral("Сохранить изменения"));
    if (!written.isEmpty())
        QVERIFY(ReadFileBytes(dir.Path(written)).contains("Poekhali"));
    QCOMPARE(window.modified, modified);
}

// The macro supplies main() with a QApplication, which widgets need. As the class with Q_OBJECT is
// declared in this .cpp, the generated .moc has to be included after it, or its meta-object code
// would not be linked.
QTEST_MAIN(TestMainWindowFiles)
#include "tst_mainwindow_files.moc"
