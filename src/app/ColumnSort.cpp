#include "ColumnSort.h"

#include "StringTableModel.h"

#include <QHeaderView>
#include <QTableView>

CColumnSort::CColumnSort(QTableView* table, CStringTableModel* model)
    : QObject(table)
    , table(table)
    , model(model)
{
    QHeaderView* header = table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, &CColumnSort::onHeaderClicked);
    // As in Qt's own sorting mode: a header click sorts instead of selecting
    // the column, so the current cell stays where the user is writing.
    disconnect(header, SIGNAL(sectionPressed(int)), table, SLOT(selectColumn(int)));
    disconnect(header, SIGNAL(sectionEntered(int)), table, SLOT(_q_selectColumn(int)));
    // New columns (another project, the languages dialog) start in project order.
    connect(header, &QHeaderView::sectionCountChanged, this, [this] {
        if (this->model->SortColumn() >= 0)
            onHeaderClicked(-1);
    });
}

void CColumnSort::onHeaderClicked(int column)
{
    QHeaderView* header = table->horizontalHeader();
    if (column >= 0 && column != model->SortColumn()) {
        order = Qt::AscendingOrder;
    } else if (column >= 0 && order == Qt::AscendingOrder) {
        order = Qt::DescendingOrder;
    } else {
        column = -1;
    }
    model->SortRows(column, order);
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        header->setSortIndicator(column, order);
}
