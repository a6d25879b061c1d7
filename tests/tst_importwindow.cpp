// The import dialog and the two import commands: choosing the file, the
// languages it offers, the summary, importing the selected languages, leaving without
// importing, and the whole road from the workbook export back to the saved
// project.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "DialogDriver.h"
#include "FileFormats.h"
#include "ExcelImportWindow.h"
#include "MainWindow.h"
#include "ProjectDump.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives the import of translations through a real main window and its dialog, while a scripted
// prompt answers the file questions and records the notes. A test writes the start project into a
// work directory, builds the window, queues a file name and runs an import command. That command
// blocks while its modal dialog is open, so a driver registered beforehand does the clicking, and
// the checks on prompts, table columns and storage follow once the command returns. Tests of the
// report and summary texts build the dialog directly instead. Window, dialog and checks share one
// project, held by the storage singleton.
const QString excelCaption = QStringLiteral("Импортировать перевод из формата Excel XML 2003");
const QString gameCaption = QStringLiteral("Импортировать перевод из формата ZEM game");

// The start project: languages "en", "ru"; "title" in the root group, and
// "start", "options", "pause" in the group "Menu".
void StartWithProject(CWorkDir& dir)
{
    // Has to run before MainWindow is built: the tests select groups right after constructing the
    // window, with no separate step that opens the project.
    dir.WriteStartProject(ReadFileBytes(TestData(QStringLiteral("dialogs/project.zes"))));
}

// A failed check in here ends only this helper, not the test that called it. The row count shows
// that the right group is on display before a test compares column texts.
void ShowMenuGroup(MainWindow& window)
{
    // Selecting the tree item fills the strings table, in the order "start", "options", "pause";
    // the expected column lists in the tests follow that order.
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Menu")));
    QCOMPARE(window.stringsTable->model()->rowCount(), 3);
}

// Calls the window's commands directly; the way through the menu entries has its own tests further
// down.
void RunImport(MainWindow& window, bool excel)
{
    if (excel)
        window.ImportExcel();
    else
        window.ImportGame();
}

// A game XML file that offers the one language `code`.
QByteArray GameFile(const QString& code)
{
    // The placeholder stands twice, as the language's name and as the attribute that carries the
    // text, and a single arg() fills both. With the code "dot" the file names the language dot and
    // its string has dot="x".
    return QStringLiteral("<localization>\n <languages>\n  <language name=\"%1\"/>\n </languages>\n"
                          " <strings>\n  <s key=\"start\" %1=\"x\"/>\n </strings>\n</localization>\n")
        .arg(code)
        .toUtf8();
}

// Callers use the result at once, so the text passed in must equal the menu entry's text exactly,
// trailing dots included.
QAction* MenuAction(MainWindow& window, const QString& text)
{
    // Searches one level deep: each entry of the menu bar has to open a menu itself, and an entry
    // inside a submenu would not be found.
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (action->text() == text)
                return action;
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot with the suffix "_data" first, to fill
// the rows its partner is repeated for. Each test creates its prompt, work directory and window in
// that order, so they are destroyed in reverse and the window is gone before the directory and the
// prompt it used.
class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void importsTheSelectedLanguages_data();
    void importsTheSelectedLanguages();
    void leavingWithoutImportChangesNoText_data();
    void leavingWithoutImportChangesNoText();
    void cancelledFileQuestionDoesNothing_data();
    void cancelledFileQuestionDoesNothing();
    void chosenPathGetsXmlExtension_data();
    void chosenPathGetsXmlExtension();
    void fileWithoutLanguageSaysSo_data();
    void fileWithoutLanguageSaysSo();
    void refusedCodeIsReported();
    void fileWithoutTargetLanguageTakesTheChosenOne();
    void summaryFollowsSelection_data();
    void summaryFollowsSelection();
    void exportedWorkbookComesBackFromMenu();
    void everyTableFormatGoesOutAndBackThroughTheMenus_data();
    void everyTableFormatGoesOutAndBackThroughTheMenus();
    void importOfTextsAlreadyThereChangesNothing();
};

