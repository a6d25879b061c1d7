// Файл → «Создать проект из файлов…»: the dialog's preview of the project the
// files make, and the window taking that project unsaved.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "CreateProjectWindow.h"
#include "DialogDriver.h"
#include "MainWindow.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// Checks the create-project dialog twice over the same catalogs. The preview test hands paths
// straight to a dialog of its own and reads its widgets, while the window test starts from the
// menu action of a main window and answers the file questions in advance. In both, the project
// only comes out of files added first: the tree, the report and the OK button are read after that,
// and the window's storage only after OK.
class TestCreateWindow : public QObject
{
    Q_OBJECT

private slots:
    void preview_data();
    void preview();
    void windowTakesTheProjectUnsaved();
};

void TestCreateWindow::preview_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("groups"); // "path: strings"
    QTest::addColumn<QStringList>("report"); // lines the report holds
    // The fuzzy entry is counted and its string still stands among the 6. Each report text must
    // match a whole line, so a changed number or ending fails it.
    QTest::newRow("a template and its catalogs")
        << "po" << QStringList{"game.pot", "de.po", "fr.po"} << QStringList{"game / game: 6"}
        << QStringList{"6 строк в 1 группе; языки: en, de, fr",
                       "Неточных переводов (fuzzy), взятых со статусом «требует проверки»: 1"};
    // A .po file read as XLIFF fails as XML. The empty group list also tells the test to expect a
    // disabled OK button and no project.
    QTest::newRow("files of another format make nothing")
        << "xliff" << QStringList{"de.po"} << QStringList()
        << QStringList{"Проект не создан: " + TestData("create/de.po")
                       + ": это не XML-файл: в нём нет ни одного элемента"};
}

void TestCreateWindow::preview()
{
    QFETCH(QString, format);
    QFETCH(QStringList, files);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, report);
    CreateProjectWindow dialog;
    // The format is picked by its item data, so a reworded label does not matter; an unknown value
    // would give index -1 and select nothing.
    dialog.formatChoice->setCurrentIndex(dialog.formatChoice->findData(format));
    QStringList paths;
    for (const QString& file : files)
        paths << TestData("create/" + file);
    dialog.AddFiles(paths);
    QStringList shown;
    for (int i = 0; i < dialog.groups->topLevelItemCount(); ++i)
        shown << dialog.groups->topLevelItem(i)->text(0) + ": " + dialog.groups->topLevelItem(i)->text(1);
    QCOMPARE(shown, groups);
    const QStringList lines = dialog.report->toPlainText().split('\n');
    for (const QString& line : report)
        QVERIFY2(lines.contains(line), qPrintable(dialog.report->toPlainText()));
    QCOMPARE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled(), !groups.isEmpty());
    QCOMPARE(bool(dialog.TakeProject()), !groups.isEmpty());
}

// The files are picked one by one through the file question; the project
// replaces the window's as Open does, and closing would ask to save it.
void TestCreateWindow::windowTakesTheProjectUnsaved()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    QAction* action = nullptr;
    for (QAction* candidate : window.findChildren<QAction*>())
        if (candidate->text() == "Создать проект из файлов…")
            action = candidate;
    QVERIFY(action);
    // One answer for each of the two clicks on the add button below, so the number of answers and
    // clicks must stay equal.
    prompt.AnswerFile(TestData("create/game.pot"));
    prompt.AnswerFile(TestData("create/de.po"));
    // Set up before the trigger, because a modal dialog keeps trigger() from returning until
    // something closes it.
    CWhenModal<CreateProjectWindow> pick([](CreateProjectWindow* dialog) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Добавить файл...") {
                button->click();
                button->click();
            }
        dialog->buttons->button(QDialogButtonBox::Ok)->click();
    });
    action->trigger();
    QVERIFY(pick.ran);
    QCOMPARE(prompt.Count("open"), 2);
    const CDataStorage* store = CDataStorage::GetInstance();
    // The start project's contents must be gone: these are the template's six strings, with German
    // from de.po.
    QCOMPARE(store->languages, QStringList({"en", "de"}));
    QCOMPARE(store->allElements.size(), 6);
    QVERIFY(store->filePath.isEmpty());
    QVERIFY(window.isWindowModified());
}

// Widgets need a QApplication, which the GUI-less main does not make.
QTEST_MAIN(TestCreateWindow)
#include "tst_createwindow.moc"
