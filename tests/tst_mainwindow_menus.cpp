// The context menus of the group tree and the string table, driven through
// the real popup menus.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "ItemData.h"
#include "MainWindow.h"
#include "ScriptedPrompt.h"
#include "StringTableModel.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Gives the point in viewport coordinates, the form ShowGroupsMenu expects. visualItemRect yields
// no usable rectangle for an item inside a collapsed branch, so callers run expandAll first.
QPoint CenterOf(QTreeWidget* tree, const QString& group)
{
    return tree->visualItemRect(FindGroupItem(tree, group)).center();
}

} // namespace

// Each private slot without the _data suffix is one test, and Qt Test runs it once per row of its
// _data partner if it has one. The tests build the same fixture in a fixed order: the scripted
// prompt, the work directory with the small project written into it, then the window, which comes
// up with that project loaded. Locals are destroyed in reverse, so the window goes while the
// prompt and directory still exist. The small project holds five strings: one in Игра, two in
// Меню, one in Пауза under Меню, and one in Диалоги.
class TestMainWindowMenus : public QObject
{
    Q_OBJECT

private slots:
    void groupMenuEntries_data();
    void groupMenuEntries();
    void noMenuOverEmptySpace();
    void newGroup_data();
    void newGroup();
    void renameGroup_data();
    void renameGroup();
    void deleteGroup_data();
    void deleteGroup();
    void deletingGroupFreesItsIdentifiers();
    void addStringFromMenu();
    void deleteRows_data();
    void deleteRows();
};

void TestMainWindowMenus::groupMenuEntries_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("entries");
    // The root differs from a subgroup only in lacking «Удалить группу»; a dash stands for a
    // separator.
    QTest::newRow("root") << "Игра"
                          << QStringList{"Новая группа", "Редактировать группу", "Ограничение длины…", "-",
                                         "Добавить строку"};
    QTest::newRow("subgroup") << "Меню"
                              << QStringList{"Новая группа", "Редактировать группу",
                                             "Удалить группу", "Ограничение длины…", "-", "Добавить строку"};
}

void TestMainWindowMenus::groupMenuEntries()
{
    QFETCH(QString, group);
    QFETCH(QStringList, entries);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->expandAll();
    QStringList shown;
    // The answer has to be arranged before the menu opens, because the list of entries is already
    // filled in when ShowGroupsMenu returns. No entry is named here, and the later checks confirm
    // that nothing was triggered: no prompt and no modification.
    AnswerPopup(QString(), &shown);
    window.ShowGroupsMenu(CenterOf(window.groupsTree, group));
    QCOMPARE(shown, entries);
    // The menu acts on the group under the pointer, which it makes current.
    QCOMPARE(window.currentGroup->name, group);
    QVERIFY(prompt.calls.isEmpty());
    QVERIFY(!window.modified);
}

void TestMainWindowMenus::noMenuOverEmptySpace()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    // Five pixels above the bottom edge of the viewport, which is below the last group as long as
    // the tree does not fill its height.
    const QPoint below(10, window.groupsTree->viewport()->height() - 5);
    window.ShowGroupsMenu(below);
    // The root group has a single string, so the table has free space under its only row for the
    // second click.
    window.SelectGroup(CDataStorage::GetInstance()->rootGroup);
    window.ShowTableMenu(QPoint(10, window.stringsTable->viewport()->height() - 5));
    // No popup answer was arranged in this test, so a menu must not have opened at either point.
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(prompt.calls.isEmpty());
}

void TestMainWindowMenus::newGroup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("created");
    // The surrounding spaces are deliberate: the test compares the stored name with this exact
    // text, so trimming would fail it.
    QTest::newRow("named") << " Новая " << true << true;
    // Пауза already exists under Меню. Duplicate names are accepted, which is why newGroup reaches
    // the new item by its index and not by a search for its name.
    QTest::newRow("same name as a sibling") << "Пауза" << true << true;
    QTest::newRow("empty") << "" << true << false;
    // A usable name with ok set to false shows that cancelling wins over whatever was typed.
    QTest::newRow("cancelled") << "Имя" << false << false;
}