void TestImportWindow::importsTheSelectedLanguages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("excel");
    QTest::addColumn<int>("click"); // the entry clicked before "Import"; -1 for none
    QTest::addColumn<QStringList>("en");
    QTest::addColumn<QStringList>("ru");
    QTest::addColumn<QString>("titleEn"); // of the string in the root group
    QTest::addColumn<QString>("done");    // the closing note

    // The English texts of the group "Menu" before an import. Rows that select only "ru" expect
    // them back unchanged.
    const QStringList en{"Start", "Options", "Press\na key"};
    // Only the first text differs from the start project, which has "Начать" there, hence the
    // count of 1 for "ru" in the closing notes.
    const QStringList newRu{"Старт", "Настройки", "Пауза"};
    // The workbook's "Pressa key" is the current text with its line break
    // removed, as spreadsheet programs save it, so the current text stays; in
    // the game XML file, which no spreadsheet program touched, "Press a key"
    // is the translator's edit.
    const QStringList bookEn{"Start", "Settings", "Press\na key"};
    // With the game file three English texts change: "Settings", "Press a key" and the title "The
    // Game", so its note says 3. The workbook's broken line is left alone, so its note says 2.
    const QStringList gameEn{"Start", "Settings", "Press a key"};
    const QString ruOnly = "Импорт перевода завершён.\n"
                           "Язык «ru»: получили новый или изменённый текст строк: 1.";
    // As opened, the languages the project lists are selected: a translator
    // who edited both gets both. The workbook's "de" is not listed, so not selected.
    const QString both = "Импорт перевода завершён.\n"
                         "Язык «en»: получили новый или изменённый текст строк: %1.\n"
                         "Язык «ru»: получили новый или изменённый текст строк: 1.";
    // Clicking entry 1 leaves only "ru" selected, so the English texts and the title "Game" must
    // survive although the file brings other ones.
    QTest::newRow("workbook, ru clicked") << "translations.excel.xml" << true << 1 << en << newRu << "Game" << ruOnly;
    QTest::newRow("workbook, as opened") << "translations.excel.xml" << true << -1 << bookEn << newRu << "The Game"
                                         << both.arg(2);
    QTest::newRow("game, ru clicked") << "translations.game.xml" << false << 1 << en << newRu << "Game" << ruOnly;
    QTest::newRow("game, as opened") << "translations.game.xml" << false << -1 << gameEn << newRu << "The Game"
                                     << both.arg(3);
}

void TestImportWindow::importsTheSelectedLanguages()
{
    QFETCH(QString, file);
    QFETCH(bool, excel);
    QFETCH(int, click);
    QFETCH(QStringList, en);
    QFETCH(QStringList, ru);
    QFETCH(QString, titleEn);
    QFETCH(QString, done);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ShowMenuGroup(window);
    // The answer is queued before the command runs, because the command asks for the file before
    // it opens the dialog.
    prompt.AnswerFile(TestData("dialogs/" + file));
    // Registered ahead of the command, which does not return until the dialog is closed. The
    // function captures the test's locals by reference; that holds because they outlive the
    // command.
    CWhenModal<ExcelImportWindow> driver([&](ExcelImportWindow* dialog) {
        QVERIFY(dialog->isModal());
        QVERIFY(dialog->windowTitle().isEmpty());
        // Only the first two entries are compared: the workbook offers "de" as a third one, and
        // the rows share this check with the game file.
        QCOMPARE(EntryTexts(dialog->languageList).mid(0, 2), (QStringList{"en", "ru"}));
        QCOMPARE(EntriesSelected(dialog->languageList).mid(0, 2), (QList<bool>{true, true}));
        if (click >= 0)
            ClickEntry(dialog->languageList, click);
        // A successful import closes the dialog by itself, which is what lets the blocked command
        // go on to the closing note.
        ClickButton(dialog, "Import");
        QVERIFY(!dialog->isVisible());
    });
    RunImport(window, excel);
    // The checks inside the driver count only if it ran; without this line a dialog that did not
    // open would go unnoticed here.
    QVERIFY(driver.ran);

    // The file question and the closing note are the only prompts; nothing is asked between
    // choosing the languages and the result.
    QCOMPARE(prompt.calls.size(), 2);
    const SPromptCall& open = prompt.calls[0];
    QCOMPARE(open.kind, QStringLiteral("open"));
    QCOMPARE(open.parent, nullptr);
    QCOMPARE(open.title, excel ? excelCaption : gameCaption);
    QCOMPARE(open.text, QStringLiteral("*.xml"));
    const SPromptCall& info = prompt.calls[1];
    QCOMPARE(info.kind, QStringLiteral("information"));
    QCOMPARE(info.parent, nullptr);
    QCOMPARE(info.title, QStringLiteral("Info"));
    QCOMPARE(info.text, done);
    QCOMPARE(info.buttons, int(CPrompt::Ok));

    // Columns 0 and 1 hold the key and the comment, so the languages start at column 2: "en"
    // there, "ru" in column 3.
    QCOMPARE(ColumnTexts(window.stringsTable, 2), en);
    QCOMPARE(ColumnTexts(window.stringsTable, 3), ru);
    // "title" is in the root group and not in the table shown, so it is read from the storage. It
    // proves that the import reaches strings outside the selected group.
    QCOMPARE(FindString("title")->texts.value("en"), titleEn);
    QCOMPARE(FindString("title")->texts.value("ru"), QStringLiteral("Игра"));
    QVERIFY(!FindString("start")->texts.contains("de")); // the workbook's de was not selected
    // The import fills strings the project already has; an identifier the project lacks must not
    // become a new string.
    QVERIFY(!FindString("credits"));
    // The list of languages stays as it was too, though the workbook offers a code beyond it.
    QCOMPARE(CDataStorage::GetInstance()->languages, (QStringList{"en", "ru"}));
    QVERIFY(window.modified);
}

