// The main window at start-up and its string table: filling, editing in
// place, the identifier check and adding strings.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "ItemData.h"
#include "MainWindow.h"
#include "ScriptedPrompt.h"
#include "StringTableModel.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

// Starts a real main window over a work directory and checks that the group tree, the string table
// and the modified flag agree with the strings in the CDataStorage singleton. Each test builds a
// scripted prompt, a work directory and then the window, in that order, so the window is destroyed
// first while the other two still exist. A start project has to be written before the window is
// built, because its constructor loads it. Answers to dialogs are queued before the action that
// asks for them, and the recorded calls are compared afterwards. Slots ending in _data supply the
// rows for the test of the same name.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsWithoutProject();
    void startsWithProject();
    void malformedStartProjectIsReported();
    void menusHoldEveryCommand();
    void layoutGivesTheTableTheWidth();
    void groupLabelShowsNameAsTyped_data();
    void groupLabelShowsNameAsTyped();
    void choosingGroupFillsItsRows();
    void rowsComingIntoViewAreFitted_data();
    void rowsComingIntoViewAreFitted();
    void editedCellReachesStore_data();
    void editedCellReachesStore();
    void duplicateIdentifierIsRefusedOnce();
    void identifierInAnotherCaseIsAccepted();
    void rowWithoutIdentifierStaysVisible();
    void insertWithoutGroupAddsNothing();
    void activatedWindowChoosesNoGroup_data();
    void activatedWindowChoosesNoGroup();
    void insertAddsEmptyStringAtBottom();
    void deepTreeFillsWithoutRecursion();
    void headerClicksSortOnlyTheTable();
};

// With no start project written, the window comes up with one placeholder group and three language
// columns, and no dialog is shown.
void TestMainWindow::startsWithoutProject()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    MainWindow window;
    QCOMPARE(TreeLabels(window.groupsTree), QStringList{QStringLiteral("Вставить название проекта")});
    QTableView* table = window.stringsTable;
    QCOMPARE(Headers(table), (QStringList{"key", "comment", "ru", "en", "de"}));
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(!window.currentGroup);
    // The window's own flag and Qt's flag are checked separately, since the first drives the
    // program's logic and the second the mark in the title bar.
    QVERIFY(!window.modified);
    QVERIFY(!window.isWindowModified());
    QVERIFY(window.isVisible());
    // Qt returns the title with its "[*]" placeholder intact; an asterisk appears in its place on
    // screen while the window is marked as modified.
    QCOMPARE(window.windowTitle(), QStringLiteral("Новый проект[*]"));
    QVERIFY(prompt.calls.isEmpty());
}

void TestMainWindow::startsWithProject()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    // TreeLabels puts one space before a name for each level below the root. The number counts a
    // group's own strings and leaves out its subgroups: "Меню" shows 2 although "Пауза" inside it
    // holds one more.
    QCOMPARE(TreeLabels(window.groupsTree),
             (QStringList{"Игра (1)", " Меню (2)", "  Пауза (1)", " Диалоги (1)"}));
    QTreeWidgetItem* root = window.groupsTree->topLevelItem(0);
    const QVariant data = root->data(0, Qt::UserRole);
    // The item carries a pointer to the live group, registered as a metatype under this name. The
    // next comparison shows that it is the store's root group itself and not a copy.
    QCOMPARE(QByteArray(data.typeName()), QByteArrayLiteral("SGroupStar"));
    QCOMPARE(GroupOf(data), CDataStorage::GetInstance()->rootGroup);
    QVERIFY(root->isExpanded());
    QVERIFY(!FindGroupItem(window.groupsTree, QStringLiteral("Меню"))->isExpanded());
    // No group is chosen at start, which is why the table below has its columns but no rows.
    QVERIFY(!window.groupsTree->currentItem());
    // Language columns start at 2, since column 0 holds the identifier and column 1 the comment.
    QCOMPARE(window.languageByColumn, (QMap<int, QString>{{2, "ru"}, {3, "en"}}));
    QCOMPARE(window.stringsTable->model()->rowCount(), 0);
    QVERIFY(!window.modified);
    QCOMPARE(window.windowTitle(), QStringLiteral("strings.zes[*]"));
    QVERIFY(prompt.calls.isEmpty());
}

