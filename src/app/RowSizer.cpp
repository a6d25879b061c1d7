#include "RowSizer.h"

#include <QEvent>
#include <QScrollBar>
#include <QTableWidget>

CRowSizer::CRowSizer(QTableWidget* table)
    : QObject(table)
    , table(table)
{
    QAbstractItemModel* model = table->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &CRowSizer::onRowsInserted);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CRowSizer::onRowsRemoved);
    // Clearing the table resets the model but keeps its rows.
    connect(model, &QAbstractItemModel::modelReset, this,
            [this, model] { sized.fill(0, model->rowCount()); });
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CRowSizer::SizeVisibleRows);
    table->viewport()->installEventFilter(this);
}

void CRowSizer::ResizeAll()
{
    sized.fill(0);
    SizeVisibleRows();
}

bool CRowSizer::IsSized(int row) const
{
    return row >= 0 && row < sized.size() && sized[row];
}

bool CRowSizer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        SizeVisibleRows();
    return QObject::eventFilter(watched, event);
}

void CRowSizer::SizeVisibleRows()
{
    const int rows = table->rowCount();
    if (rows == 0)
        return;
    // Measuring a row can shrink it and bring further rows into view: go on
    // until the screenful is measured.
    for (bool grew = true; grew;) {
        grew = false;
        const int top = qMax(0, table->rowAt(0));
        int bottom = table->rowAt(table->viewport()->height() - 1);
        if (bottom < 0)
            bottom = rows - 1;
        for (int row = top; row <= bottom; ++row) {
            if (!sized[row]) {
                sized[row] = 1;
                table->resizeRowToContents(row);
                grew = true;
            }
        }
    }
}

void CRowSizer::onRowsInserted(const QModelIndex&, int first, int last)
{
    sized.insert(first, last - first + 1, 0);
}

void CRowSizer::onRowsRemoved(const QModelIndex&, int first, int last)
{
    sized.remove(first, last - first + 1);
}
