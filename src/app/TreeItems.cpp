#include "TreeItems.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

void DeleteTreeItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Taken out of the view once (Qt walks the subtree once to do so), the
    // items are freed with no model to tell.
    if (QTreeWidgetItem* parent = item->parent())
        parent->removeChild(item);
    else if (QTreeWidget* tree = item->treeWidget())
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
    // Down the first children to a leaf, which is freed; its parent's first
    // child is then the next one. Taking a child instead would cost a walk of
    // its subtree each time, which a chain makes quadratic.
    QTreeWidgetItem* current = item;
    while (current) {
        if (current->childCount() > 0) {
            current = current->child(0);
            continue;
        }
        QTreeWidgetItem* parent = current == item ? nullptr : current->parent();
        delete current;
        current = parent;
    }
}

void ClearTree(QTreeWidget* tree)
{
    while (tree->topLevelItemCount() > 0)
        DeleteTreeItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
}
