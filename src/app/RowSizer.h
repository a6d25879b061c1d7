#pragma once

#include <QObject>
#include <QVector>

class QModelIndex;
class QTableWidget;

// Fits the rows of a table to their contents as they come into view. Measuring
// every row of a group with ten thousand strings takes seconds, while the user
// sees one screenful; a row is measured once it is on screen, with the same
// measure resizeRowsToContents() uses, so what is visible looks the same.
class CRowSizer : public QObject
{
    Q_OBJECT

public:
    explicit CRowSizer(QTableWidget* table);

    // Every row is to be measured again; those on screen are measured now.
    void ResizeAll();
    bool IsSized(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SizeVisibleRows();
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);

    QTableWidget* table;
    QVector<char> sized;
};