void TestImportWindow::leavingWithoutImportChangesNoText_data()
{
    QTest::addColumn<bool>("byCancel"); // else by the window's close control

    QTest::newRow("Cancel") << true;
    QTest::newRow("close control") << false;
}

// Selects a language first, so that there is something to import and leaving is the only reason
// why no text changes.
void TestImportWindow::leavingWithoutImportChangesNoText()
{
    QFETCH(bool, byCancel);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ShowMenuGroup(window);
    // A text changed behind the table shows only if the table is refilled.
    FindString("options")->texts["ru"] = "Опции";
    // Taken after the direct edit above, so the comparison at the end measures only what the
    // command and its dialog did.
    const QString before = DescribeProject(*CDataStorage::GetInstance());
    prompt.AnswerFile(TestData("dialogs/translations.excel.xml"));
    CWhenModal<ExcelImportWindow> driver([&](ExcelImportWindow* dialog) {
        ClickEntry(dialog->languageList, 1);
        if (byCancel)
            ClickButton(dialog, "Cancel");
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
    });
    window.ImportExcel();
    QVERIFY(driver.ran);
    // Just the file question: leaving the dialog shows no closing note.
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(DescribeProject(*CDataStorage::GetInstance()), before);
    // The start project has "Настройки" in the second row. Seeing "Опции" there means the command
    // refilled the table even though nothing was imported.
    QCOMPARE(ColumnTexts(window.stringsTable, 3), (QStringList{"Начать", "Опции", "Пауза"}));
    // The edit went straight into the storage, past the window, so the flag would be set only by
    // the command itself; a mere refill must not set it.
    QVERIFY(!window.modified);
}

void TestImportWindow::cancelledFileQuestionDoesNothing_data()
{
    QTest::addColumn<bool>("excel");

    QTest::newRow("workbook") << true;
    QTest::newRow("game") << false;
}

// Covers the step before the dialog: with no file chosen the command has to end at once.
void TestImportWindow::cancelledFileQuestionDoesNothing()
{
    QFETCH(bool, excel);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ShowMenuGroup(window);
    // A null file name plays the part of a cancelled file question.
    prompt.AnswerFile(QString());
    // The driver has nothing to do here; it is registered only so that its flag can tell whether a
    // dialog appeared.
    CWhenModal<ExcelImportWindow> driver([](ExcelImportWindow*) {});
    RunImport(window, excel);
    QVERIFY(!driver.ran);
    QCOMPARE(prompt.Titles(), QStringList{excel ? excelCaption : gameCaption});
    QVERIFY(!window.modified);
    QCOMPARE(window.stringsTable->model()->rowCount(), 3);
}

