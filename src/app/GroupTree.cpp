#include "GroupTree.h"

#include "GroupWalk.h"
#include "ItemData.h"
#include "LimitQuestion.h"
#include "ProjectEditor.h"
#include "Prompt.h"
#include "RussianCount.h"
#include "TreeItems.h"

#include <QMenu>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <utility>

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

QString GroupLabel(const SGroup* group)
{
    if (group->elements.isEmpty())
        return group->name;
    // Joined, not formatted: a name is the user's text, and "%1" in it is no place marker.
    return group->name + QStringLiteral(" (") + QString::number(group->elements.size())
           + QLatin1Char(')');
}

CGroupTree::CGroupTree(QTreeWidget* tree, CProjectEditor& editor, std::function<SGroup*()> shown,
                       QWidget* window)
    : QObject(tree)
    , tree(tree)
    , editor(editor)
    , shown(std::move(shown))
    , window(window)
{
    connect(&editor, &CProjectEditor::groupInserted, this, &CGroupTree::onGroupInserted);
    connect(&editor, &CProjectEditor::groupRemoved, this, &CGroupTree::onGroupRemoved);
    connect(&editor, &CProjectEditor::groupRenamed, this, [this](const SGroup* group) {
        if (QTreeWidgetItem* item = ItemOf(group))
            item->setText(0, GroupLabel(group));
    });
    connect(&editor, &CProjectEditor::groupNamesChanged, this, [this] { Relabel({}, nullptr); });
    connect(&editor, &CProjectEditor::stringsMoved, this, &CGroupTree::Relabel);
}

void CGroupTree::Fill(SGroup* root)
{
    const QSignalBlocker blocker(tree);
    ClearTree(tree);
    if (root) {
        QTreeWidgetItem* rootItem = AddItem(root, nullptr);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        FillItems(root, rootItem);
        // The first level is what a user looks for; deeper ones stay folded.
        rootItem->setExpanded(true);
    }
    // "No item" is made the current item on purpose: a view whose current
    // item was never set makes its first item current when it takes the
    // focus, which would show the root's strings without the user's choice.
    tree->setCurrentItem(nullptr);
}

QTreeWidgetItem* CGroupTree::AddItem(SGroup* group, QTreeWidgetItem* parentItem)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, GroupLabel(group));
    item->setData(0, Qt::UserRole, QVariant::fromValue<SGroupStar>(group));
    if (parentItem)
        parentItem->addChild(item);
    else
        tree->addTopLevelItem(item);
    return item;
}

// Pre-order with an explicit stack: projects nest groups thousands deep.
void CGroupTree::FillItems(SGroup* root, QTreeWidgetItem* rootItem)
{
    QVector<std::pair<SGroup*, QTreeWidgetItem*>> pending;
    for (int i = root->children.size() - 1; i >= 0; --i)
        pending.append({root->children[i], rootItem});
    while (!pending.isEmpty()) {
        const auto [group, parentItem] = pending.takeLast();
        QTreeWidgetItem* item = AddItem(group, parentItem);
        for (int i = group->children.size() - 1; i >= 0; --i)
            pending.append({group->children[i], item});
    }
}

QTreeWidgetItem* CGroupTree::ItemOf(const SGroup* group) const
{
    if (!group)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (GroupOf((*it)->data(0, Qt::UserRole)) == group)
            return *it;
    return nullptr;
}

void CGroupTree::Choose(const SGroup* group)
{
    const QSignalBlocker blocker(tree);
    tree->setCurrentItem(ItemOf(group));
}

void CGroupTree::onGroupInserted(SGroup* group)
{
    QTreeWidgetItem* parentItem = ItemOf(group->parent);
    if (!parentItem)
        return;
    auto* item = new QTreeWidgetItem;
    item->setText(0, GroupLabel(group));
    item->setData(0, Qt::UserRole, QVariant::fromValue<SGroupStar>(group));
    parentItem->insertChild(group->parent->children.indexOf(group), item);
    FillItems(group, item);
}

