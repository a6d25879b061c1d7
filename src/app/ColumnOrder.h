#pragma once

#include <QObject>
#include <QStringList>

class QTableView;

// The order the user drags the string table's columns into, kept by column
// title (identifier, comment, language code…). Every refill gives the columns
// the project's order again and then the user's: the titled columns trade
// places among the places they hold, so a view with other columns (another
// project's languages, the view of one translation) keeps its own columns
// where they were.
class CColumnOrder : public QObject
{
    Q_OBJECT

public:
    // Call after the table has its model.
    explicit CColumnOrder(QTableView* table);

    // Empty while the order is the project's.
    QStringList Order() const { return order; }
    void SetOrder(const QStringList& titles);

private:
    QStringList Titles() const;   // in the header's visual order
    void Apply();
    void onSectionMoved();

    QTableView* table;
    QStringList order;
    bool applying = false;
};
