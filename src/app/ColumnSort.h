#pragma once

#include <QObject>

class CStringTableModel;
class QTableView;

// A click on a column header sorts the table by it, a second click the other
// way, a third gives the project's order back; clicking another column
// starts again with it.
class CColumnSort : public QObject
{
    Q_OBJECT

public:
    CColumnSort(QTableView* table, CStringTableModel* model);

private:
    void onHeaderClicked(int column);

    QTableView* table;
    CStringTableModel* model;
    Qt::SortOrder order = Qt::AscendingOrder;
};
