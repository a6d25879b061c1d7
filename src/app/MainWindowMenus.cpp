// The context menus of the group tree and the string table.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "GroupWalk.h"
#include "ItemData.h"
#include "RussianCount.h"
#include "Prompt.h"
#include "StringTableModel.h"
#include "TableCommands.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Names the group and how many strings go with it and its subgroups.
QString DeleteGroupQuestion(SGroup* group)
{
    int strings = 0;
    WalkGroupsPreOrder(group, [&](SGroup* g) { strings += g->elements.size(); });
    const QString name = QStringLiteral("«") + group->name + QStringLiteral("»");
    if (strings == 0)
        return QStringLiteral("Удалить группу %1?").arg(name);
    return QStringLiteral("Удалить группу %1 и %2 в ней?")
        .arg(name, RussianCount(strings, QStringLiteral("строку"), QStringLiteral("строки"),
                                QStringLiteral("строк")));
}

} // namespace

void MainWindow::ShowGroupsMenu(const QPoint& position)
{
    CommitCellEdit();
    QTreeWidgetItem* item = groupsTree->itemAt(position);
    if (!item)
        return;
    // The entries act on the group under the pointer; a request that did not
    // come from a mouse press (the menu key) has not made it current yet.
    if (groupsTree->currentItem() != item)
        groupsTree->setCurrentItem(item);
    SGroup* group = GroupOf(item->data(0, Qt::UserRole));
    if (!group)
        return;

    QMenu menu;
    QAction* newGroup = menu.addAction(QStringLiteral("Новая группа"));
    QAction* rename = menu.addAction(QStringLiteral("Редактировать группу"));
    QAction* remove = group->parent ? menu.addAction(QStringLiteral("Удалить группу")) : nullptr;
    menu.addSeparator();
    QAction* addString = menu.addAction(QStringLiteral("Добавить строку"));
    // The request position is in viewport coordinates; mapping it through the
    // viewport opens the menu at the pointer, not a header's height above it.
    QAction* chosen = menu.exec(groupsTree->viewport()->mapToGlobal(position));
    if (!chosen)
        return;
    if (chosen == newGroup)
        AddGroup(group);
    else if (chosen == rename)
        RenameGroup(group);
    else if (chosen == remove)
        RemoveGroup(group);
    else if (chosen == addString)
        AddString();
}

void MainWindow::AddGroup(SGroup* group)
{
    QString name;
    if (!CPrompt::Current().Text(this, QStringLiteral("Новая группа"),
                                 QStringLiteral("Название группы:"), QString(), &name)
        || name.isEmpty())
        return;
    // The tree is built again around the new group, which the user sees next.
    SGroup* child = editor->NewGroup(group, name);
    groupsTree->setCurrentItem(ItemOfGroup(child));
}

void MainWindow::RenameGroup(SGroup* group)
{
    QString name;
    if (!CPrompt::Current().Text(this, QStringLiteral("Редактировать группу"),
                                 QStringLiteral("Название группы:"), group->name, &name)
        || name.isEmpty() || name == group->name)
        return;
    editor->RenameGroup(group, name);
    // Right after the rename the item shows the name alone, as typed.
    if (QTreeWidgetItem* item = ItemOfGroup(group))
        item->setText(0, name);
}

void MainWindow::RemoveGroup(SGroup* group)
{
    if (CPrompt::Current().Message(this, CPrompt::Kind::Question, QStringLiteral("Удалить группу"),
                                   DeleteGroupQuestion(group), CPrompt::Yes | CPrompt::No, CPrompt::No)
        != CPrompt::Yes)
        return;
    // The editor shows the parent; the group's rows left the table first.
    editor->DeleteGroup(group);
}

void MainWindow::ShowTableMenu(const QPoint& position)
{
    tableCommands->ShowMenu(position);
}