void CGroupTree::onGroupRemoved(SGroup* group, SGroup* parent)
{
    bool shownInside = false;
    WalkGroupsPreOrder(group, [&](SGroup* g) { shownInside = shownInside || g == shown(); });
    {
        const QSignalBlocker blocker(tree);
        DeleteTreeItem(ItemOf(group));
    }
    if (shownInside) {
        Choose(parent);
        emit shownGroupLeft(parent);
    }
}

void CGroupTree::Relabel(const QVector<QPair<SGroup*, SElement*>>& strings, const SGroup* target)
{
    QSet<const SGroup*> groups{target};
    for (const auto& string : strings)
        groups.insert(string.first);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const SGroup* group = GroupOf((*it)->data(0, Qt::UserRole));
        if (strings.isEmpty() || groups.contains(group))
            (*it)->setText(0, GroupLabel(group));
    }
}

void CGroupTree::ShowMenu(const QPoint& position)
{
    QTreeWidgetItem* item = tree->itemAt(position);
    if (!item)
        return;
    // The entries act on the group under the pointer; a request that did not
    // come from a mouse press (the menu key) has not made it current yet.
    if (tree->currentItem() != item)
        tree->setCurrentItem(item);
    SGroup* group = GroupOf(item->data(0, Qt::UserRole));
    if (!group)
        return;

    QMenu menu;
    QAction* newGroup = menu.addAction(QStringLiteral("Новая группа"));
    QAction* rename = menu.addAction(QStringLiteral("Редактировать группу"));
    QAction* remove = group->parent ? menu.addAction(QStringLiteral("Удалить группу")) : nullptr;
    QAction* limit = menu.addAction(QStringLiteral("Ограничение длины…"));
    menu.addSeparator();
    QAction* addString = menu.addAction(QStringLiteral("Добавить строку"));
    // The request position is in viewport coordinates; mapping it through the
    // viewport opens the menu at the pointer, not a header's height above it.
    QAction* chosen = menu.exec(tree->viewport()->mapToGlobal(position));
    if (!chosen)
        return;
    if (chosen == newGroup)
        AddGroup(group);
    else if (chosen == rename)
        RenameGroup(group);
    else if (chosen == remove)
        RemoveGroup(group);
    else if (chosen == addString)
        emit addStringWanted();
    else if (chosen == limit)
        SetLimit(group);
}

// The group's limit holds for its strings and subgroups that have none of their own.
void CGroupTree::SetLimit(SGroup* group)
{
    std::optional<SLengthLimit> limit;
    if (AskLengthLimit(window, QStringLiteral("Для строк группы «%1» без своего ограничения").arg(group->name),
                       group->limit ? &*group->limit : nullptr, &limit))
        editor.SetGroupLimit(group, limit);
}

void CGroupTree::AddGroup(SGroup* group)
{
    QString name;
    if (!CPrompt::Current().Text(window, QStringLiteral("Новая группа"),
                                 QStringLiteral("Название группы:"), QString(), &name)
        || name.isEmpty())
        return;
    // The new group's item came with it; the user sees the group next.
    SGroup* child = editor.NewGroup(group, name);
    tree->setCurrentItem(ItemOf(child));
}

void CGroupTree::RenameGroup(SGroup* group)
{
    QString name;
    if (!CPrompt::Current().Text(window, QStringLiteral("Редактировать группу"),
                                 QStringLiteral("Название группы:"), group->name, &name)
        || name.isEmpty() || name == group->name)
        return;
    editor.RenameGroup(group, name);
    // Right after the rename the item shows the name alone, as typed.
    if (QTreeWidgetItem* item = ItemOf(group))
        item->setText(0, name);
}

void CGroupTree::RemoveGroup(SGroup* group)
{
    if (CPrompt::Current().Message(window, CPrompt::Kind::Question, QStringLiteral("Удалить группу"),
                                   DeleteGroupQuestion(group), CPrompt::Yes | CPrompt::No, CPrompt::No)
        != CPrompt::Yes)
        return;
    // The editor shows the parent; the group's rows left the table first.
    editor.DeleteGroup(group);
}