// The elements are left open, so the parser runs out of input on the first line. The user gets one
// message naming the file and the line, and the window ends up as if there had been no project.
void TestMainWindow::malformedStartProjectIsReported()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(QByteArrayLiteral("<project><groups><group name=\"a\">"));
    MainWindow window;
    QCOMPARE(prompt.calls.size(), 1);
    const SPromptCall& box = prompt.calls.first();
    QCOMPARE(box.kind, QStringLiteral("critical"));
    QCOMPARE(box.title, QStringLiteral("Error!"));
    QCOMPARE(box.buttons, int(CPrompt::Ok));
    QVERIFY2(box.text.startsWith(QStringLiteral("Не удалось открыть проект")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("strings.zes")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("строка 1")), qPrintable(box.text));
    QCOMPARE(TreeLabels(window.groupsTree), QStringList{QStringLiteral("Вставить название проекта")});
    QVERIFY(!window.modified);
}

// Flattens the menu bar into one list, so that a command that is added, removed, renamed or moved,
// or whose shortcut changes, fails the comparison. A submenu such as "Недавние проекты" is listed
// by its title and not entered.
void TestMainWindow::menusHoldEveryCommand()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    MainWindow window;
    QStringList seen;
    for (QAction* menuAction : window.menuBar()->actions()) {
        seen << menuAction->text();
        // Entries are indented by two spaces to set them apart from menu titles. The text and the
        // shortcut are always joined by a space, so an entry without a shortcut ends in one, and
        // the expected list must keep it.
        for (QAction* action : menuAction->menu()->actions())
            seen << (action->isSeparator() ? QStringLiteral("  -")
                                           : QStringLiteral("  %1 %2").arg(
                                                 action->text(), action->shortcut().toString()));
    }
    // Shortcuts are written in Qt's portable form, "Ctrl+N", which does not depend on the platform
    // or the interface language.
    QCOMPARE(seen, (QStringList{"Файл",
                                "  Новый проект Ctrl+N",
                                "  Создать проект из файлов… ",
                                "  Открыть... Ctrl+O",
                                "  Недавние проекты ",
                                "  Сохранить... Ctrl+S",
                                "  Сохранить как... Ctrl+Shift+S",
                                "  -",
                                "  Память переводов… ",
                                "  Экспорт в игровую XML... Ctrl+E",
                                "  -",
                                "  Выход Ctrl+Q",
                                "Редактировать",
                                "  Отменить Ctrl+Z",
                                "  Повторить Ctrl+Shift+Z",
                                "  -",
                                "  Языки... Ctrl+L", "  Псевдоперевод… ", "  Проверить проект F7",
                                "  Заполнить точные совпадения… ",
                                "  -",
                                "  Предыдущая строка Ctrl+Up",
                                "  Следующая строка Ctrl+Down",
                                "  -",
                                "  Найти... Ctrl+F",
                                "  Найти и заменить... Ctrl+H",
                                "  Следующая строка без перевода Ctrl+J",
                                "  Предыдущая строка без перевода Ctrl+Shift+J",
                                "  Перевод на язык… ",
                                "  -",
                                "  Готово и дальше Ctrl+Return",
                                "  Утвердить Ctrl+Shift+Return",
                                "Excel",
                                "  Экспорт в Excel... Ctrl+Shift+E",
                                "  Экспорт в XLSX... ",
                                "  Экспорт в CSV... ",
                                "  Экспорт в XLIFF... ",
                                "  Экспорт в PO... ",
                                "  Экспорт шаблона POT... ",
                                "  Экспорт памяти переводов TMX... ",
                                "  Импорт из Excel... Ctrl+Shift+I",
                                "  Импорт из игрового формата... Ctrl+Alt+Shift+I",
                                "  Импорт из XLSX... ",
                                "  Импорт из CSV... ",
                                "  Импорт из XLIFF... ",
                                "  Импорт из PO... ",
                                "Помощь",
                                "  Руководство F1",
                                "  Сочетания клавиш ",
                                "  -",
                                "  О программе "}));
}

