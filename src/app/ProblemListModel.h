#pragma once

#include "Problem.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QVector>

class CDataStorage;

// The problems of a check as a flat list for a view: severity, group path,
// identifier, language, message. Rows are indexes into the list that pass the
// filter, so a filter change or an update of one string's problems costs a
// pass over integers, not over 100,000 problems' texts; group paths are built
// only for the rows that are painted.
class CProblemListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { SeverityColumn, GroupColumn, KeyColumn, LanguageColumn, MessageColumn, ColumnCount };

    explicit CProblemListModel(QObject* parent = nullptr);

    // The problems of a whole check, in walk order.
    void SetProblems(const CDataStorage& store, ProblemList problems);
    void Clear();
    // Only problems of `severity` (all when null) in `language` (all when
    // empty), and only the spelling notes when `onlySpelling`.
    void SetFilter(const ESeverity* severity, const QString& language, bool onlySpelling = false);
    // After one string was checked again: its problems now, put where its old
    // ones stood (or where its place in the walk is).
    void ReplaceStringProblems(const SGroup* group, const SElement* element, const ProblemList& fresh);

    // The groups are about to be freed (already out of the tree): their problems go.
    void RemoveGroups(const CDataStorage& store, const QSet<const SGroup*>& groups);
    // A group was added or renamed: paths and the walk order are taken again.
    void GroupsChanged(const CDataStorage& store);

    const ProblemList& Problems() const { return all; }
    const SProblem* ProblemAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void TakeGroups(const CDataStorage& store);
    bool Passes(const SProblem& problem) const;
    void RebuildShown();
    int InsertionPoint(const SGroup* group, const SElement* element) const;
    const QString& PathOf(const SGroup* group) const;

    ProblemList all;
    QVector<int> shown; // indexes into `all` that pass the filter, ascending
    bool filterSeverity = false;
    ESeverity severity = ESeverity::Error;
    QString language;
    bool onlySpelling = false;
    QHash<const SGroup*, int> groupOrder; // pre-order of every group of the checked project
    mutable QHash<const SGroup*, QString> paths;
};
