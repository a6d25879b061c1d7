// Undo and redo in the window: the menu entries name the change and are
// enabled only when there is one, the unsaved mark follows the saved state
// across undo and redo, and an undo shows the place it changed.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "DialogDriver.h"
#include "ExcelImportWindow.h"
#include "FileError.h"
#include "FindBar.h"
#include "GroupWalk.h"
#include "GroupPicker.h"
#include "ItemData.h"
#include "LanguagesWindow.h"
#include "MainWindow.h"
#include "ProjectEditor.h"
#include "ProjectDump.h"
#include "RandomText.h"
#include "ScriptedPrompt.h"
#include "StringTableModel.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QLineEdit>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>

#include <functional>

namespace {

using Act = std::function<void(MainWindow&, CScriptedPrompt&)>;

} // namespace

Q_DECLARE_METATYPE(Act)

namespace {

void ShowGroup(MainWindow& window, const QString& name)
{
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, name));
}

QPoint CenterOf(QTreeWidget* tree, const QString& group)
{
    tree->expandAll();
    return tree->visualItemRect(FindGroupItem(tree, group)).center();
}

void GroupMenu(MainWindow& window, CScriptedPrompt& prompt, const QString& group, const QString& entry,
               const QString& answer)
{
    if (entry == "Удалить группу")
        prompt.AnswerButton(CPrompt::Yes);
    else
        prompt.AnswerText(answer);
    QStringList shown;
    AnswerPopup(entry, &shown);
    window.ShowGroupsMenu(CenterOf(window.groupsTree, group));
}

QAction* TableAction(MainWindow& window, const QString& text)
{
    for (QAction* action : window.stringsTable->actions())
        if (action->text() == text)
            return action;
    qFatal("no table action %s", qPrintable(text));
}

QString CurrentGroupName(const MainWindow& window)
{
    const QTreeWidgetItem* item = window.groupsTree->currentItem();
    return item ? GroupOf(item->data(0, Qt::UserRole))->name : QString();
}

QByteArray Saved(const QString& path)
{
    SFileError error;
    if (!CDataStorage::GetInstance()->SaveProject(path, &error))
        qWarning("%s", qPrintable(error.ToText()));
    return ReadFileBytes(path);
}

QByteArray Serialized()
{
    QByteArray bytes;
    SFileError error;
    if (!CDataStorage::GetInstance()->SerializeProject(&bytes, &error))
        qWarning("%s", qPrintable(error.ToText()));
    return bytes;
}

// A user at the window: groups chosen, cells typed, strings and groups
// added, deleted and moved, languages changed, undone, saved now and then.
class CWindowUser
{
public:
    CWindowUser(MainWindow& window, CScriptedPrompt& prompt, quint32 seed)
        : window(window), editor(*window.editor), prompt(prompt), random(seed)
    {
    }

    void Act()
    {
        switch (random.bounded(12)) {
        case 0: case 1: ChooseGroup(); break;
        case 2: case 3: TypeIntoCell(); break;
        case 4: AddString(); break;
        case 5: editor.DeleteStrings(SomeShownStrings()); break;
        case 6: editor.MoveStrings(SomeShownStrings(), AnyGroup()); break;
        case 7: GroupChange(); break;
        case 8: ChangeLanguages(); break;
        case 9: window.Undo(); break;
        case 10: Save(); break;
        default: ChooseGroup(); TypeIntoCell(); break;
        }
    }

