#pragma once

class QTreeWidget;
class QTreeWidgetItem;

// QTreeWidgetItem frees its children recursively, so a tree tens of
// thousands of groups deep would exhaust the stack. These take a tree apart
// from the leaves up, so that every item is freed without children.
void DeleteTreeItem(QTreeWidgetItem* item);
void ClearTree(QTreeWidget* tree);