void TestMainWindowMenus::newGroup()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(bool, created);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->expandAll();
    QTreeWidgetItem* menuItem = FindGroupItem(window.groupsTree, QStringLiteral("Меню"));
    // The tree item carries its SGroup pointer in the UserRole data, so the model and the tree can
    // be checked side by side after the menu has acted.
    SGroup* menu = GroupOf(menuItem->data(0, Qt::UserRole));
    QStringList shown;
    AnswerPopup(QStringLiteral("Новая группа"), &shown);
    prompt.AnswerText(name, ok);
    window.ShowGroupsMenu(window.groupsTree->visualItemRect(menuItem).center());

    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("text"));
    QCOMPARE(prompt.calls[0].parent, &window);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Новая группа"));
    QCOMPARE(prompt.calls[0].text, QStringLiteral("Название группы:"));
    QCOMPARE(prompt.calls[0].initial, QString());
    // Меню starts with one child, Пауза, so a successful creation gives 2 and an empty or
    // cancelled name leaves 1.
    QCOMPARE(menu->children.size(), created ? 2 : 1);
    QCOMPARE(menuItem->childCount(), created ? 2 : 1);
    QCOMPARE(window.modified, created);
    if (!created) {
        // Even without a new group the selection has moved, since opening the menu makes the
        // clicked group current.
        QCOMPARE(window.currentGroup, menu);
        return;
    }
    // New groups go to the end of the children, so the model's last child and the tree's child 1
    // must be the same group.
    SGroup* added = menu->children.last();
    QCOMPARE(added->name, name);
    QCOMPARE(added->parent, menu);
    QCOMPARE(added->id, 0);
    // The label of a group without strings is the bare name, with no count in brackets.
    QCOMPARE(menuItem->child(1)->text(0), name);
    QCOMPARE(GroupOf(menuItem->child(1)->data(0, Qt::UserRole)), added);
    QCOMPARE(window.groupsTree->currentItem(), menuItem->child(1));
    QCOMPARE(window.currentGroup, added);
    QCOMPARE(window.stringsTable->model()->rowCount(), 0);
}

void TestMainWindowMenus::renameGroup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    // The label expected in the tree afterwards. An untouched Меню reads "Меню (2)", the name
    // followed by the number of its own strings; the one in Пауза is not counted.
    QTest::addColumn<QString>("label");
    QTest::newRow("renamed") << "Главное меню" << true << "Главное меню";
    QTest::newRow("empty") << "" << true << "Меню (2)";
    QTest::newRow("cancelled") << "Другое" << false << "Меню (2)";
    // Confirming the old name counts as no change, so the project must stay unmodified.
    QTest::newRow("confirmed unchanged") << "Меню" << true << "Меню (2)";
}

void TestMainWindowMenus::renameGroup()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(QString, label);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->expandAll();
    QTreeWidgetItem* menuItem = FindGroupItem(window.groupsTree, QStringLiteral("Меню"));
    SGroup* menu = GroupOf(menuItem->data(0, Qt::UserRole));
    QStringList shown;
    AnswerPopup(QStringLiteral("Редактировать группу"), &shown);
    prompt.AnswerText(name, ok);
    window.ShowGroupsMenu(window.groupsTree->visualItemRect(menuItem).center());

    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].parent, &window);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Редактировать группу"));
    QCOMPARE(prompt.calls[0].text, QStringLiteral("Название группы:"));
    QCOMPARE(prompt.calls[0].initial, QStringLiteral("Меню"));
    QCOMPARE(menuItem->text(0), label);
    // Derived from the expected label: "Главное меню" equals the entered name, so it is a rename.
    // In the other rows the label "Меню (2)" differs from the name, even for the entered "Меню",
    // so the result is false.
    const bool renamed = label == name;
    QCOMPARE(menu->name, renamed ? name : QStringLiteral("Меню"));
    QCOMPARE(window.modified, renamed);
}

void TestMainWindowMenus::deleteGroup_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(CPrompt::Yes);
    QTest::newRow("no") << int(CPrompt::No);
}

