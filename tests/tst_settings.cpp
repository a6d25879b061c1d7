// What the window keeps between runs: its geometry, splitters and find bar
// choices, the chosen languages, the table's columns, and the recent projects
// of the "Файл" menu.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "MainWindow.h"
#include "ProblemsDock.h"
#include "RecentProjects.h"
#include "ScriptedPrompt.h"
#include "StringTableModel.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Looks in the first menu of the menu bar and accepts an action only when it owns a submenu and
// carries exactly this text. The callers use the result at once, so the title here has to stay
// equal to the one the window shows.
QMenu* RecentMenu(MainWindow& window)
{
    QMenu* file = window.menuBar()->actions().first()->menu();
    for (QAction* action : file->actions())
        if (action->menu() && action->text() == "Недавние проекты")
            return action->menu();
    return nullptr;
}

// Emits aboutToShow by hand, as a real opening would before the menu appears, so entries filled in
// on that signal are present. The texts keep the order of the menu's actions: entry i here is
// actions().at(i), which the tests rely on when they trigger an entry.
QStringList Entries(QMenu* menu)
{
    emit menu->aboutToShow();
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << action->text();
    return entries;
}

// The same strings in German, English and French: the project's own order.
QByteArray OtherLanguagesProject()
{
    // The leading blank in the last replacement keeps it to the attribute of a string: ru="X"
    // becomes de="X" with the same text. French is added to the languages alone, so no string has
    // a text for it.
    return SmallProject()
        .replace("<language name=\"ru\"/>", "<language name=\"de\"/>")
        .replace("<language name=\"en\"/>", "<language name=\"en\"/><language name=\"fr\"/>")
        .replace(" ru=\"", " de=\"");
}

// Walks the positions on the screen and turns each into a model column through logicalIndex, so
// moved columns come out in the order the user sees. Reading the model's headers directly would
// give the same list before and after a move.
QStringList VisualHeaders(const QTableView* table)
{
    QStringList headers;
    const QHeaderView* header = table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        headers << table->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
    return headers;
}

// columnWidth wants a model column, not a place on the screen, so a moved column is still found by
// its title. A title that is absent gives column -1 and width 0, which differs from the widths
// expected here.
int WidthOf(const QTableView* table, const QString& title)
{
    return table->columnWidth(Headers(table).indexOf(title));
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so nothing a window stored in
    // one of them reaches the next.
    void init() { QSettings().clear(); }
    void restoredInSecondWindow();
    void columnsByTitle_data();
    void columnsByTitle();
    void recentProjects();
    void goneRecentProjectLeavesTheList();
};

// The first window lives in a block of its own: it is closed and destroyed before the second is
// built, so what they have in common can come from the stored settings.
void TestSettings::restoredInSecondWindow()
{
    CWorkDir work;
    work.WriteStartProject(SmallProject());
    CScriptedPrompt prompt;
    QList<int> body;
    QList<int> table;
    {
        MainWindow first;
        first.resize(900, 640);
        auto* bodySplitter = first.findChild<QSplitter*>("bodySplitter");
        auto* tableSplitter = first.findChild<QSplitter*>("tableSplitter");
        bodySplitter->setSizes({300, 600});
        tableSplitter->setSizes({250, 300});
        // setSizes is a request that the splitter fits to its real room and the minimum sizes of
        // its children. The sizes are therefore read back, and these are what the second window is
        // compared with, not the numbers asked for.
        body = bodySplitter->sizes();
        table = tableSplitter->sizes();
        first.findChild<QCheckBox*>("findPattern")->setChecked(true);
        first.findChild<QComboBox*>("findField")->setCurrentText("en");
        first.findChild<QComboBox*>("findScope")->setCurrentIndex(1);
        // Both windows run the check before they touch the reference choice, so the language is
        // set and compared in the same state of the panel.
        first.problemsDock->RunCheck();
        first.problemsDock->ReferenceChoice()->setCurrentText("en");
        first.ShowTranslation("en");
        QVERIFY(first.close());
    }
    MainWindow second;
    QCOMPARE(second.size(), QSize(900, 640));
    QCOMPARE(second.findChild<QSplitter*>("bodySplitter")->sizes(), body);
    QCOMPARE(second.findChild<QSplitter*>("tableSplitter")->sizes(), table);
    QVERIFY(second.findChild<QCheckBox*>("findPattern")->isChecked());
    QCOMPARE(second.findChild<QComboBox*>("findField")->currentText(), QStringLiteral("en"));
    QCOMPARE(second.findChild<QComboBox*>("findScope")->currentIndex(), 1);
    second.problemsDock->RunCheck();
    QCOMPARE(second.problemsDock->ReferenceChoice()->currentText(), QStringLiteral("en"));
    QCOMPARE(second.stringsModel->TranslationLanguage(), QStringLiteral("en"));
    QCOMPARE(second.findChild<QComboBox*>("findTranslation")->currentText(), QStringLiteral("перевод на en"));
    // Covers both windows: neither the closing of the first nor the start of the second may ask
    // anything, since no text was edited.
    QCOMPARE(prompt.calls.size(), 0);
}

