// The editor's own prompt end to end: the window's questions reach Qt's real
// message boxes, input dialog and file dialog with the right arguments.

// Expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "DialogDriver.h"
#include "ExcelImportWindow.h"
#include "ImportPreviewModel.h"
#include "MainWindow.h"
#include "TestFiles.h"
#include "WidgetPrompt.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Hands every modal dialog that opens to `answer`, which closes it.
class CModalAnswerer
{
public:
    // Must exist before the call that opens the dialog: exec() blocks the test there, and only
    // this timer, served by the dialog's own event loop, can still act. Polling every 5 ms catches
    // dialogs whose opening gives no signal to the test. The connection ends with the timer, so
    // the lambda doesn't outlive the `this` it captures.
    explicit CModalAnswerer(std::function<void(QWidget*)> answer)
    {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            // A dialog may still be the active one at the next tick. Without the second test it
            // would be answered and counted twice.
            if (!modal || modal == handled)
                return;
            // Marked and counted before the answer, because answering may itself open a further
            // dialog and run a nested loop.
            handled = modal;
            ++count;
            // Answering only ends the dialog's event loop. exec() returns after this handler does,
            // so `modal` can still be used below.
            answer(modal);
            // A failed check returns early: never leave the test hanging in exec().
            if (modal->isVisible())
                modal->close();
        });
        poll.start();
    }

    // Number of different dialogs answered, not of timer ticks. Tests compare it to prove that a
    // dialog opened at all, since the checks inside `answer` don't run otherwise.
    int count = 0;

private:
    QTimer poll;
    // Becomes null when the dialog is destroyed, so a later dialog created at the same address
    // isn't mistaken for the one already answered.
    QPointer<QWidget> handled;
};

// The box must have this standard button, as button() gives null for one it lacks.
void Click(QMessageBox* box, QMessageBox::StandardButton button)
{
    box->button(button)->click();
}

} // namespace

// Each test starts a MainWindow on a small project in a work directory, sets up a CModalAnswerer
// and then triggers the action that asks. The answerer's callback copies what the dialog shows
// into local variables and closes it. The checks follow once the action has returned, because by
// then the dialog is gone, and because a failed check inside the callback leaves only the
// callback.
class TestRealDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void closeQuestionIsRealMessageBox();
    void enterAnswersNoToDeleteQuestion();
    void duplicateFromCellEditorIsRefusedOnce_data();
    void duplicateFromCellEditorIsRefusedOnce();
    void changedFileQuestionIsRealMessageBox_data();
    void changedFileQuestionIsRealMessageBox();
    void renameUsesRealInputDialog();
    void saveAsUsesRealFileDialog();
    void openUsesRealFileDialog();
    void importOfTwoLanguagesThroughRealDialogs();

private:
    // A member, so that it outlives every window a test creates: init() hands its address to
    // CPrompt.
    CWidgetPrompt prompt;
};

void TestRealDialogs::init()
{
    CPrompt::Install(&prompt);
}

// Qt Test calls this after a failed test too, so the pointer to the member doesn't stay installed.
void TestRealDialogs::cleanup()
{
    CPrompt::Install(nullptr);
}

void TestRealDialogs::closeQuestionIsRealMessageBox()
{
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, "Меню"));
    // Column 2 holds the Russian text. The edit marks the project as modified, which is what makes
    // closing ask.
    EditCell(window.stringsTable, 0, 2, "Поехали");
    QString title, text;
    // Starts with a value other than the expected one, so that a callback that never ran can't
    // pass the check. Where no parent is expected, the tests below start from &window instead.
    QWidget* parent = nullptr;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAbstractButton* defaultButton = nullptr;
    CModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        buttons = box->standardButtons();
        icon = box->icon();
        defaultButton = box->defaultButton();
        Click(box, QMessageBox::Cancel);
    });
    // Cancel must refuse the close: the window stays open and its edit stays unsaved.
    QVERIFY(!window.close());
    QCOMPARE(answerer.count, 1);
    QCOMPARE(title, "Сохранить изменения");
    QCOMPARE(text, "У вас есть не сохранённые данные. Желаете ли вы их сохранить перед выходом?");
    QCOMPARE(parent, &window);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(icon, QMessageBox::Question);
    // No button is marked as the default one, unlike in the question about deleting strings below.
    QVERIFY(!defaultButton);
    QVERIFY(window.isVisible());
    QVERIFY(window.modified);
}