    // A user names new strings before saving: a save would ask about one
    // without an identifier.
    void Save()
    {
        WalkGroupsPreOrder(CDataStorage::GetInstance()->rootGroup, [&](SGroup* group) {
            for (SElement* element : QVector<SElement*>(group->elements))
                if (element->key.isEmpty())
                    editor.EditCell(group, element, EStringField::Key, QString(), NewKey());
        });
        prompt.AnswerButton(CPrompt::Ok);
        window.Save();
    }

private:
    QVector<SGroup*> Groups() const
    {
        QVector<SGroup*> groups;
        WalkGroupsPreOrder(CDataStorage::GetInstance()->rootGroup, [&](SGroup* group) { groups << group; });
        return groups;
    }
    SGroup* AnyGroup()
    {
        const QVector<SGroup*> groups = Groups();
        return groups[random.bounded(groups.size())];
    }
    QString NewKey() { return QStringLiteral("n%1").arg(++keys); }
    void ChooseGroup()
    {
        window.groupsTree->expandAll();
        for (QTreeWidgetItemIterator it(window.groupsTree); *it; ++it)
            if (GroupOf((*it)->data(0, Qt::UserRole)) == AnyGroup()) {
                window.groupsTree->setCurrentItem(*it);
                return;
            }
    }
    void TypeIntoCell()
    {
        QAbstractItemModel* model = window.stringsTable->model();
        if (model->rowCount() == 0)
            return;
        const int column = random.bounded(model->columnCount());
        const QModelIndex cell = model->index(random.bounded(model->rowCount()), column);
        model->setData(cell, column == 0 ? NewKey() : RandomText(random));
    }
    // A new string is named at once: a save would ask about one without.
    void AddString()
    {
        if (!window.currentGroup)
            return;
        SElement* element = editor.AddString(window.currentGroup);
        editor.EditCell(window.currentGroup, element, EStringField::Key, QString(), NewKey());
    }
    SStringList SomeShownStrings()
    {
        SStringList strings;
        const int rows = window.stringsModel->rowCount();
        for (int i = rows ? 1 + random.bounded(3) : 0; i > 0; --i) {
            const SStringRow row = window.stringsModel->Row(random.bounded(rows));
            if (!strings.contains({row.group, row.element}))
                strings.append({row.group, row.element});
        }
        return strings;
    }
    void GroupChange()
    {
        SGroup* group = AnyGroup();
        switch (random.bounded(3)) {
        case 0: editor.NewGroup(group, RandomText(random)); break;
        case 1: editor.RenameGroup(group, RandomText(random)); break;
        default:
            if (group->parent)
                editor.DeleteGroup(group);
        }
    }
    void ChangeLanguages()
    {
        static const QStringList codes{"ru", "en", "de", "fr"};
        editor.BeginStep(QStringLiteral("изменение списка языков"));
        const QString code = codes[random.bounded(codes.size())];
        const int index = CDataStorage::GetInstance()->languages.indexOf(code);
        if (index >= 0)
            editor.RemoveLanguage(index);
        else
            editor.AddLanguage(code);
        editor.EndStep();
    }

    MainWindow& window;
    CProjectEditor& editor;
    CScriptedPrompt& prompt;
    QRandomGenerator random;
    int keys = 0;
};

} // namespace

class TestMainWindowUndo : public QObject
{
    Q_OBJECT

private slots:
    void entriesNameEveryChange_data();
    void entriesNameEveryChange();
    void savedStateFollowsUndoAndRedo();
    void openingClearsTheHistory();
    void undoShowsTheChangedCell();
    void deletedGroupComesBackInPlace();
    void undoCommitsTheOpenEditorFirst();
    void foundStringsFollowUndo();
    void randomEditsUndoneAndRedoneGiveBackTheSavedBytes_data();
    void randomEditsUndoneAndRedoneGiveBackTheSavedBytes();
    void oneCellUndoChangesOneCell();
};