// Widths and order follow the columns' titles, so a project with other
// languages gets the widths of those it shares; an order never changed is
// the project's.
void TestSettings::columnsByTitle_data()
{
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("translationOrder");   // of the view of the translation into en
    // The project's order is key, comment, ru, en, and moving en to place 1 gives key, en,
    // comment, ru. The translation view follows the same stored order for the columns it shares,
    // so en stands before ru there too.
    QTest::newRow("same project") << true << SmallProject() << QStringList{"key", "en", "comment", "ru"}
                                  << QStringList{"Группа", "key", "en", "ru", "Состояние"};
    // Titles unknown to the stored order keep their places in the project's order: de stays at 2
    // and fr at 4. The known ones fill the places left, 0, 1 and 3, in stored order: key, en,
    // comment. In the translation view key and en fill places 1 and 3 in the same way, so de stays
    // between them.
    QTest::newRow("other languages") << true << OtherLanguagesProject()
                                     << QStringList{"key", "en", "de", "comment", "fr"}
                                     << QStringList{"Группа", "key", "de", "en", "Состояние"};
    // The widths are changed in this row as well, but no column is moved, so the stored widths
    // apply while the order is taken from the new project.
    QTest::newRow("order never changed") << false << OtherLanguagesProject()
                                         << QStringList{"key", "comment", "de", "en", "fr"}
                                         << QStringList{"Группа", "key", "de", "en", "Состояние"};
}

void TestSettings::columnsByTitle()
{
    QFETCH(bool, moved);
    QFETCH(QByteArray, next);
    QFETCH(QStringList, order);
    QFETCH(QStringList, translationOrder);
    CWorkDir work;
    work.WriteStartProject(SmallProject());
    CScriptedPrompt prompt;
    {
        MainWindow first;
        first.resize(900, 640);
        QHeaderView* header = first.stringsTable->horizontalHeader();
        header->resizeSection(Headers(first.stringsTable).indexOf("en"), 333);
        header->resizeSection(Headers(first.stringsTable).indexOf("comment"), 155);
        // moveSection takes places on the screen, while resizeSection above takes model columns,
        // hence the way through visualIndex. Here en goes from place 3 to place 1, right after the
        // key.
        if (moved)
            header->moveSection(header->visualIndex(Headers(first.stringsTable).indexOf("en")), 1);
        QVERIFY(first.close());
    }
    // Replaces the start project between the two windows and leaves the settings alone, so the
    // second window meets stored columns that may belong to other languages.
    work.WriteStartProject(next);
    MainWindow second;
    QCOMPARE(VisualHeaders(second.stringsTable), order);
    QCOMPARE(WidthOf(second.stringsTable, "en"), 333);
    QCOMPARE(WidthOf(second.stringsTable, "comment"), 155);
    // Another group refills the table: the columns stay as they are.
    second.groupsTree->setCurrentItem(FindGroupItem(second.groupsTree, "Диалоги"));
    QCOMPARE(VisualHeaders(second.stringsTable), order);
    QCOMPARE(WidthOf(second.stringsTable, "en"), 333);
    // The translation view has a different set of columns. Going there and back must not leave its
    // order behind in the ordinary view.
    second.ShowTranslation("en");
    QCOMPARE(VisualHeaders(second.stringsTable), translationOrder);
    second.ShowTranslation(QString());
    QCOMPARE(VisualHeaders(second.stringsTable), order);
    QCOMPARE(prompt.calls.size(), 0);
}

