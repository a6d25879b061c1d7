#include "ListSelection.h"

#include <QItemSelectionModel>
#include <QListWidget>

void SelectAllEntries(QListWidget* list)
{
    if (list->count() == 0)
        return;
    // QListWidgetItem::setSelected and selectAll() keep one entry at most in
    // single selection; the selection model itself takes them all.
    const QItemSelection all(list->model()->index(0, 0), list->model()->index(list->count() - 1, 0));
    list->selectionModel()->select(all, QItemSelectionModel::Select);
}

QListWidgetItem* FirstSelectedItem(const QListWidget* list)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            return list->item(row);
    return nullptr;
}
