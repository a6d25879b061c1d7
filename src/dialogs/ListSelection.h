#pragma once

class QListWidget;
class QListWidgetItem;

// The dialogs open with every entry shown selected, although the list keeps
// single selection for the user's clicks.
void SelectAllEntries(QListWidget* list);

// The first selected entry in list order, or nullptr; selectedItems() would
// give them in the order they were selected.
QListWidgetItem* FirstSelectedItem(const QListWidget* list);
