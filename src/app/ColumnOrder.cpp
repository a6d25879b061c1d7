/*
 * Reapplies the user's column order, kept as titles, whenever the model is reset or its columns
 * change. A drag records the header's current titles; Apply moves the sections itself, with a flag
 * that keeps those moves from being recorded as drags.
 */
#include "ColumnOrder.h"

#include <QHeaderView>
#include <QTableView>

CColumnOrder::CColumnOrder(QTableView* table)
    : QObject(table)
    , table(table)
{
    QHeaderView* header = table->horizontalHeader();
    header->setSectionsMovable(true);
    connect(header, &QHeaderView::sectionMoved, this, &CColumnOrder::onSectionMoved);
    // A refill keeps the header's places by index, whatever the columns now are.
    connect(table->model(), &QAbstractItemModel::modelReset, this, &CColumnOrder::Apply);
    connect(table->model(), &QAbstractItemModel::columnsInserted, this, &CColumnOrder::Apply);
    connect(table->model(), &QAbstractItemModel::columnsRemoved, this, &CColumnOrder::Apply);
}

void CColumnOrder::SetOrder(const QStringList& titles)
{
    order = titles;
    Apply();
}

QStringList CColumnOrder::Titles() const
{
    QStringList titles;
    const QHeaderView* header = table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        titles << table->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
    return titles;
}

void CColumnOrder::Apply()
{
    QHeaderView* header = table->horizontalHeader();
    applying = true;
    // Back to the model's own order first, so the result does not depend on earlier moves.
    for (int logical = 0; logical < header->count(); ++logical)
        header->moveSection(header->visualIndex(logical), logical);
    // The places the titled columns hold, filled in the user's order.
    // A language listed twice has two columns: both move together.
    QStringList wanted = Titles();
    QStringList titled;
    for (const QString& title : qAsConst(order))
        if (!titled.contains(title))
            for (int count = wanted.count(title); count > 0; --count)
                titled << title;
    // With columns ID, Comment, ru, en and the order en, ID, ru, Comment keeps its place and the
    // result is en, Comment, ID, ru.
    int next = 0;
    for (QString& title : wanted)
        if (order.contains(title))
            title = titled[next++];
    // Searching from `place` on skips columns already settled, so a repeated title finds its
    // second column.
    for (int place = 0; place < wanted.size(); ++place)
        header->moveSection(Titles().indexOf(wanted[place], place), place);
    applying = false;
}

void CColumnOrder::onSectionMoved()
{
    if (!applying)
        order = Titles();
}