void TestMainWindowUndo::entriesNameEveryChange_data()
{
    QTest::addColumn<Act>("act");
    QTest::addColumn<QString>("name");

    QTest::newRow("text") << Act([](MainWindow& window, CScriptedPrompt&) {
        ShowGroup(window, "Меню");
        QVERIFY(EditCell(window.stringsTable, 0, 2, "Старт"));
    }) << "изменение текста «ru» строки «start»";
    QTest::newRow("comment") << Act([](MainWindow& window, CScriptedPrompt&) {
        ShowGroup(window, "Меню");
        QVERIFY(EditCell(window.stringsTable, 1, 1, ""));
    }) << "изменение комментария строки «options»";
    QTest::newRow("identifier") << Act([](MainWindow& window, CScriptedPrompt&) {
        ShowGroup(window, "Меню");
        QVERIFY(EditCell(window.stringsTable, 0, 0, "begin"));
    }) << "изменение идентификатора «start»";
    QTest::newRow("insert") << Act([](MainWindow& window, CScriptedPrompt&) {
        ShowGroup(window, "Меню");
        QTest::keyClick(&window, Qt::Key_Insert);
    }) << "добавление строки";
    QTest::newRow("delete string") << Act([](MainWindow& window, CScriptedPrompt& prompt) {
        ShowGroup(window, "Меню");
        prompt.AnswerButton(CPrompt::Yes);
        QStringList shown;
        AnswerPopup("Удалить строки", &shown);
        window.ShowTableMenu(CellCenter(window.stringsTable, 1, 0));
    }) << "удаление строки «options»";
    QTest::newRow("delete rows") << Act([](MainWindow& window, CScriptedPrompt& prompt) {
        ShowGroup(window, "Меню");
        prompt.AnswerButton(CPrompt::Yes);
        window.stringsTable->selectAll();
        TableAction(window, "Удалить строки")->trigger();
    }) << "удаление 2 строк";
    QTest::newRow("move rows") << Act([](MainWindow& window, CScriptedPrompt&) {
        ShowGroup(window, "Меню");
        window.stringsTable->selectAll();
        CWhenModal<CGroupPicker> picker([](CGroupPicker* dialog) {
            dialog->Tree()->expandAll();
            for (QTreeWidgetItemIterator it(dialog->Tree()); *it; ++it)
                if ((*it)->text(0) == "Диалоги")
                    dialog->Tree()->setCurrentItem(*it);
            ClickButton(dialog, "Переместить");
        });
        QStringList shown;
        AnswerPopup("Переместить в группу…", &shown);
        window.ShowTableMenu(CellCenter(window.stringsTable, 1, 0));
        QVERIFY(picker.ran);
    }) << "перемещение 2 строк в группу «Диалоги»";
    QTest::newRow("paste") << Act([](MainWindow& window, CScriptedPrompt&) {
        ShowGroup(window, "Меню");
        QGuiApplication::clipboard()->setText("Старт\tGo\nОпции\tOptions");
        window.stringsTable->setCurrentIndex(window.stringsModel->index(0, 2));
        TableAction(window, "Вставить")->trigger();
    }) << "вставка в 3 ячейки";
    QTest::newRow("new group") << Act([](MainWindow& window, CScriptedPrompt& prompt) {
        GroupMenu(window, prompt, "Меню", "Новая группа", "Титры");
    }) << "создание группы «Титры»";
    QTest::newRow("rename group") << Act([](MainWindow& window, CScriptedPrompt& prompt) {
        GroupMenu(window, prompt, "Меню", "Редактировать группу", "Главное меню");
    }) << "переименование группы «Меню»";
    QTest::newRow("delete group") << Act([](MainWindow& window, CScriptedPrompt& prompt) {
        GroupMenu(window, prompt, "Меню", "Удалить группу", QString());
    }) << "удаление группы «Меню»";
    QTest::newRow("languages") << Act([](MainWindow& window, CScriptedPrompt& prompt) {
        ShowGroup(window, "Меню");
        prompt.AnswerText("de");
        CWhenModal<LanguagesWindow> driver([](LanguagesWindow* dialog) { ClickButton(dialog, "+"); });
        window.ShowLanguagesWindow();
        QVERIFY(driver.ran);
    }) << "изменение списка языков";
    QTest::newRow("import") << Act([](MainWindow& window, CScriptedPrompt& prompt) {
        ShowGroup(window, "Меню");
        prompt.AnswerFile(TestData("dialogs/translations.game.xml"));
        prompt.AnswerButton(CPrompt::Ok);
        CWhenModal<ExcelImportWindow> driver([](ExcelImportWindow* dialog) {
            ClickEntry(dialog->languageList, 0);
            ClickButton(dialog, "Import");
        });
        window.ImportGame();
        QVERIFY(driver.ran);
    }) << "импорт перевода «en»";
}

// Each change: the undo entry names it, undo gives back the project and
// clears the mark, redo names it and gives back the changed project.
void TestMainWindowUndo::entriesNameEveryChange()
{
    QFETCH(Act, act);
    QFETCH(QString, name);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    QCOMPARE(window.undoAction->text(), "Отменить");
    QVERIFY(!window.undoAction->isEnabled());
    QVERIFY(!window.redoAction->isEnabled());
    const QString before = DescribeProject(*CDataStorage::GetInstance());
    const QStringList tree = TreeLabels(window.groupsTree);

    act(window, prompt);
    const QString after = DescribeProject(*CDataStorage::GetInstance());
    QVERIFY(after != before);
    QCOMPARE(window.undoAction->text(), "Отменить: " + name);
    QVERIFY(window.undoAction->isEnabled());
    QVERIFY(!window.redoAction->isEnabled());
    QVERIFY(window.modified);
    QVERIFY(window.isWindowModified());

    window.undoAction->trigger();
    QCOMPARE(DescribeProject(*CDataStorage::GetInstance()), before);
    QCOMPARE(TreeLabels(window.groupsTree), tree);
    QVERIFY(!window.undoAction->isEnabled());
    QCOMPARE(window.redoAction->text(), "Повторить: " + name);
    QVERIFY(window.redoAction->isEnabled());
    QVERIFY(!window.modified);
    QVERIFY(!window.isWindowModified());

    window.redoAction->trigger();
    QCOMPARE(DescribeProject(*CDataStorage::GetInstance()), after);
    QCOMPARE(window.undoAction->text(), "Отменить: " + name);
    QVERIFY(!window.redoAction->isEnabled());
    QCOMPARE(window.redoAction->text(), "Повторить");
    QVERIFY(window.modified);
    QVERIFY(prompt.calls.size() <= 3);
}