// The user who presses Enter without reading keeps the strings.
void TestRealDialogs::enterAnswersNoToDeleteQuestion()
{
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.activateWindow();
    // Keyboard focus takes effect only in the active window, so setFocus() below has to wait for
    // this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, "Меню"));
    QTableView* table = window.stringsTable;
    table->setFocus();
    // Selects both strings of the group, hence the 2 in the expected question.
    table->selectAll();
    QString text;
    QString defaultText;
    CModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        text = box->text();
        // A box without a default button gives an empty text, which fails the check below with a
        // message instead of crashing here.
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(answerer.count, 1);
    QCOMPARE(text, "Удалить 2 строки из группы «Игра / Меню»?");
    // The label depends on whether Qt's own texts are translated: "&No" without a translation,
    // "Нет" with the Russian one.
    QVERIFY2(defaultText == "&No" || defaultText.contains("Нет"), qPrintable(defaultText));
    QCOMPARE(table->model()->rowCount(), 2);
    QVERIFY(!window.modified);
}

void TestRealDialogs::duplicateFromCellEditorIsRefusedOnce_data()
{
    QTest::addColumn<bool>("byReturn");
    QTest::newRow("return") << true;
    QTest::newRow("another cell") << false;
}

// The refusal box takes the focus from the open cell editor, and restoring
// the cell while the editor still holds the typed text must not report the
// identifier a second time.
void TestRealDialogs::duplicateFromCellEditorIsRefusedOnce()
{
    // The two ways of leaving the editor: Return commits the text directly, while moving to
    // another cell commits it because the editor closes.
    QFETCH(bool, byReturn);
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, "Меню"));
    QTableView* table = window.stringsTable;
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    table->edit(table->currentIndex());
    // The editor is reached as the widget that has just received the focus, which is why the
    // window had to be exposed first.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    // Another string already has this identifier, as the check on its English text shows at the
    // end.
    QTest::keyClicks(editor, "hello");

    QStringList boxes;
    // Starts as the window because the expected parent is null.
    QWidget* parent = &window;
    CModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        boxes << box->windowTitle() + ": " + box->text();
        parent = box->parentWidget();
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        Click(box, QMessageBox::Ok);
    });
    if (byReturn)
        QTest::keyClick(editor, Qt::Key_Return);
    else
        table->setCurrentIndex(table->model()->index(1, 2));
    // A second box might open only from the event loop. 50 ms leave room for about ten polls of
    // the answerer, and such a box would add a second entry to `boxes`.
    QTest::qWait(50);
    QCOMPARE(boxes, QStringList{"Error!: ID строки дублируется!"});
    QCOMPARE(parent, nullptr);
    // The cell shows its old identifier again, and both strings can still be found under their
    // own.
    QCOMPARE(CellText(table, 0, 0), "start");
    QCOMPARE(FindString("hello")->texts.value("en"), "Hello");
    QVERIFY(FindString("start"));
}

void TestRealDialogs::changedFileQuestionIsRealMessageBox_data()
{
    QTest::addColumn<bool>("replace");   // else the key
    // Read only when `replace` is false; the first row passes 0 as a filler.
    QTest::addColumn<int>("key");
    QTest::newRow("replace") << true << 0;
    QTest::newRow("escape") << false << int(Qt::Key_Escape);
    QTest::newRow("enter without reading keeps the other program's file") << false << int(Qt::Key_Return);
}

// A question with buttons of its own: the labels in order, Escape and Enter the last.
void TestRealDialogs::changedFileQuestionIsRealMessageBox()
{
    QFETCH(bool, replace);
    QFETCH(int, key);
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, "Меню"));
    EditCell(window.stringsTable, 0, 2, "Поехали");
    const QString start = dir.Path("data/strings.zes");
    // Plays the other program: the file on disk no longer holds what the window loaded.
    WriteFileBytes(start, "<project/>");
    QFile file(start);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A time 60 seconds ahead is sure to differ from the one at loading, even where the file
    // system stores times coarsely or both writes fall into the same moment. setFileTime() works
    // only on an open file.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    QStringList labels, boxes;
    QWidget* parent = nullptr;
    CModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        boxes << box->windowTitle();
        // After a replacement the "Info" box follows. It is only recorded here; the answerer
        // closes it because it is still visible after this return.
        if (!boxes.endsWith("Сохранить проект"))
            return;
        parent = box->parentWidget();
        QCOMPARE(box->icon(), QMessageBox::Question);
        for (QAbstractButton* button : box->buttons())
            labels << button->text();
        // The first button is the one that replaces, as the compared list of labels shows.
        if (replace)
            box->buttons().first()->click();
        else
            QTest::keyClick(box, Qt::Key(key));
    });
    window.Save();
    QCOMPARE(parent, &window);
    QCOMPARE(labels, (QStringList{"Заменить", "Сохранить под другим именем...", "Отмена"}));
    QCOMPARE(boxes, replace ? QStringList({"Сохранить проект", "Info"}) : QStringList({"Сохранить проект"}));
    // Only the replacement writes the edit to disk. Otherwise the other program's content stays
    // and the window remains modified.
    QCOMPARE(ReadFileBytes(start).contains("Поехали"), replace);
    QCOMPARE(window.modified, !replace);
}