void TestMainWindow::layoutGivesTheTableTheWidth()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    QVERIFY(window.width() >= 600 && window.width() <= 1280);
    QVERIFY(window.height() >= 400 && window.height() <= 800);
    // Widths are final once the window has been shown and laid out; measured earlier, they would
    // be the widgets' provisional sizes.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.SelectGroup(CDataStorage::GetInstance()->rootGroup);
    QCoreApplication::processEvents();
    QTableView* table = window.stringsTable;
    // Widths of the columns after the identifier: the comment and the two languages of the small
    // project, three in all.
    auto textWidths = [table] {
        QList<int> widths;
        for (int column = 1; column < table->model()->columnCount(); ++column)
            widths << table->columnWidth(column);
        return widths;
    };
    // True when the text columns are equally wide and, together with the identifier column, fill
    // the viewport. Whole pixels may leave a remainder smaller than the number of text columns:
    // with a viewport of 902 and an identifier of 100, three columns get 267 each, the sum is 901,
    // and the difference of 1 is below 3.
    auto shareTheWidth = [&] {
        const QList<int> widths = textWidths();
        int sum = table->columnWidth(0);
        for (int width : widths) {
            if (width != widths.first())
                return false;
            sum += width;
        }
        return qAbs(sum - table->viewport()->width()) < widths.size();
    };
    QVERIFY(shareTheWidth());

    // A wider window widens the table and its columns, not the tree.
    const int treeWidth = window.groupsTree->width();
    // Both widths are taken before the resize and serve as the base for the later steps too.
    const int tableWidth = table->width();
    window.resize(window.width() + 200, window.height());
    QCoreApplication::processEvents();
    QCOMPARE(window.groupsTree->width(), treeWidth);
    QCOMPARE(table->width(), tableWidth + 200);
    QVERIFY(shareTheWidth());

    // The splitter hands width from the tree to the table.
    auto* splitter = qobject_cast<QSplitter*>(window.centralWidget());
    QVERIFY(splitter);
    // The tree takes 100 of the 200 pixels the table has just gained, so the table ends at its
    // first width plus 100.
    splitter->setSizes({treeWidth + 100, splitter->width() - treeWidth - 100});
    QCoreApplication::processEvents();
    QVERIFY(window.groupsTree->width() > treeWidth);
    QCOMPARE(table->width(), tableWidth + 100);
    QVERIFY(shareTheWidth());

    // A column the user dragged keeps its width when another group is shown.
    table->horizontalHeader()->resizeSection(2, 300);
    // Read after the resize, so the list holds 300 for column 2 next to whatever the other columns
    // have then. Equal shares no longer apply; from here on the widths must simply stay as they
    // are.
    const QList<int> dragged = textWidths();
    window.SelectGroup(CDataStorage::GetInstance()->rootGroup->children.first());
    QCoreApplication::processEvents();
    QCOMPARE(textWidths(), dragged);
}

// Names that look like QString place markers must reach the label untouched. With chained calls,
// "%1 (%2)" filled with "Бонус %1" becomes "Бонус %1 (%2)", and the next arg(2) would replace the
// marker inside the name and give "Бонус 2 (%2)".
void TestMainWindow::groupLabelShowsNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("strings");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << "Бонус" << 2 << "Бонус (2)";
    QTest::newRow("place marker") << "Бонус %1" << 2 << "Бонус %1 (2)";
    QTest::newRow("second marker") << "%2 из %1" << 1 << "%2 из %1 (1)";
    // QString::arg also treats %L1 as a marker, the one for localized numbers.
    QTest::newRow("localized marker") << "%L1" << 1 << "%L1 (1)";
    QTest::newRow("percent sign") << "100%" << 1 << "100% (1)";
    // A group without strings shows its bare name, with no "(0)".
    QTest::newRow("marker, no strings") << "Бонус %1" << 0 << "Бонус %1";
}

void TestMainWindow::groupLabelShowsNameAsTyped()
{
    QFETCH(QString, name);
    QFETCH(int, strings);
    QFETCH(QString, label);
    CScriptedPrompt prompt;
    CWorkDir dir;
    // The name goes into the XML attribute without escaping, so a data row must not contain a
    // quote, "<" or "&".
    QByteArray project = "<project><settings><languages><language name=\"ru\"/></languages></settings>"
                         "<groups><group id=\"0\" name=\"" + name.toUtf8() + "\"/></groups><strings>";
    // Each string gets its own identifier, k0, k1 and so on, so the count in the label cannot be
    // disturbed by duplicates. With 0 the strings element stays empty.
    for (int i = 0; i < strings; ++i)
        project += "<s key=\"k" + QByteArray::number(i) + "\" group=\"0\" comment=\"\" ru=\"\"/>";
    dir.WriteStartProject(project + "</strings></project>");
    MainWindow window;
    QCOMPARE(TreeLabels(window.groupsTree), QStringList{label});
}