void TestMainWindowMenus::deleteGroup()
{
    QFETCH(int, answer);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->expandAll();
    QStringList shown;
    AnswerPopup(QStringLiteral("Удалить группу"), &shown);
    prompt.AnswerButton(CPrompt::Button(answer));
    window.ShowGroupsMenu(CenterOf(window.groupsTree, QStringLiteral("Пауза")));

    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("question"));
    QCOMPARE(prompt.calls[0].parent, &window);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Удалить группу"));
    // The question states how many strings will be lost; Пауза has one, which exercises the
    // singular form.
    QCOMPARE(prompt.calls[0].text, QStringLiteral("Удалить группу «Пауза» и 1 строку в ней?"));
    QCOMPARE(prompt.calls[0].buttons, int(CPrompt::Yes | CPrompt::No));
    // No is the default, so an absent-minded Enter does not delete the group.
    QCOMPARE(prompt.calls[0].defaultButton, int(CPrompt::No));
    if (answer != CPrompt::Yes) {
        // Leading spaces in the labels show the depth in the tree, so this also checks that Пауза
        // is still nested under Меню.
        QCOMPARE(TreeLabels(window.groupsTree),
                 (QStringList{"Игра (1)", " Меню (2)", "  Пауза (1)", " Диалоги (1)"}));
        QCOMPARE(window.currentGroup->name, QStringLiteral("Пауза"));
        QVERIFY(!window.modified);
        return;
    }
    // The only child is gone; its parent is current and shows its strings.
    QCOMPARE(TreeLabels(window.groupsTree), (QStringList{"Игра (1)", " Меню (2)", " Диалоги (1)"}));
    QCOMPARE(window.groupsTree->currentItem(), FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    QCOMPARE(window.currentGroup->name, QStringLiteral("Меню"));
    QVERIFY(window.currentGroup->children.isEmpty());
    QCOMPARE(ColumnTexts(window.stringsTable, 0), (QStringList{"start", "options"}));
    QVERIFY(window.modified);
}

// Deleting a group must also release the keys of its strings, including those in nested groups, so
// that they can be given to other strings.
void TestMainWindowMenus::deletingGroupFreesItsIdentifiers()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->expandAll();
    QStringList shown;
    AnswerPopup(QStringLiteral("Удалить группу"), &shown);
    prompt.AnswerButton(CPrompt::Yes);
    window.ShowGroupsMenu(CenterOf(window.groupsTree, QStringLiteral("Меню")));
    // Removing Меню takes its own two strings and the one in Пауза with it: 5 - 3 = 2.
    QCOMPARE(CDataStorage::GetInstance()->allElements.size(), 2);

    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Диалоги")));
    // Row 0 of Диалоги is the string "hello". The rename has to go through without a complaint, so
    // the only recorded prompt remains the one about the deletion.
    EditCell(window.stringsTable, 0, 0, QStringLiteral("resume"));
    QCOMPARE(prompt.calls.size(), 1);
    // The English text proves that the key now leads to the renamed string and not to a leftover
    // of the deleted branch.
    QCOMPARE(FindString(QStringLiteral("resume"))->texts.value(QStringLiteral("en")),
             QStringLiteral("Hello"));
}

void TestMainWindowMenus::addStringFromMenu()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.groupsTree->expandAll();
    QStringList shown;
    AnswerPopup(QStringLiteral("Добавить строку"), &shown);
    window.ShowGroupsMenu(CenterOf(window.groupsTree, QStringLiteral("Диалоги")));
    // The click switches to Диалоги first, so the string is added there and not to the group that
    // was current before.
    QCOMPARE(window.currentGroup->name, QStringLiteral("Диалоги"));
    QCOMPARE(window.currentGroup->elements.size(), 2);
    // The new string goes to the end with an empty key and raises no prompt, yet already marks the
    // project as modified.
    QCOMPARE(ColumnTexts(window.stringsTable, 0), (QStringList{"hello", ""}));
    QVERIFY(window.modified);
    QVERIFY(prompt.calls.isEmpty());
}