void TestRealDialogs::renameUsesRealInputDialog()
{
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    // An item under a collapsed parent has no visible rectangle, so its centre would not point at
    // the group.
    window.groupsTree->expandAll();
    QTreeWidgetItem* item = FindGroupItem(window.groupsTree, "Меню");
    QString title, label, initial;
    QWidget* parent = nullptr;
    // NoEcho differs from the expected Normal, so the check proves that the mode was read from the
    // dialog.
    QLineEdit::EchoMode echo = QLineEdit::NoEcho;
    CModalAnswerer answerer([&](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input);
        title = input->windowTitle();
        label = input->labelText();
        initial = input->textValue();
        echo = input->textEchoMode();
        parent = input->parentWidget();
        input->setTextValue("Главное меню");
        input->accept();
    });
    QStringList shown;
    // Arranged before the menu is shown, as the next call has to find the answer waiting.
    AnswerPopup("Редактировать группу", &shown);
    window.ShowGroupsMenu(window.groupsTree->visualItemRect(item).center());
    QCOMPARE(answerer.count, 1);
    QCOMPARE(title, "Редактировать группу");
    QCOMPARE(label, "Название группы:");
    QCOMPARE(initial, "Меню");
    QCOMPARE(echo, QLineEdit::Normal);
    QCOMPARE(parent, &window);
    // The new name must reach both the tree item and the group behind it.
    QCOMPARE(item->text(0), "Главное меню");
    QCOMPARE(window.currentGroup->name, "Главное меню");
}