void TestMainWindow::choosingGroupFillsItsRows()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    // Making the item current is what a user's click does; the window reacts by setting
    // currentGroup and filling the table.
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    QCOMPARE(window.currentGroup->name, QStringLiteral("Меню"));
    QTableView* table = window.stringsTable;
    QCOMPARE(ColumnTexts(table, 0), (QStringList{"start", "options"}));
    // ColumnTexts yields the real line break, while the display text checked further down replaces
    // it with an arrow and a zero-width space, at which the line may still wrap.
    QCOMPARE(ColumnTexts(table, 1), (QStringList{"", "Две\nстроки"}));
    QCOMPARE(ColumnTexts(table, 2), (QStringList{"Начать", "Настройки"}));
    QCOMPARE(ColumnTexts(table, 3), (QStringList{"Start", "Options"}));
    // A cell gives its string's pointer under UserRole whatever its column, so code holding any
    // index of the row can find the string.
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        const QVariant data = table->model()->index(1, column).data(Qt::UserRole);
        QCOMPARE(QByteArray(data.typeName()), QByteArrayLiteral("SElementStar"));
        QCOMPARE(ElementOf(data), FindString(QStringLiteral("options")));
    }
    // A text with a line break is one line in the table, whole in its editor.
    QCOMPARE(table->model()->index(1, 1).data().toString(), "Две\u21b5\u200bстроки");
    QVERIFY(prompt.calls.isEmpty());
    QVERIFY(!window.modified);

    // A shown string's missing text shows as empty; only a save gives it
    // that empty text, which the file then keeps.
    QVERIFY(!FindString(QStringLiteral("resume"))->texts.contains(QStringLiteral("en")));
    // "resume" has no English text in the project. The check uses contains() because value() would
    // return an empty string both for an absent text and for an empty one.
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Пауза")));
    QCOMPARE(ColumnTexts(table, 3), QStringList{QString()});
    QVERIFY(!FindString(QStringLiteral("resume"))->texts.contains(QStringLiteral("en")));
    // Save shows a message, so its answer has to be queued first.
    prompt.AnswerButton(CPrompt::Ok);
    window.Save();
    // The default "absent" would come back if the map still had no entry, which tells a stored
    // empty text from none at all.
    QCOMPARE(FindString(QStringLiteral("resume"))->texts.value(QStringLiteral("en"), "absent"),
             QString());
    // In the file "en" stands before "ru", the sorted order of the texts map and not the order of
    // the columns.
    QVERIFY(ReadFileBytes(dir.Path(QStringLiteral("data/strings.zes")))
                .contains("<s key=\"resume\" group=\"2\" comment=\"\" en=\"\" ru=\"Продолжить\"/>"));
    QVERIFY(!window.modified);
    prompt.calls.clear();

    // Selecting no group is allowed: it empties the table and clears currentGroup.
    window.SelectGroup(nullptr);
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(!window.currentGroup);
}