// The extension is recognised by its exact lower-case spelling and is otherwise appended to the
// whole name: "ru" is read from "ru.xml", "ru.XML" from "ru.XML.xml", and "ru." from "ru..xml"
// with both dots kept.
void TestImportWindow::chosenPathGetsXmlExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("offered"); // tells which of the files below was read

    QTest::newRow("no extension") << "ru" << QStringList{"ru"};
    QTest::newRow(".xml") << "ru.xml" << QStringList{"ru"};
    QTest::newRow(".XML") << "ru.XML" << QStringList{"upper"};
    QTest::newRow("trailing dot") << "ru." << QStringList{"dot"};
}

void TestImportWindow::chosenPathGetsXmlExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, offered);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    // Each file offers a different code, so the single entry in the dialog reveals which one was
    // opened. The code "wrong" appears in no expected list: it would mean that "ru.XML" had been
    // taken as it stands.
    WriteFileBytes(dir.Path("ru.xml"), GameFile("ru"));
    WriteFileBytes(dir.Path("ru.XML"), GameFile("wrong"));
    WriteFileBytes(dir.Path("ru.XML.xml"), GameFile("upper"));
    WriteFileBytes(dir.Path("ru..xml"), GameFile("dot"));
    MainWindow window;
    prompt.AnswerFile(dir.Path(chosen));
    QStringList shown;
    CWhenModal<ExcelImportWindow> driver([&](ExcelImportWindow* dialog) {
        // Copied out of the dialog for the comparison after the command has returned; the dialog
        // is then left by "Cancel", as only the list matters.
        shown = EntryTexts(dialog->languageList);
        ClickButton(dialog, "Cancel");
    });
    window.ImportGame();
    QVERIFY(driver.ran);
    QCOMPARE(shown, offered);
}

void TestImportWindow::fileWithoutLanguageSaysSo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QString>("reason");

    // Both mixed-up files are readable XML, so the reason given is the absence of languages; the
    // other two rows fail earlier, on parsing and on opening the file.
    QTest::newRow("game file as workbook") << "translations.game.xml" << true << "нет ни одного языка";
    QTest::newRow("workbook as game file") << "translations.excel.xml" << false << "нет ни одного языка";
    QTest::newRow("not XML") << "not-xml.xml" << true << "не XML";
    QTest::newRow("missing") << "missing.xml" << false << "не найден";
}

void TestImportWindow::fileWithoutLanguageSaysSo()
{
    QFETCH(QString, file);
    QFETCH(bool, excel);
    QFETCH(QString, reason);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    const QString before = DescribeProject(*CDataStorage::GetInstance());

    // Built directly and shown without blocking, so the test can look at the dialog between the
    // steps and needs no driver.
    ExcelImportWindow dialog;
    dialog.LoadTranslateFile(TestData("dialogs/" + file), Format(excel ? "excel" : "game"));
    dialog.show();
    QCOMPARE(dialog.languageList->count(), 0);
    const QString report = dialog.fileReport->text();
    QVERIFY2(!dialog.fileReport->isHidden(), qPrintable(report));
    // The report has to name the file as well as the reason. Passing the text to QVERIFY2 prints
    // it when the check fails.
    QVERIFY2(report.contains(file) && report.contains(reason), qPrintable(report));
    QVERIFY2(report.contains("Импортировать нечего"), qPrintable(report));
    // With no language to select there is nothing to sum up, so the summary gives way to the
    // report.
    QVERIFY(dialog.summary->isHidden());

    // Pressing "Import" with an empty list must be harmless: the dialog stays open, its report
    // stays the same, no prompt appears and the project is untouched.
    ClickButton(&dialog, "Import");
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.fileReport->text(), report);
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(DescribeProject(*CDataStorage::GetInstance()), before);
}