// Opened and saved projects come first, without repeats, at most ten; an
// entry opens its project after the save question.
void TestSettings::recentProjects()
{
    CWorkDir work;
    work.WriteStartProject(SmallProject());
    // The files have equal contents, so the list can tell them apart by their paths alone.
    for (int i = 0; i < 11; ++i)
        WriteFileBytes(work.Path(QStringLiteral("p%1.zes").arg(i)), SmallProject());
    CScriptedPrompt prompt;
    MainWindow window;
    for (int i = 0; i < 11; ++i) {
        prompt.AnswerFile(work.Path(QStringLiteral("p%1.zes").arg(i)));
        window.Open();
    }
    prompt.AnswerFile(work.Path("copy.zes"));
    window.SaveAs();
    // The start project, eleven opened ones and the copy make thirteen. Ten stay: the copy, then
    // p10 down to p2, while p1, p0 and the start project drop out. The first nine entries have
    // their digit as a shortcut, the tenth is numbered without one.
    const QStringList entries = Entries(RecentMenu(window));
    QCOMPARE(entries.size(), CRecentProjects::kept);
    QVERIFY2(entries.first().startsWith("&1 copy.zes — "), qPrintable(entries.first()));
    QVERIFY2(entries.at(1).startsWith("&2 p10.zes — "), qPrintable(entries.at(1)));
    QVERIFY2(entries.last().startsWith("10 p2.zes — "), qPrintable(entries.last()));

    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, "Меню"));
    // The edit leaves the project unsaved, which is what makes the next choice ask its question.
    // The answer No goes on without saving.
    QVERIFY(EditCell(window.stringsTable, 0, 3, "changed"));
    prompt.AnswerButton(CPrompt::No);
    // Entry 3 counted from zero is p8, after copy, p10 and p9. Once opened it moves to the top of
    // the list.
    RecentMenu(window)->actions().at(3)->trigger();
    QCOMPARE(prompt.calls.last().kind, QStringLiteral("question"));
    QCOMPARE(CDataStorage::GetInstance()->filePath, work.Path("p8.zes"));
    QVERIFY(Entries(RecentMenu(window)).first().startsWith("&1 p8.zes — "));
}

void TestSettings::goneRecentProjectLeavesTheList()
{
    CWorkDir work;
    work.WriteStartProject(SmallProject());
    // The path enters the list before the window exists, and no such file is ever written. The
    // start project is then put in front of it, which makes two entries with the missing one at
    // index 1.
    CRecentProjects::Add(work.Path("gone.zes"));
    CScriptedPrompt prompt;
    MainWindow window;
    QCOMPARE(Entries(RecentMenu(window)).size(), 2);
    RecentMenu(window)->actions().at(1)->trigger();
    QCOMPARE(prompt.calls.last().kind, QStringLiteral("critical"));
    QVERIFY(prompt.calls.last().text.contains("gone.zes"));
    const QStringList entries = Entries(RecentMenu(window));
    QCOMPARE(entries.size(), 1);
    QVERIFY(entries.first().contains("strings.zes"));
    // The failed opening leaves the former project in place, still under the relative path it was
    // started with.
    QCOMPARE(CDataStorage::GetInstance()->filePath, QStringLiteral("data/strings.zes"));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
