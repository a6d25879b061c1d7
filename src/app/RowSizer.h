#pragma once

#include <QObject>
#include <QVector>

class QModelIndex;
class QTableView;

// Fits the rows of a table to their contents as they are painted. Measuring
// every row of a group with ten thousand strings takes seconds, while the user
// sees one screenful; a row is measured when it is about to be painted, with
// the same measure resizeRowsToContents() uses, so what is visible looks the
// same. Whatever brings rows into view (scrolling, a delete, a refill, a wider
// window) ends in a paint, so no row is shown unfitted and none off screen is
// measured. Fitting never pushes the current cell out of view.
class CRowSizer : public QObject
{
    Q_OBJECT

public:
    // Call after the table has its model.
    explicit CRowSizer(QTableView* table);

    // Measures the rows on screen that are not fitted yet; at most a screenful.
    void FitVisibleRows();
    bool IsSized(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FitScreenful();
    bool InView(int row) const;
    void ForgetAll();
    void Forget(int first, int last);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);

    QTableView* table;
    QVector<char> sized;
};