namespace {

// Describes what is on screen as the top row's number followed by the heights of the visible rows:
// rows 5 to 7 with heights 30, 60 and 30 give {5, 30, 60, 30}. Scrolling or fitting changes the
// list. rowAt returns -1 where there is no row, so an empty table gives {-1}, and when the rows
// end above the viewport's bottom the list holds just the top row.
QList<int> RowsOnScreen(const QTableView* table)
{
    QList<int> rows{table->rowAt(0)};
    const int bottom = table->rowAt(table->viewport()->height() - 1);
    for (int row = rows.first(); row >= 0 && row <= bottom; ++row)
        rows << table->rowHeight(row);
    return rows;
}

// Lays the table out and paints it, frame after frame, until a frame changes
// nothing on screen: fitting rows can make the view scroll and paint again.
void PaintUntilSettled(QTableView* table)
{
    // An empty list differs from any result of RowsOnScreen, which has at least one entry, so the
    // first frame always runs. The limit of 50 frames keeps a view that does not settle from
    // hanging the test.
    QList<int> before;
    for (int frame = 0; frame < 50 && RowsOnScreen(table) != before; ++frame) {
        before = RowsOnScreen(table);
        // Pending layout and scroll events are delivered before the paint, and those that painting
        // itself causes after it. repaint() paints at once, where update() would merely schedule
        // it.
        QCoreApplication::processEvents();
        table->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}

} // namespace

// Only rows on screen are measured; whatever brings rows into view, they must
// look as if every row had been fitted to its contents, and rows far off
// screen are never measured.
void TestMainWindow::rowsComingIntoViewAreFitted_data()
{
    // Each action brings rows into view in another way. "none" has no branch in the test and
    // covers the first fill of the table.
    QTest::addColumn<QString>("action");
    QTest::newRow("group shown") << "none";
    QTest::newRow("scrolled half way") << "scroll";
    QTest::newRow("refilled while scrolled") << "refill";
    QTest::newRow("rows deleted on screen") << "delete";
    QTest::newRow("window grown") << "grow";
    QTest::newRow("string inserted at the bottom") << "insert";
}

void TestMainWindow::rowsComingIntoViewAreFitted()
{
    QFETCH(QString, action);
    CScriptedPrompt prompt;
    CWorkDir dir;
    MainWindow window;
    window.resize(1000, 500);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SGroup* root = CDataStorage::GetInstance()->rootGroup;
    // The strings are put into the store behind the window's back, so they appear once the group
    // is selected below. Every third one, from key0 to key297, gets the long comment.
    for (int i = 0; i < 300; ++i) {
        auto* element = new SElement;
        element->key = QStringLiteral("key%1").arg(i);
        // Wraps to several lines in the comment column.
        element->comment = i % 3 ? QStringLiteral("one")
                                 : QStringLiteral("a comment long enough to wrap in its column");
        CDataStorage::GetInstance()->AddElement(root, element);
    }
    window.SelectGroup(root);
    QTableView* table = window.stringsTable;
    PaintUntilSettled(table);
    // Row 0 has the long comment and row 1 the short one, so this shows that fitting took place
    // and that the text really wraps at this width.
    QVERIFY(table->rowHeight(0) > 2 * table->rowHeight(1));
    // 297 is divisible by 3, so this row would become taller if it were measured. Keeping the
    // default height proves that it was not.
    SElement* farDown = FindString(QStringLiteral("key297"));   // a long comment
    const int unfitted = table->verticalHeader()->defaultSectionSize();

    // Half way down, rows not shown before come into view while key297 is still far below.
    if (action == "scroll" || action == "refill")
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    // The rows are first fitted at the scrolled position; the refill then has to fit them anew.
    if (action == "refill") {
        PaintUntilSettled(table);
        window.SelectGroup(root);
    } else if (action == "delete") {
        // Each pass deletes the row that is on top at that moment, which pulls rows up from below
        // without scrolling. The popup choice and the confirmation are queued before the menu
        // opens, since ShowTableMenu works through both. Four passes leave 296 of 300 rows.
        for (int i = 0; i < 4; ++i) {
            QStringList shown;
            AnswerPopup(QStringLiteral("Удалить строки"), &shown);
            prompt.AnswerButton(CPrompt::Yes);
            window.ShowTableMenu(CellCenter(table, table->rowAt(0), 0));
        }
        QCOMPARE(table->model()->rowCount(), 296);
    } else if (action == "grow") {
        // The width stays at 1000, so the wrapping does not change and the extra height just
        // uncovers more rows.
        window.resize(1000, 900);
    } else if (action == "insert") {
        QTest::keyClick(&window, Qt::Key_Insert);
        QCOMPARE(table->model()->rowCount(), 301);
    }
    PaintUntilSettled(table);

    const int top = table->rowAt(0);
    const int bottom = table->rowAt(table->viewport()->height() - 1);
    // At least five rows must be on screen, so that the comparison covers long and short comments.
    // A bottom of -1, meaning that the rows end early, fails here too.
    QVERIFY2(top >= 0 && bottom > top + 3, qPrintable(QStringLiteral("%1..%2").arg(top).arg(bottom)));
    // Deleting shifts the rows, so the row of key297 is looked up again. After an insert the view
    // stands at the end, where key297 may be in sight and fitted, so the new row, number 300 of
    // 301 counted from 0, is checked instead.
    if (action != "insert")
        QCOMPARE(table->rowHeight(window.stringsModel->RowOf(farDown)), unfitted);
    else   // the rows above the new one grew when fitted, and it is still in sight
        QCOMPARE(bottom, 300);
    // These heights have to be collected before resizeRowsToContents, which measures all rows and
    // overwrites them. The range top to bottom is kept, so the same rows are compared even if the
    // view moves.
    QList<int> lazy;
    for (int row = top; row <= bottom; ++row)
        lazy << table->rowHeight(row);
    table->resizeRowsToContents();
    QList<int> full;
    for (int row = top; row <= bottom; ++row)
        full << table->rowHeight(row);
    QCOMPARE(lazy, full);
}

// The third column names where the text must arrive: "key" and "comment" are fields of the string,
// anything else is a language code.
void TestMainWindow::editedCellReachesStore_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("identifier") << 0 << "start_game" << "key";
    QTest::newRow("comment") << 1 << "Кнопка\nв меню" << "comment";
    QTest::newRow("first language") << 2 << "Играть" << "ru";
    QTest::newRow("last language") << 3 << "Play" << "en";
}

