// Moving strings to another group: by dropping the selected rows onto a
// group of the tree, and by "Переместить в группу…".

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "DialogDriver.h"
#include "GroupPicker.h"
#include "MainWindow.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// The group number each identifier's string has in the saved file, as "key=group".
QStringList SavedGroups(const QByteArray& file)
{
    QStringList pairs;
    // Captures the key and the decimal group number, so an element starting with <s key="start"
    // group="3" becomes "start=3". The two attributes must be adjacent and in this order to match.
    const QRegularExpression string(QStringLiteral("<s key=\"([^\"]*)\" group=\"([0-9]+)\""));
    for (auto it = string.globalMatch(QString::fromUtf8(file)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        pairs << match.captured(1) + QLatin1Char('=') + match.captured(2);
    }
    // Sorting makes the comparison independent of the order in the file, so expected lists must be
    // written alphabetically.
    pairs.sort();
    return pairs;
}

// What the table's drag delivers when it ends over the tree item: enter,
// move and drop with the table's own data ("from" another editor: another
// process's data).
bool DropOnGroup(MainWindow& window, QTreeWidgetItem* item, bool fromAnotherEditor)
{
    QTableView* table = window.stringsTable;
    // The caller owns what mimeData() returns, and the events only keep a raw pointer to it, so it
    // has to outlive all three of them.
    std::unique_ptr<QMimeData> data(table->model()->mimeData(table->selectionModel()->selectedIndexes()));
    // Overwrites only the payload under this format; whatever else the table put into the data
    // stays as it was.
    if (fromAnotherEditor)
        data->setData(QStringLiteral("application/x-l10n-editor-strings"), "1");
    QWidget* viewport = window.groupsTree->viewport();
    // visualItemRect() gives viewport coordinates, which is why the events go to the viewport and
    // not to the tree. The item's ancestors must be expanded, or there is no visible rectangle to
    // aim at.
    const QPoint at = window.groupsTree->visualItemRect(item).center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // Qt delivers no drop after a refused move, so a refusal ends the sequence here.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

} // namespace

class TestMoveStrings : public QObject
{
    Q_OBJECT

private slots:
    void moveSelectedStrings_data();
    void moveSelectedStrings();
};

void TestMoveStrings::moveSelectedStrings_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("drag and drop") << "drop";
    QTest::newRow("group picker") << "picker";
}

void TestMoveStrings::moveSelectedStrings()
{
    QFETCH(QString, how);
    CScriptedPrompt prompt;
    CWorkDir dir;
    dir.WriteStartProject(SmallProject());
    MainWindow window;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.groupsTree->expandAll();
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, "Меню"));
    QTableView* table = window.stringsTable;
    table->setFocus();
    // Takes the first two rows of "Меню", the strings "start" and "options".
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(1, 0)),
                                    QItemSelectionModel::Select);
    QTreeWidgetItem* dialogs = FindGroupItem(window.groupsTree, "Диалоги");
    if (how == "drop") {
        // The refused drop has to come first: the accepted one empties this table and would leave
        // nothing selected to drag.
        QVERIFY(!DropOnGroup(window, dialogs, true));
        QVERIFY(!window.modified);
        QVERIFY(DropOnGroup(window, dialogs, false));
    } else {
        // Both the picker handler and the popup answer are set up before ShowTableMenu(), because
        // the menu and the modal dialog run inside that call.
        CWhenModal<CGroupPicker> picker([](CGroupPicker* dialog) {
            dialog->Tree()->expandAll();
            for (QTreeWidgetItemIterator it(dialog->Tree()); *it; ++it)
                if ((*it)->text(0) == "Диалоги")
                    dialog->Tree()->setCurrentItem(*it);
            ClickButton(dialog, "Переместить");
        });
        QStringList shown;
        AnswerPopup("Переместить в группу…", &shown);
        window.ShowTableMenu(CellCenter(table, 1, 0));
        QVERIFY(picker.ran);
    }

    QVERIFY(window.modified);
    // "Меню" is still the current group, and both of its strings have left it.
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(TreeLabels(window.groupsTree), (QStringList{"Игра (1)", " Меню", "  Пауза (1)", " Диалоги (3)"}));
    QStringList keys;
    // From "Меню" up to "Игра", whose last child is "Диалоги".
    for (const SElement* element : window.currentGroup->parent->children.last()->elements)
        keys << element->key;
    // Moved strings follow the existing "hello" and keep their table order, start before options.
    QCOMPARE(keys, (QStringList{"hello", "start", "options"}));
    prompt.AnswerButton(CPrompt::Ok);
    window.Save();
    // Groups are numbered in pre-order: Игра 0, Меню 1, Пауза 2, Диалоги 3.
    QCOMPARE(SavedGroups(ReadFileBytes(dir.Path("data/strings.zes"))),
             (QStringList{"hello=3", "options=3", "resume=2", "start=3", "title=0"}));
}

QTEST_MAIN(TestMoveStrings)
#include "tst_movestrings.moc"