void TestRealDialogs::saveAsUsesRealFileDialog()
{
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    QString caption, selectedFilter;
    QStringList filters;
    QWidget* parent = &window;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    int boxes = 0;
    CModalAnswerer answerer([&](QWidget* modal) {
        // Two dialogs come through this one callback: first the file dialog, then the note that
        // the file was saved. That makes a count of 2 with one message box.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++boxes;
            QCOMPARE(box->windowTitle(), "Info");
            QCOMPARE(box->text(), "Файл сохранён!");
            QCOMPARE(box->icon(), QMessageBox::Information);
            QVERIFY(!box->parentWidget());
            Click(box, QMessageBox::Ok);
            return;
        }
        auto* files = qobject_cast<QFileDialog*>(modal);
        QVERIFY(files);
        caption = files->windowTitle();
        filters = files->nameFilters();
        selectedFilter = files->selectedNameFilter();
        mode = files->acceptMode();
        parent = files->parentWidget();
        // The object name of the input line inside Qt's own file dialog. A native dialog of the
        // platform would have no such child.
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        // The dialog starts in the folder it last showed: a full path is typed.
        QTest::keyClicks(name, dir.Path("menu"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    window.SaveAs();
    QCOMPARE(answerer.count, 2);
    QCOMPARE(caption, "Сохранить проект");
    QCOMPARE(filters, QStringList{"*.zes"});
    QCOMPARE(selectedFilter, "*.zes");
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QCOMPARE(parent, nullptr);
    QCOMPARE(boxes, 1);
    // The name was typed as "menu", without an extension, so finding menu.zes shows that the
    // extension was added.
    QVERIFY(ReadFileBytes(dir.Path("menu.zes")).contains("Настройки"));
    // Compared as QFileInfo, so that two spellings of the path to one file count as equal.
    QCOMPARE(QFileInfo(CDataStorage::GetInstance()->filePath), QFileInfo(dir.Path("menu.zes")));
}

void TestRealDialogs::openUsesRealFileDialog()
{
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    WriteFileBytes(dir.Path("other.zes"), ReadFileBytes(TestData("project/two-sections.zes")));
    MainWindow window;
    QString caption;
    QStringList filters;
    // Directory is just a value other than the expected ExistingFile.
    QFileDialog::FileMode fileMode = QFileDialog::Directory;
    CModalAnswerer answerer([&](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        QVERIFY(files);
        caption = files->windowTitle();
        filters = files->nameFilters();
        fileMode = files->fileMode();
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        QTest::keyClicks(name, dir.Path("other.zes"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    window.Open();
    QCOMPARE(answerer.count, 1);
    QCOMPARE(caption, "Открыть проект");
    QCOMPARE(filters, QStringList{"*.zes"});
    QCOMPARE(fileMode, QFileDialog::ExistingFile);
    QCOMPARE(TreeLabels(window.groupsTree), QStringList{"Root"});
    // windowTitle() returns the [*] mark as it was set; Qt turns it into an asterisk only on
    // display, when the window is modified.
    QCOMPARE(window.windowTitle(), "other.zes[*]");
}

// A translator who edited two languages gets both: the import dialog shows
// both selected with a summary each, the closing note names each, and each
// is a step of its own in the history.
void TestRealDialogs::importOfTwoLanguagesThroughRealDialogs()
{
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    const QString file = dir.Path("back.xml");
    // Each language changes exactly one string: "Начать" becomes "Старт" in ru, and "Options"
    // becomes "Settings" in en. The other two texts equal the project's, so each summary says 1
    // and the preview has 2 rows.
    WriteFileBytes(file, "<localization><languages><language name=\"ru\"/><language name=\"en\"/></languages>"
                         "<strings><s key=\"start\" ru=\"Старт\" en=\"Start\"/>"
                         "<s key=\"options\" ru=\"Настройки\" en=\"Settings\"/></strings></localization>");
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, "Меню"));
    QStringList seen;
    CModalAnswerer answerer([&](QWidget* modal) {
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            QTest::keyClicks(name, file);
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto* dialog = qobject_cast<ExcelImportWindow*>(modal)) {
            // Both languages are selected without the user touching the list.
            QCOMPARE(EntriesSelected(dialog->languageList), (QList<bool>{true, true}));
            const QString summary = dialog->summary->text();
            // A blank line separates the languages in the summary. The first two lines belong to
            // ru; section("\n\n", 1) takes everything after the first blank line, and its first
            // two lines belong to en.
            seen << summary.section('\n', 0, 1) << summary.section("\n\n", 1).section('\n', 0, 1);
            QCOMPARE(dialog->previewModel->rowCount(), 2);
            // The closing note opens inside the click, while this answerer's
            // timer is busy: a timer of its own answers it.
            CModalAnswerer note([&](QWidget* inner) {
                auto* box = qobject_cast<QMessageBox*>(inner);
                QVERIFY(box);
                seen << box->text();
                QCOMPARE(box->icon(), QMessageBox::Information);
                Click(box, QMessageBox::Ok);
            });
            ClickButton(dialog, "Import");
            // The note is counted by the inner answerer, so the outer one counts only the file
            // dialog and the import dialog.
            QCOMPARE(note.count, 1);
        }
    });
    window.ImportGame();
    QCOMPARE(answerer.count, 2);
    QCOMPARE(seen, (QStringList{"Язык «ru»:\nполучат новый или изменённый текст строк: 1",
                                "Язык «en»:\nполучат новый или изменённый текст строк: 1",
                                "Импорт перевода завершён.\n"
                                "Язык «ru»: получили новый или изменённый текст строк: 1.\n"
                                "Язык «en»: получили новый или изменённый текст строк: 1."}));
    QCOMPARE(ColumnTexts(window.stringsTable, 2), (QStringList{"Старт", "Настройки"}));
    QCOMPARE(ColumnTexts(window.stringsTable, 3), (QStringList{"Start", "Settings"}));
    // The languages were applied in the order ru, en, so undo takes back en first and leaves ru in
    // place.
    QCOMPARE(window.undoAction->text(), "Отменить: импорт перевода «en»");
    window.undoAction->trigger();
    QCOMPARE(ColumnTexts(window.stringsTable, 3), (QStringList{"Start", "Options"}));
    QCOMPARE(window.undoAction->text(), "Отменить: импорт перевода «ru»");
    window.undoAction->trigger();
    QCOMPARE(ColumnTexts(window.stringsTable, 2), (QStringList{"Начать", "Настройки"}));
    // With both steps undone the project is back at its loaded state and counts as unmodified.
    QVERIFY(!window.modified);
}

// Real widgets need the full QApplication that this macro creates.
QTEST_MAIN(TestRealDialogs)
#include "tst_realdialogs.moc"