// Saved after the first of two edits: undoing the second reaches the saved
// state, undoing the first leaves it, and redoing both passes it again.
void TestMainWindowUndo::savedStateFollowsUndoAndRedo()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    ShowGroup(window, "Меню");
    QVERIFY(EditCell(window.stringsTable, 0, 2, "Старт"));
    prompt.AnswerButton(CPrompt::Ok);   // "Файл сохранён!"
    window.Save();
    QVERIFY(!window.modified);
    QVERIFY(window.undoAction->isEnabled());   // a save keeps the history
    QVERIFY(EditCell(window.stringsTable, 1, 2, "Опции"));

    const QList<bool> marks{true, false, true, false, true};
    QList<bool> seen{window.isWindowModified()};
    window.undoAction->trigger();
    seen << window.isWindowModified();
    window.undoAction->trigger();
    seen << window.isWindowModified();
    window.redoAction->trigger();
    seen << window.isWindowModified();
    window.redoAction->trigger();
    seen << window.isWindowModified();
    QCOMPARE(seen, marks);
    QCOMPARE(window.modified, true);
    QVERIFY(window.windowTitle().endsWith("[*]"));
}

void TestMainWindowUndo::openingClearsTheHistory()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    WriteFileBytes(dir.Path("other.zes"), SmallProject());
    MainWindow window;
    ShowGroup(window, "Меню");
    QVERIFY(EditCell(window.stringsTable, 0, 2, "Старт"));
    prompt.AnswerButton(CPrompt::No);   // do not save
    prompt.AnswerFile(dir.Path("other.zes"));
    window.Open();
    QVERIFY(!window.undoAction->isEnabled());
    QVERIFY(!window.redoAction->isEnabled());
    QCOMPARE(window.undoAction->text(), "Отменить");
    QVERIFY(!window.modified);
}

// The edited string's group is chosen again and its cell made current,
// wherever the user went meanwhile.
void TestMainWindowUndo::undoShowsTheChangedCell()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    ShowGroup(window, "Пауза");
    QVERIFY(EditCell(window.stringsTable, 0, 3, "Resume"));
    ShowGroup(window, "Диалоги");
    window.undoAction->trigger();
    QCOMPARE(CurrentGroupName(window), "Пауза");
    QCOMPARE(window.currentGroup->name, "Пауза");
    QCOMPARE(window.stringsTable->currentIndex().row(), 0);
    QCOMPARE(window.stringsTable->currentIndex().column(), 3);
    QCOMPARE(CellText(window.stringsTable, 0, 3), "");
    ShowGroup(window, "Игра");
    window.redoAction->trigger();
    QCOMPARE(CurrentGroupName(window), "Пауза");
    QCOMPARE(CellText(window.stringsTable, 0, 3), "Resume");
}

// The group, its subgroup and strings return to the same place: the tree,
// the table and a save are as before the delete.
void TestMainWindowUndo::deletedGroupComesBackInPlace()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    const QStringList tree = TreeLabels(window.groupsTree);
    const QByteArray before = Saved(dir.Path("before.zes"));
    SElement* resume = FindString("resume");
    GroupMenu(window, prompt, "Меню", "Удалить группу", QString());
    QVERIFY(!FindGroupItem(window.groupsTree, "Пауза"));
    QCOMPARE(CurrentGroupName(window), "Игра");

    window.undoAction->trigger();
    QCOMPARE(TreeLabels(window.groupsTree), tree);
    QCOMPARE(CurrentGroupName(window), "Меню");
    QCOMPARE(ColumnTexts(window.stringsTable, 0), (QStringList{"start", "options"}));
    QCOMPARE(FindString("resume"), resume);
    QCOMPARE(Saved(dir.Path("after.zes")), before);

    window.redoAction->trigger();
    QVERIFY(!FindGroupItem(window.groupsTree, "Меню"));
    QCOMPARE(CurrentGroupName(window), "Игра");
    QVERIFY(!CDataStorage::GetInstance()->KeyExists("resume"));
}