void TestMainWindow::editedCellReachesStore()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    SElement* element = FindString(QStringLiteral("start"));
    EditCell(window.stringsTable, 0, column, text);
    // Reads the string itself and not the cell, so a text that changed only in the view would
    // fail.
    const QString got = stored == QLatin1String("key")       ? element->key
                        : stored == QLatin1String("comment") ? element->comment
                                                             : element->texts.value(stored);
    QCOMPARE(got, text);
    QVERIFY(window.modified);
    QVERIFY(window.isWindowModified());
    QVERIFY(prompt.calls.isEmpty());
}

// "hello" belongs to another group, so identifiers are unique across the project and not just
// within the rows shown. The number of calls matters as well: closing the editor after a refusal
// must not raise the message again.
void TestMainWindow::duplicateIdentifierIsRefusedOnce()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    SElement* element = FindString(QStringLiteral("start"));
    EditCell(window.stringsTable, 0, 0, QStringLiteral("hello"));   // in "Диалоги"
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("critical"));
    QCOMPARE(prompt.calls[0].parent, nullptr);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Error!"));
    QCOMPARE(prompt.calls[0].text, QStringLiteral("ID строки дублируется!"));
    QCOMPARE(prompt.calls[0].buttons, int(CPrompt::Ok));
    // The old identifier has to remain in both places, the cell and the string.
    QCOMPARE(CellText(window.stringsTable, 0, 0), QStringLiteral("start"));
    QCOMPARE(element->key, QStringLiteral("start"));
    // Nothing changed: there is nothing to save, nothing to undo.
    QVERIFY(!window.modified);
    QVERIFY(!window.undoAction->isEnabled());
}

// Identifiers are compared as typed. "Title" and " title" differ in case and in the leading space;
// a check that trimmed and ignored case would refuse the second. The space is also kept in what is
// stored.
void TestMainWindow::identifierInAnotherCaseIsAccepted()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    EditCell(window.stringsTable, 0, 0, QStringLiteral("Title"));
    EditCell(window.stringsTable, 1, 0, QStringLiteral(" title"));
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(ColumnTexts(window.stringsTable, 0), (QStringList{"Title", " title"}));
    QVERIFY(FindString(QStringLiteral("Title")) && FindString(QStringLiteral(" title")));
}

// A string without identifier keeps its row, so that nothing typed into it is
// out of sight: after the identifier is cleared, and after a new row's text
// was typed and another group was shown in between.
void TestMainWindow::rowWithoutIdentifierStaysVisible()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    SElement* element = FindString(QStringLiteral("start"));
    // Clearing an identifier is accepted without a message, unlike typing one that is already
    // used.
    QVERIFY(EditCell(window.stringsTable, 0, 0, QString()));
    QVERIFY(prompt.calls.isEmpty());
    QVERIFY(element->key.isEmpty());
    // Selecting the same group again rebuilds its rows from the store, which would drop the string
    // if rows without an identifier were skipped.
    window.SelectGroup(window.currentGroup);
    QCOMPARE(ColumnTexts(window.stringsTable, 0), (QStringList{"", "options"}));
    QCOMPARE(ColumnTexts(window.stringsTable, 2), (QStringList{"Начать", "Настройки"}));

    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Insert);
    // Row 2 is the new string, after "start" and "options"; column 3 is English.
    QVERIFY(EditCell(window.stringsTable, 2, 3, "Typed"));
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Диалоги")));
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    // Two strings with an empty identifier now share the group, so emptiness does not count as a
    // duplicate.
    QCOMPARE(ColumnTexts(window.stringsTable, 0), (QStringList{"", "options", ""}));
    QCOMPARE(ColumnTexts(window.stringsTable, 3), (QStringList{"Start", "Options", "Typed"}));
    QVERIFY(CDataStorage::GetInstance()->allElements.contains(element));
}