// A file may be usable in part: the refused code "en US" is left out of the list and named in the
// report, while "ru" can still be imported.
void TestImportWindow::refusedCodeIsReported()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ExcelImportWindow dialog;
    dialog.LoadTranslateFile(TestData("dialogs/refused-code.excel.xml"), Format("excel"));
    QCOMPARE(EntryTexts(dialog.languageList), QStringList{"ru"});
    const QString report = dialog.fileReport->text();
    // isHidden() tells whether the label itself was hidden, so this works although the dialog is
    // not shown in this test.
    QVERIFY2(!dialog.fileReport->isHidden(), qPrintable(report));
    QVERIFY2(report.contains("«en US»") && report.contains("refused-code.excel.xml"), qPrintable(report));
    // The closing words about nothing to import belong to files without a usable language, and
    // this one has "ru".
    QVERIFY2(!report.contains("Импортировать нечего"), qPrintable(report));
}

// An XLIFF file that names no target language (as Translate Toolkit's
// po2xliff writes it) is imported as the project's language the user picks.
void TestImportWindow::fileWithoutTargetLanguageTakesTheChosenOne()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    // The file states only its source language, "ru". Its one unit matches the string "start" and
    // brings "Begin", which differs from the project's "Start".
    WriteFileBytes(dir.Path("package.xlf"),
                   "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">"
                   "<file original=\"x\" source-language=\"ru\" datatype=\"plaintext\"><body>"
                   "<trans-unit id=\"start\"><source>Начать</source><target>Begin</target></trans-unit>"
                   "</body></file></xliff>");
    ExcelImportWindow dialog;
    dialog.LoadTranslateFile(dir.Path("package.xlf"), Format("xliff"));
    dialog.show();
    // The entries come from the project here, not from the file, and none is selected, so the
    // texts cannot land in a language nobody picked.
    QCOMPARE(EntryTexts(dialog.languageList), (QStringList{"en", "ru"}));
    QVERIFY(!EntriesSelected(dialog.languageList).contains(true));
    const QString report = dialog.fileReport->text();
    // The report is shown though the import is possible: it mentions the missing attribute as the
    // reason for the choice, without saying that there is nothing to import.
    QVERIFY2(report.contains("package.xlf") && report.contains("target-language"), qPrintable(report));
    QVERIFY2(!report.contains("Импортировать нечего"), qPrintable(report));

    // Picking "en" makes the summary count the one changed text, "Start" to "Begin", before
    // anything is merged.
    ClickEntry(dialog.languageList, 0);
    QVERIFY2(dialog.summary->text().contains("получат новый или изменённый текст строк: 1"),
             qPrintable(dialog.summary->text()));
    ClickButton(&dialog, "Import");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(FindString("start")->texts.value("en"), QStringLiteral("Begin"));
    // The target text went only into the picked language; the Russian text stays the same.
    QCOMPARE(FindString("start")->texts.value("ru"), QStringLiteral("Начать"));
}

void TestImportWindow::summaryFollowsSelection_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("click");  // -1: as opened, -2: selection cleared
    QTest::addColumn<int>("untick"); // the row of the preview unticked, -1 for none
    QTest::addColumn<QString>("summary");

    const QString book = "translations.excel.xml";
    // The two changed texts are "Settings" and "The Game". The one kept as it was is "Pressa key",
    // which merely lost the line break of the current text.
    const QString en = "Язык «en»:\n"
                       "получат новый или изменённый текст строк: 2\n"
                       "идентификаторов файла нет в проекте: 1\n"
                       "испорченных текстов оставлено как было: 1";
    const QString ru = "Язык «ru»:\n"
                       "получат новый или изменённый текст строк: 1\n"
                       "идентификаторов файла нет в проекте: 1\n"
                       "испорченных текстов оставлено как было: 0";
    // Several selected languages give one block each, in list order, with an empty line between
    // them.
    QTest::newRow("as opened: the languages of the project") << book << -1 << -1 << en + "\n\n" + ru;
    QTest::newRow("ru") << book << 1 << -1 << ru;
    // Row 0 of the preview belongs to "en": its count drops from 2 to 1, a line for the unticked
    // row appears, and the "ru" block stays the same.
    QTest::newRow("an unticked row is not counted") << book << -1 << 0
        << "Язык «en»:\n"
           "получат новый или изменённый текст строк: 1\n"
           "не отмечено и не будет импортировано строк: 1\n"
           "идентификаторов файла нет в проекте: 1\n"
           "испорченных текстов оставлено как было: 1\n\n" + ru;
    // Entry 2 is "de", which is offered although the project does not list it; the added sentence
    // says where its texts go.
    QTest::newRow("code the project lacks") << book << 2 << -1
        << "Язык «de»:\n"
           "получат новый или изменённый текст строк: 3\n"
           "идентификаторов файла нет в проекте: 1\n"
           "испорченных текстов оставлено как было: 0\n"
           "Этого языка нет в списке языков проекта: тексты сохранятся в проекте и появятся в "
           "таблице, когда язык будет добавлен.";
    QTest::newRow("text XML cannot carry") << "control-character.excel.xml" << -1 << -1
        << "Язык «ru»:\n"
           "получат новый или изменённый текст строк: 1\n"
           "идентификаторов файла нет в проекте: 0\n"
           "испорченных текстов оставлено как было: 0\n"
           "не будут импортированы тексты с символами, которые нельзя записать в файл проекта: 1";
    // The summary is empty only in this row, and it is also the row that goes on to press
    // "Import".
    QTest::newRow("nothing selected") << book << -2 << -1 << "";
}