// Undo from the menu while a cell is being edited: the typed text is kept
// as a change of its own, and is what the undo takes back.
void TestMainWindowUndo::undoCommitsTheOpenEditorFirst()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ShowGroup(window, "Меню");
    QVERIFY(EditCell(window.stringsTable, 0, 2, "Старт"));
    QWidget* editor = OpenCellEditor(window.stringsTable, 1, 2);
    QVERIFY(editor);
    QTest::keyClicks(editor, "Opcii");
    window.undoAction->trigger();
    QCOMPARE(FindString("options")->texts.value("ru"), "Настройки");
    QCOMPARE(FindString("start")->texts.value("ru"), "Старт");
    QCOMPARE(window.redoAction->text(), "Повторить: изменение текста «ru» строки «options»");
}

// What the find bar shows is found again after an undo or redo: a deleted
// string leaves the list and comes back to it, current.
void TestMainWindowUndo::foundStringsFollowUndo()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    ShowGroup(window, "Меню");
    window.findBar->findChild<QLineEdit*>("findText")->setText("options");
    window.findBar->Flush();
    QCOMPARE(ColumnTexts(window.stringsTable, 0), QStringList{"options"});
    prompt.AnswerButton(CPrompt::Yes);
    window.stringsTable->selectRow(0);
    TableAction(window, "Удалить строки")->trigger();
    QCOMPARE(ColumnTexts(window.stringsTable, 0), QStringList());

    window.undoAction->trigger();
    QCOMPARE(ColumnTexts(window.stringsTable, 0), QStringList{"options"});
    QCOMPARE(window.stringsTable->currentIndex().row(), 0);
    window.redoAction->trigger();
    QCOMPARE(ColumnTexts(window.stringsTable, 0), QStringList());
    window.undoAction->trigger();
    // A new change drops the undone delete from the history; the row stays.
    QVERIFY(EditCell(window.stringsTable, 0, 2, "Опции"));
    QVERIFY(!window.redoAction->isEnabled());
    QCOMPARE(FindString("options")->texts.value("ru"), "Опции");
}

void TestMainWindowUndo::randomEditsUndoneAndRedoneGiveBackTheSavedBytes_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 16; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Saved after the edits, everything undone gives the project as opened,
// everything redone the saved file again.
void TestMainWindowUndo::randomEditsUndoneAndRedoneGiveBackTheSavedBytes()
{
    QFETCH(quint32, seed);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    const QByteArray opened = Serialized();
    CWindowUser user(window, prompt, seed);
    for (int i = 0; i < 120; ++i)
        user.Act();
    user.Save();
    const QString path = dir.Path(QStringLiteral("data/strings.zes"));
    const QByteArray saved = ReadFileBytes(path);
    QVERIFY(!window.modified);
    QUndoStack* stack = window.editor->Stack();
    const int steps = stack->index();
    while (stack->canUndo())
        window.Undo();
    QCOMPARE(Serialized(), opened);
    while (stack->index() < steps)
        window.Redo();
    QVERIFY(!window.modified);
    QCOMPARE(Serialized(), saved);
}

// Undoing and redoing one text tells the views of that one cell: no reset,
// no row coming or going.
void TestMainWindowUndo::oneCellUndoChangesOneCell()
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    ShowGroup(window, "Меню");
    QAbstractItemModel* model = window.stringsTable->model();
    QVERIFY(model->setData(model->index(1, 3), "Other"));
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    for (auto step : {&MainWindow::Undo, &MainWindow::Redo}) {
        changed.clear();
        (window.*step)();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model->index(1, 3));
        QCOMPARE(changed[0][1].toModelIndex(), model->index(1, 3));
        QCOMPARE(window.stringsTable->currentIndex(), model->index(1, 3));
    }
    QCOMPARE(resets.size() + layouts.size() + removed.size(), 0);
    QCOMPARE(model->index(1, 3).data().toString(), "Other");
}

QTEST_MAIN(TestMainWindowUndo)
#include "tst_mainwindow_undo.moc"