// Insert needs a chosen group to put the string into. Without one the key does nothing, and the
// project is not marked as modified.
void TestMainWindow::insertWithoutGroupAddsNothing()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    const int strings = CDataStorage::GetInstance()->allElements.size();
    QTest::keyClick(&window, Qt::Key_Insert);
    QCOMPARE(CDataStorage::GetInstance()->allElements.size(), strings);
    QCOMPARE(window.stringsTable->model()->rowCount(), 0);
    QVERIFY(!window.modified);
}

void TestMainWindow::activatedWindowChoosesNoGroup_data()
{
    QTest::addColumn<bool>("open");   // else right after start
    QTest::newRow("start") << false;
    QTest::newRow("open") << true;
}

// The tree takes the focus when the window is activated; Qt then makes its
// first item current unless told that "none" is the current item.
void TestMainWindow::activatedWindowChoosesNoGroup()
{
    QFETCH(bool, open);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    // Here a group is chosen before the project is opened again, so the old choice must not carry
    // over into the newly filled tree.
    if (open) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
        prompt.AnswerFile(dir.Path(QStringLiteral("data/strings.zes")));
        window.Open();
        // The focus is moved away from the tree so that setFocus below is a real change; Qt sends
        // no focus event to a widget that already has the focus.
        window.stringsTable->setFocus();
    }
    // Counted after Open, which loads the strings anew.
    const int strings = CDataStorage::GetInstance()->allElements.size();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.groupsTree->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), window.groupsTree);
    QVERIFY(!window.groupsTree->currentItem());
    QVERIFY(!window.currentGroup);
    QCOMPARE(window.stringsTable->model()->rowCount(), 0);
    QTest::keyClick(window.groupsTree, Qt::Key_Insert);
    QCOMPARE(CDataStorage::GetInstance()->allElements.size(), strings);
    QVERIFY(!window.modified);
    // The keyboard still chooses groups: Down makes the first item current.
    QTest::keyClick(window.groupsTree, Qt::Key_Down);
    QCOMPARE(window.currentGroup, CDataStorage::GetInstance()->rootGroup);
}

void TestMainWindow::insertAddsEmptyStringAtBottom()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    SGroup* group = window.currentGroup;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The first key goes to the window and the second to the table, and both must add a string: 2
    // + 2 = 4.
    QTest::keyClick(&window, Qt::Key_Insert);
    // The table has the focus now; the key it does not use reaches the window.
    QCOMPARE(QApplication::focusWidget(), window.stringsTable);
    QTest::keyClick(window.stringsTable, Qt::Key_Insert);
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(group->elements.size(), 4);
    QTableView* table = window.stringsTable;
    QCOMPARE(table->model()->rowCount(), 4);
    // The newest row becomes current, at its identifier, ready for typing.
    QCOMPARE(table->currentIndex(), table->model()->index(3, 0));
    QVERIFY(!table->isPersistentEditorOpen(table->currentIndex()));
    QCOMPARE(QApplication::focusWidget(), table);   // no cell editor took it
    SElement* added = group->elements.last();
    for (int column = 0; column < table->model()->columnCount(); ++column)
        QCOMPARE(ElementOf(table->model()->index(3, column).data(Qt::UserRole)), added);
    // A new string gets an empty text for each project language at once, whereas a loaded string
    // may have no entry for a language until the project is saved.
    QCOMPARE(added->texts, (QMap<QString, QString>{{"ru", ""}, {"en", ""}}));
    QVERIFY(added->key.isEmpty() && added->comment.isEmpty());
    QCOMPARE(CDataStorage::GetInstance()->allElements.last(), added);
    QVERIFY(window.modified);
    // Labels are a snapshot of the last rebuild.
    QCOMPARE(FindGroupItem(window.groupsTree, QStringLiteral("Меню"))->text(0),
             QStringLiteral("Меню (2)"));
}

