/*
 * Divides the table's width among the text columns until the user sets widths, then keeps those.
 * An empty userWidths means the sharing mode, which Share checks before it touches anything.
 * Resizes made here run under `applying`, so that onSectionResized takes only other resizes as the
 * user's.
 */
#include "ColumnWidths.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

CColumnWidths::CColumnWidths(QTableView* table)
    : QObject(table)
    , table(table)
{
    QHeaderView* header = table->horizontalHeader();
    header->setMinimumSectionSize(40);
    connect(header, &QHeaderView::sectionResized, this, &CColumnWidths::onSectionResized);
    // Widths are kept by column index here, so they mean nothing once the number of columns
    // changes.
    connect(header, &QHeaderView::sectionCountChanged, this, [this] {
        userWidths.clear();
        Share();
    });
    // A refill gives every column Qt's default width again.
    connect(table->model(), &QAbstractItemModel::modelReset, this, &CColumnWidths::Restore);
    // The viewport is watched rather than the table, as its width is what the columns share.
    table->viewport()->installEventFilter(this);
}

bool CColumnWidths::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        Share();
    return QObject::eventFilter(watched, event);
}

void CColumnWidths::Share()
{
    const int columns = table->model()->columnCount();
    // With fewer than two columns there is no text column, and the division below would be by
    // zero.
    if (!userWidths.isEmpty() || columns < 2)
        return;
    applying = true;
    const int rest = table->viewport()->width() - table->columnWidth(0);
    // A viewport of 1000 with an identifier column of 200 and four text columns gives 800 / 4 =
    // 200 each; a viewport of 500 gives 75, raised to 120.
    const int each = std::max(minimumWidth, rest / (columns - 1));
    for (int column = 1; column < columns; ++column)
        table->setColumnWidth(column, each);
    applying = false;
}

void CColumnWidths::Restore()
{
    if (userWidths.size() != table->model()->columnCount()) {
        userWidths.clear();
        Share();
        return;
    }
    applying = true;
    for (int column = 1; column < userWidths.size(); ++column)
        table->setColumnWidth(column, userWidths[column]);
    applying = false;
}

// The identifier column is fitted by the window; a text column resized by
// anyone else is the user's choice.
void CColumnWidths::onSectionResized(int column)
{
    if (applying)
        return;
    // While widths are shared, a new identifier width only changes what is left for the others.
    if (column == 0 && userWidths.isEmpty()) {
        Share();
        return;
    }
    KeepUserWidths();
}

void CColumnWidths::KeepUserWidths()
{
    const int columns = table->model()->columnCount();
    userWidths.resize(columns);
    for (int c = 0; c < columns; ++c)
        userWidths[c] = table->columnWidth(c);
}

QVariantMap CColumnWidths::Widths() const
{
    QVariantMap widths;
    if (userWidths.isEmpty())
        return widths;
    const QAbstractItemModel* model = table->model();
    // Two columns with the same title share one entry, and the later column's width stays in it.
    for (int column = 0; column < model->columnCount(); ++column)
        widths.insert(model->headerData(column, Qt::Horizontal).toString(), table->columnWidth(column));
    return widths;
}

void CColumnWidths::SetWidths(const QVariantMap& widths)
{
    const QAbstractItemModel* model = table->model();
    bool given = false;
    applying = true;
    for (int column = 0; column < model->columnCount(); ++column) {
        // A title not in the map, or a value that is no number, gives 0 and leaves the column as
        // it is.
        const int width = widths.value(model->headerData(column, Qt::Horizontal).toString()).toInt();
        if (width > 0) {
            table->setColumnWidth(column, width);
            given = true;
        }
    }
    applying = false;
    // Taken over only when some title matched; otherwise the widths stay in the mode they were in.
    if (given)
        KeepUserWidths();
}