void TestMainWindowMenus::deleteRows_data()
{
    QTest::addColumn<QString>("how");   // "menu": right click on the first row; "key": Delete on a selection
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("one by the menu, yes") << "menu" << QList<int>{} << int(CPrompt::Yes)
        << "Удалить строку «start» из группы «Игра / Меню»?" << QStringList{"options"};
    QTest::newRow("one by the menu, no") << "menu" << QList<int>{} << int(CPrompt::No)
        << "Удалить строку «start» из группы «Игра / Меню»?" << QStringList{"start", "options"};
    // Row 1 is selected but the click lands on row 0. Only the clicked row may be deleted, so
    // "options" survives.
    QTest::newRow("menu outside the selection") << "menu" << QList<int>{1} << int(CPrompt::Yes)
        << "Удалить строку «start» из группы «Игра / Меню»?" << QStringList{"options"};
    QTest::newRow("selection by the key") << "key" << QList<int>{0, 1} << int(CPrompt::Yes)
        << "Удалить 2 строки из группы «Игра / Меню»?" << QStringList{};
    // With rows from more than one group the question gives the number of groups instead of a
    // path.
    QTest::newRow("found in several groups") << "found" << QList<int>{0, 1, 2} << int(CPrompt::Yes)
        << "Удалить 3 строки из 2 групп?" << QStringList{};
}

void TestMainWindowMenus::deleteRows()
{
    QFETCH(QString, how);
    QFETCH(QList<int>, selected);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, left);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.activateWindow();
    // A widget receives keyboard focus only in an active window, so the Delete key path depends on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    QTableView* table = window.stringsTable;
    if (how == "found") {
        // Fills the table with strings paired with their groups: two from Меню and "title" from
        // its parent, the root. Меню has to be current already, because both groups are reached
        // through currentGroup.
        window.stringsModel->ShowRows({{window.currentGroup, FindString("start")},
                                       {window.currentGroup, FindString("options")},
                                       {window.currentGroup->parent, FindString("title")}},
                                      true);
    }
    // One cell marks its row as selected. The plain Select flag adds to the selection, so the rows
    // of the list accumulate.
    for (int row : selected)
        table->selectionModel()->select(table->model()->index(row, 2), QItemSelectionModel::Select);
    prompt.AnswerButton(CPrompt::Button(answer));
    if (how == "menu") {
        QStringList shown;
        AnswerPopup(QStringLiteral("Удалить строки"), &shown);
        window.ShowTableMenu(CellCenter(table, 0, 2));
        QCOMPARE(shown, (QStringList{"Копировать", "Вставить", "-", "Удалить строки", "Переместить в группу…",
                                    "Ограничение длины…"}));
    } else {
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Delete);
    }

    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("question"));
    QCOMPARE(prompt.calls[0].parent, &window);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Удалить строки"));
    QCOMPARE(prompt.calls[0].text, question);
    QCOMPARE(prompt.calls[0].buttons, int(CPrompt::Yes | CPrompt::No));
    QCOMPARE(prompt.calls[0].defaultButton, int(CPrompt::No));
    const bool deleted = answer == CPrompt::Yes;
    if (how != "found")
        QCOMPARE(ColumnTexts(table, 0), left);
    QCOMPARE(table->model()->rowCount(), left.size());
    // Every data row targets "start", so whether it can still be found tells whether the deletion
    // happened.
    QCOMPARE(!FindString(QStringLiteral("start")), deleted);
    // Меню shows two rows, so the rows missing from the table give the number removed: 2 - 1 = 1
    // for one by the menu, 2 - 0 = 2 for the key. The found list shows three rows and needs its
    // own number. Storage then holds 4, 3 or 2 of the five strings, or all 5 after No.
    const int removed = !deleted ? 0 : how == "found" ? 3 : 2 - left.size();
    QCOMPARE(CDataStorage::GetInstance()->allElements.size(), 5 - removed);
    QCOMPARE(window.modified, deleted);
    // What is left is saved without the deleted strings.
    if (deleted) {
        // A message raised by Save takes its answer from the script, so the answer is queued
        // before the call.
        prompt.AnswerButton(CPrompt::Ok);
        window.Save();
        const QByteArray saved = ReadFileBytes(dir.Path(QStringLiteral("data/strings.zes")));
        QVERIFY(!saved.contains("key=\"start\""));
        // "options" must be in the file exactly when it was left in the table, which catches a
        // save that drops too much as well as one that drops too little.
        QCOMPARE(saved.contains("key=\"options\""), left.contains("options"));
    }
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestMainWindowMenus)
#include "tst_mainwindow_menus.moc"