void TestMainWindow::deepTreeFillsWithoutRecursion()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    MainWindow window;
    CDataStorage* storage = CDataStorage::GetInstance();
    SGroup* group = storage->rootGroup;
    const int depth = 10000;
    // Builds a chain of 10000 groups, each the single child of the one before. A fill that called
    // itself for each level would need as many nested calls and could exhaust the stack.
    for (int i = 0; i < depth; ++i) {
        auto* child = new SGroup;
        child->name = QStringLiteral("g%1").arg(i);
        child->parent = group;
        group->children << child;
        group = child;
    }
    // The second call has to discard the deep tree before filling it again, so clearing is tested
    // at this depth as well as filling.
    window.InitWidgets();
    window.InitWidgets();
    int levels = 0;
    // Follows the first child down to the leaf. The root item is not counted, so the levels equal
    // the number of groups added.
    for (QTreeWidgetItem* item = window.groupsTree->topLevelItem(0); item->childCount();
         item = item->child(0))
        ++levels;
    QCOMPARE(levels, depth);
}

// This expands to main() and refers to the class alone, so a test defined after it still runs,
// being declared among the private slots.
QTEST_MAIN(TestMainWindow)
// Three clicks: ascending, descending, the project's order again; the file
// keeps the project's order throughout, and edits reach the sorted row's string.
void TestMainWindow::headerClicksSortOnlyTheTable()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    // The text is laid out exactly as Save writes it, indentation included, because the saved file
    // is later compared with it byte by byte. The order b, a, c differs from both sorted orders.
    dir.WriteStartProject(QByteArrayLiteral(
        "<project>\n <settings>\n  <languages>\n   <language name=\"ru\"/>\n  </languages>\n </settings>\n"
        " <groups>\n  <group id=\"0\" name=\"G\"/>\n </groups>\n <strings>\n"
        "  <s key=\"b\" group=\"0\" comment=\"\" ru=\"x2\"/>\n"
        "  <s key=\"a\" group=\"0\" comment=\"\" ru=\"X1\"/>\n"
        "  <s key=\"c\" group=\"0\" comment=\"\" ru=\"x3\"/>\n </strings>\n</project>\n"));
    MainWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.groupsTree->setCurrentItem(window.groupsTree->topLevelItem(0));
    QTableView* table = window.stringsTable;
    const QString saved = dir.Path(QStringLiteral("data/strings.zes"));
    const QByteArray before = ReadFileBytes(saved);
    // "b" is the current string; through every sort below, the current cell has to follow it to
    // its new row.
    table->setCurrentIndex(table->model()->index(0, 2));   // "b"
    QHeaderView* header = table->horizontalHeader();
    // Clicks the middle of the section, away from the edges where a press would start a resize.
    auto click = [header](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    };
    // Each pair is the column clicked and the identifiers expected after it. The fourth click goes
    // to the Russian column, which starts again at ascending: X1, x2, x3 gives a, b, c. The
    // current row of "b" is 1, 1, 0 and 1 in turn.
    const QList<QPair<int, QStringList>> clicks{{0, {"a", "b", "c"}}, {0, {"c", "b", "a"}}, {0, {"b", "a", "c"}},
                                               {2, {"a", "b", "c"}}};
    for (const auto& [column, keys] : clicks) {
        click(column);
        QCOMPARE(ColumnTexts(table, 0), keys);
        QCOMPARE(window.stringsModel->Row(table->currentIndex().row()).element->key, QStringLiteral("b"));
    }
    QCOMPARE(header->sortIndicatorSection(), 2);
    // A refill of the group keeps the order; an edit reaches the row's string.
    window.SelectGroup(window.currentGroup);
    QCOMPARE(ColumnTexts(table, 0), (QStringList{"a", "b", "c"}));
    // Sorting is a matter of the view and does not count as a change to the project.
    QVERIFY(!window.modified);
    prompt.AnswerButton(CPrompt::Ok);
    window.Save();
    // The table is still sorted as a, b, c here, so equal bytes show that saving uses the
    // project's own order.
    QCOMPARE(ReadFileBytes(saved), before);
    // Row 0 is "a" on screen but "b" in the project, so an edit that ignored the sorting would
    // change the wrong string. The result is looked up by identifier because the new text "y1" may
    // move the row.
    QVERIFY(EditCell(table, 0, 2, QStringLiteral("y1")));
    QCOMPARE(FindString(QStringLiteral("a"))->texts.value(QStringLiteral("ru")), QStringLiteral("y1"));
}

#include "tst_mainwindow.moc"
