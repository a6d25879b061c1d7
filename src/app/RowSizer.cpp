#include "RowSizer.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

CRowSizer::CRowSizer(QTableView* table)
    : QObject(table)
    , table(table)
{
    QAbstractItemModel* model = table->model();
    connect(model, &QAbstractItemModel::modelReset, this, &CRowSizer::ForgetAll);
    connect(model, &QAbstractItemModel::layoutChanged, this, &CRowSizer::ForgetAll);
    connect(model, &QAbstractItemModel::rowsMoved, this, &CRowSizer::ForgetAll);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CRowSizer::onRowsInserted);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CRowSizer::onRowsRemoved);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QVector<int>& roles) {
                // A new tint or tooltip leaves the text, and so the height, as it was.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::FontRole))
                    Forget(topLeft.row(), bottomRight.row());
            });
    // Wrapped text takes another height in a column of another width.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &CRowSizer::ForgetAll);
    table->viewport()->installEventFilter(this);
    ForgetAll();
}

bool CRowSizer::IsSized(int row) const
{
    return row >= 0 && row < sized.size() && sized[row];
}

bool CRowSizer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        FitVisibleRows();
    return QObject::eventFilter(watched, event);
}

void CRowSizer::FitVisibleRows()
{
    const int rows = table->model()->rowCount();
    if (sized.size() != rows)
        ForgetAll();
    if (rows == 0 || !table->isVisible())
        return;
    const QModelIndex current = table->currentIndex();
    const bool currentInView = current.isValid() && InView(current.row());
    if (!FitScreenful() || !currentInView || InView(current.row()))
        return;
    // Rows above the current cell grew and pushed it out of view (an Insert
    // scrolls to the new row by the heights before they were fitted): bring
    // it back once this paint is over.
    QTimer::singleShot(0, this, [this] {
        if (table->currentIndex().isValid())
            table->scrollTo(table->currentIndex());
    });
}

// Measuring a row can shrink it and bring further rows into view: goes on
// until the screenful is measured. Returns whether any row was measured.
bool CRowSizer::FitScreenful()
{
    int row = table->rowAt(0);
    // No row at the top: the scroll offset lies past the rows until the view
    // lays itself out again, which ends in another paint.
    if (row < 0)
        return false;
    const int rows = table->model()->rowCount();
    const int height = table->viewport()->height();
    bool measured = false;
    for (int y = table->rowViewportPosition(row); row < rows && y < height; ++row) {
        if (!sized[row]) {
            sized[row] = 1;
            table->resizeRowToContents(row);
            measured = true;
        }
        y += table->rowHeight(row);
    }
    return measured;
}

bool CRowSizer::InView(int row) const
{
    const int top = table->rowViewportPosition(row);
    return top >= 0 && top + table->rowHeight(row) <= table->viewport()->height();
}

void CRowSizer::ForgetAll()
{
    sized.fill(0, table->model()->rowCount());
}

void CRowSizer::Forget(int first, int last)
{
    for (int row = qMax(0, first); row <= last && row < sized.size(); ++row)
        sized[row] = 0;
}

void CRowSizer::onRowsInserted(const QModelIndex&, int first, int last)
{
    sized.insert(first, last - first + 1, 0);
}

void CRowSizer::onRowsRemoved(const QModelIndex&, int first, int last)
{
    sized.remove(first, last - first + 1);
}