void TestImportWindow::summaryFollowsSelection()
{
    QFETCH(QString, file);
    QFETCH(int, click);
    QFETCH(int, untick);
    QFETCH(QString, summary);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ExcelImportWindow dialog;
    dialog.LoadTranslateFile(TestData("dialogs/" + file), Format("excel"));
    dialog.show();
    // The files used here all have a language to import, so no report is expected, even where a
    // single text has to be left out.
    QVERIFY(dialog.fileReport->isHidden());
    if (click >= 0)
        ClickEntry(dialog.languageList, click);
    else if (click == -2)
        dialog.languageList->clearSelection();
    if (untick >= 0)
        ClickTick(dialog.previewTable, untick);
    QCOMPARE(dialog.summary->text(), summary);
    // The label is hidden exactly when it has no text.
    QCOMPARE(dialog.summary->isHidden(), summary.isEmpty());
    if (click != -2)
        return;
    // "Import" with the selection cleared merges nothing and asks for a choice.
    const QString before = DescribeProject(*CDataStorage::GetInstance());
    // The dialog stays open and answers in the summary label, not in a message box, so the
    // recorded prompts stay empty.
    ClickButton(&dialog, "Import");
    QVERIFY(dialog.isVisible());
    QVERIFY(prompt.calls.isEmpty());
    QVERIFY(dialog.summary->text().contains("Выберите язык"));
    QCOMPARE(DescribeProject(*CDataStorage::GetInstance()), before);
}

// Goes the whole way through the menu entries: export, an edit made in the file, import, save, and
// a fresh load of the saved project.
void TestImportWindow::exportedWorkbookComesBackFromMenu()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ShowMenuGroup(window);

    // The name has no extension; the export completes it, which is why the file is then read as
    // "book.xml".
    prompt.AnswerFile(dir.Path("book"));
    MenuAction(window, "Экспорт в Excel...")->trigger();
    const QString book = dir.Path("book.xml");
    QByteArray bytes = ReadFileBytes(book);
    // The text must occur exactly once, or the replacement would change more than the one cell and
    // the count of 1 expected below would be wrong.
    QCOMPARE(bytes.count(">Начать<"), 1);
    bytes.replace(">Начать<", ">Поехали<");
    WriteFileBytes(book, bytes);

    prompt.AnswerFile(dir.Path("book"));
    CWhenModal<ExcelImportWindow> driver([](ExcelImportWindow* dialog) {
        QCOMPARE(EntryTexts(dialog->languageList), (QStringList{"en", "ru"}));
        ClickEntry(dialog->languageList, 1);
        // The line break after the number makes the match exact: a count such as 10 would not
        // pass.
        QVERIFY(dialog->summary->text().contains("текст строк: 1\n"));
        ClickButton(dialog, "Import");
    });
    MenuAction(window, "Импорт из Excel...")->trigger();
    QVERIFY(driver.ran);
    QCOMPARE(ColumnTexts(window.stringsTable, 3), (QStringList{"Поехали", "Настройки", "Пауза"}));
    QVERIFY(window.isWindowModified());

    MenuAction(window, "Сохранить...")->trigger();
    QVERIFY(!window.modified);
    // The prompts in order: the export's file question and its note, the import's file question
    // and its note, and last the note that follows saving.
    QCOMPARE(prompt.Titles(), (QStringList{"Сохранить файл в формате Excel XML 2003", "Info",
                                           excelCaption, "Info", "Info"}));
    // A separate storage object, not the singleton, so the text found can only come from the saved
    // file. If "start" were missing, the string would stay empty and the comparison would fail.
    CDataStorage saved;
    saved.LoadProject(dir.Path("data/strings.zes"));
    QString start;
    for (const SElement* element : saved.allElements)
        if (element->key == "start")
            start = element->texts.value("ru");
    QCOMPARE(start, QStringLiteral("Поехали"));
}

// The rows come from the list of formats, so a newly added one is tested without changes here.
// Formats that hold one language are left out because the test expects both "en" and "ru" back.
void TestImportWindow::everyTableFormatGoesOutAndBackThroughTheMenus_data()
{
    QTest::addColumn<QString>("format");
    for (const SFileFormat& format : FileFormats())
        if (format.write && format.read && !format.oneLanguage)
            QTest::newRow(qPrintable(format.label)) << format.id;
}

// The menus built from the list of formats: each export asks with its own
// caption and filter and completes the name with its extension; its import
// asks for such a file and offers the project's languages from it.
void TestImportWindow::everyTableFormatGoesOutAndBackThroughTheMenus()
{
    QFETCH(QString, format);
    const SFileFormat& chosen = Format(format);
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    ShowMenuGroup(window);

    prompt.AnswerFile(dir.Path("book"));
    MenuAction(window, chosen.exportAction)->trigger();
    // value() returns a default entry when a prompt is missing, so the test then fails on a
    // comparison instead of on an invalid index. Calls 0 and 1 belong to the export, 2 and 3 to
    // the import.
    QCOMPARE(prompt.calls.value(0).title, chosen.exportCaption);
    QCOMPARE(prompt.calls.value(0).text, chosen.filter);
    QCOMPARE(prompt.calls.value(1).text, chosen.exportDone);
    QVERIFY(QFile::exists(dir.Path("book." + chosen.extension)));

    // The same bare name works for both directions, as the import completes it with the format's
    // extension as well.
    prompt.AnswerFile(dir.Path("book"));
    CWhenModal<ExcelImportWindow> driver([](ExcelImportWindow* dialog) {
        QCOMPARE(EntryTexts(dialog->languageList), (QStringList{"en", "ru"}));
        ClickEntry(dialog->languageList, 1);
        // The texts were exported a moment ago and not edited, so a difference here would mean
        // that the format lost or altered something on the way.
        QCOMPARE(dialog->summary->text(), "Язык «ru»: импорт ничего не изменит.");
        ClickButton(dialog, "Import");
    });
    MenuAction(window, chosen.importAction)->trigger();
    QVERIFY(driver.ran);
    QCOMPARE(prompt.calls.value(2).title, QStringLiteral("Импортировать перевод из формата ") + chosen.label);
    QCOMPARE(prompt.calls.value(2).text, chosen.filter);
    QCOMPARE(prompt.calls.value(3).text, "Импорт перевода завершён.\nЯзык «ru»: ни одна строка не изменилась.");
}

// Unlike the menu test above, this compares the whole project and the modified flag: importing
// texts that are already there must not make the project look unsaved.
void TestImportWindow::importOfTextsAlreadyThereChangesNothing()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    StartWithProject(dir);
    MainWindow window;
    prompt.AnswerFile(dir.Path("book"));
    window.ExportExcel();
    // Taken after the export, so that only the import is measured.
    const QString before = DescribeProject(*CDataStorage::GetInstance());
    prompt.AnswerFile(dir.Path("book"));
    CWhenModal<ExcelImportWindow> driver([](ExcelImportWindow* dialog) {
        ClickEntry(dialog->languageList, 1);
        ClickButton(dialog, "Import");
    });
    window.ImportExcel();
    QVERIFY(driver.ran);
    QCOMPARE(DescribeProject(*CDataStorage::GetInstance()), before);
    QVERIFY(!window.modified);
}

// Supplies main() with the application object that widgets need. The generated file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
