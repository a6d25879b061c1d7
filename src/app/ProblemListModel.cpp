/*
 * Presents the problems of a check as a filtered table. `all` holds every problem in the order of
 * the group walk, and `shown` holds the ascending indexes of those that pass the filter, so a
 * table row reaches its problem through `shown`. Whole-list changes reset the model, while
 * ReplaceStringProblems swaps the problems of one string and announces just the rows concerned. It
 * finds them by bisection, so SetProblems must receive the problems already in walk order, and
 * groupOrder must match the store.
 */
#include "ProblemListModel.h"
#include "Tints.h"

#include "CDataStorage.h"
#include "CheckReport.h"
#include "GroupPath.h"
#include "GroupWalk.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

CProblemListModel::CProblemListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CProblemListModel::SetProblems(const CDataStorage& store, ProblemList problems)
{
    beginResetModel();
    all = std::move(problems);
    TakeGroups(store);
    RebuildShown();
    endResetModel();
}

// Numbers the groups in pre-order, the first getting 0, the next 1. Cached paths are dropped too,
// since a renamed or moved group changes them; PathOf fills them again on demand.
void CProblemListModel::TakeGroups(const CDataStorage& store)
{
    paths.clear();
    groupOrder.clear();
    WalkGroupsPreOrder(store.rootGroup, [this](SGroup* group) { groupOrder.insert(group, groupOrder.size()); });
}

void CProblemListModel::GroupsChanged(const CDataStorage& store)
{
    TakeGroups(store);
    if (!shown.isEmpty())
        emit dataChanged(index(0, GroupColumn), index(shown.size() - 1, GroupColumn));
}

void CProblemListModel::RemoveGroups(const CDataStorage& store, const QSet<const SGroup*>& groups)
{
    beginResetModel();
    // Problems are matched by the group's address alone, without reading the group. remove_if
    // keeps the order of the rest, which the bisection needs.
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&groups](const SProblem& problem) { return groups.contains(problem.group); }),
              all.end());
    TakeGroups(store);
    RebuildShown();
    endResetModel();
}

void CProblemListModel::Clear()
{
    beginResetModel();
    all.clear();
    shown.clear();
    paths.clear();
    groupOrder.clear();
    endResetModel();
}

void CProblemListModel::SetFilter(const ESeverity* wanted, const QString& wantedLanguage, bool wantedSpelling)
{
    beginResetModel();
    onlySpelling = wantedSpelling;
    filterSeverity = wanted != nullptr;
    // Without a wanted severity the old value stays in `severity`, but filterSeverity keeps it
    // from being used.
    if (wanted)
        severity = *wanted;
    language = wantedLanguage;
    RebuildShown();
    endResetModel();
}

// An empty language lets all through; a chosen one also hides problems that carry no language.
bool CProblemListModel::Passes(const SProblem& problem) const
{
    return (!filterSeverity || problem.severity == severity) && (language.isEmpty() || problem.language == language)
        && (!onlySpelling || problem.kind == EProblemKind::Spelling);
}

void CProblemListModel::RebuildShown()
{
    shown.clear();
    for (int i = 0; i < all.size(); ++i)
        if (Passes(all[i]))
            shown.append(i);
}

// Where the problems of a string stand, or would stand: after those of every
// string that comes before it in the walk, found by bisection. Problems of the
// language list and of the reader (no group) stay first.
int CProblemListModel::InsertionPoint(const SGroup* group, const SElement* element) const
{
    const int order = groupOrder.value(group, -1);
    // Places are gathered once, so that each comparison of the bisection is a lookup instead of a
    // search through the group. `group` is read here and must not be null.
    QHash<const SElement*, int> placeInGroup;
    placeInGroup.reserve(group->elements.size());
    for (int i = 0; i < group->elements.size(); ++i)
        placeInGroup.insert(group->elements[i], i);
    const int place = placeInGroup.value(element, -1);
    auto before = [&](const SProblem& problem) {
        if (!problem.group)
            return true;
        const int problemOrder = groupOrder.value(problem.group, -1);
        if (problemOrder != order)
            return problemOrder < order;
        // Problems of the group itself come before those of its strings. With strings A, B, C and
        // problems on A and C, B has place 1: A (0) counts as before, C (2) does not, so B's go
        // between them.
        return !problem.element || placeInGroup.value(problem.element, -1) < place;
    };
    return int(std::partition_point(all.cbegin(), all.cend(), before) - all.cbegin());
}

void CProblemListModel::ReplaceStringProblems(const SGroup* group, const SElement* element, const ProblemList& fresh)
{
    const int start = InsertionPoint(group, element);
    int end = start;
    while (end < all.size() && all[end].element == element)
        ++end;
    // Translates the range in `all` to rows. With `shown` 0, 3, 4, 5, 8 and a range from 4 up to
    // 6, firstRow is 2 and endRow is 4.
    const int firstRow = int(std::lower_bound(shown.cbegin(), shown.cend(), start) - shown.cbegin());
    const int endRow = int(std::lower_bound(shown.cbegin(), shown.cend(), end) - shown.cbegin());

    // The common edit keeps the number of problems: their rows change in place.
    if (fresh.size() == end - start) {
        bool sameRows = true;
        // Rows can stay only if each fresh problem passes the filter exactly when the one it
        // replaces did.
        for (int i = 0; i < fresh.size() && sameRows; ++i)
            sameRows = Passes(fresh[i]) == Passes(all[start + i]);
        if (sameRows) {
            std::copy(fresh.cbegin(), fresh.cend(), all.begin() + start);
            if (endRow > firstRow)
                emit dataChanged(index(firstRow, 0), index(endRow - 1, ColumnCount - 1));
            return;
        }
    }

    // Otherwise the rows of the old problems out, the fresh ones in, the rows after shifted.
    if (endRow > firstRow) {
        beginRemoveRows(QModelIndex(), firstRow, endRow - 1);
        shown.remove(firstRow, endRow - firstRow);
        endRemoveRows();
    }
    // One move of the problems after them, whichever way the count changed.
    const int shift = fresh.size() - (end - start);
    // With start 4, end 6 and three fresh problems, one blank opens at 6 and the copy fills 4 to
    // 6. With one fresh problem, the entry at 5 is removed and the copy fills 4.
    if (shift > 0)
        all.insert(end, shift, SProblem());
    else if (shift < 0)
        all.remove(start + fresh.size(), -shift);
    std::copy(fresh.cbegin(), fresh.cend(), all.begin() + start);
    // The old rows are gone, so every row from firstRow on points behind the range and moves by
    // the same amount. No signal is sent between the change of `all` and this loop, so views do
    // not read outdated indexes.
    if (shift != 0)
        for (int row = firstRow; row < shown.size(); ++row)
            shown[row] += shift;
    QVector<int> added;
    for (int i = 0; i < fresh.size(); ++i)
        if (Passes(fresh[i]))
            added.append(start + i);
    if (!added.isEmpty()) {
        beginInsertRows(QModelIndex(), firstRow, firstRow + added.size() - 1);
        shown.insert(firstRow, added.size(), 0);
        std::copy(added.cbegin(), added.cend(), shown.begin() + firstRow);
        endInsertRows();
    }
}

// The pointer leads into `all` and holds until the list changes.
const SProblem* CProblemListModel::ProblemAt(int row) const
{
    return row >= 0 && row < shown.size() ? &all[shown[row]] : nullptr;
}

int CProblemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown.size();
}

int CProblemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// A path is built when first displayed and then kept until TakeGroups clears the cache.
const QString& CProblemListModel::PathOf(const SGroup* group) const
{
    auto path = paths.find(group);
    if (path == paths.end())
        path = paths.insert(group, GroupPath(group));
    return *path;
}

QVariant CProblemListModel::data(const QModelIndex& index, int role) const
{
    const SProblem* problem = ProblemAt(index.row());
    if (!problem || index.parent().isValid())
        return QVariant();
    // Other severities return an empty value, which leaves the view's usual text colour.
    if (role == Qt::ForegroundRole && index.column() == SeverityColumn)
        return problem->severity == ESeverity::Error     ? QBrush(TintedText(ETint::Error))
             : problem->severity == ESeverity::Warning ? QBrush(TintedText(ETint::Warning))
                                                         : QVariant();
    // The tooltip repeats the cell's text, so a message cut off by a narrow column can still be
    // read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (index.column()) {
    case SeverityColumn:
        return SeverityName(problem->severity);
    case GroupColumn:
        // Tested before the group, because a reader's finding takes its place from the report, not
        // from a group path.
        if (problem->kind == EProblemKind::ReadFinding)
            return CProblemReport().Place(*problem);
        return problem->group ? PathOf(problem->group) : QStringLiteral("список языков");
    case KeyColumn:
        return problem->element ? ShownKey(problem->element) : QString();
    case LanguageColumn:
        return problem->language;
    case MessageColumn:
        return problem->message;
    default:
        return QVariant();
    }
}

QVariant CProblemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles must stay in the order of the columns, as the section number indexes them
    // directly.
    static const char* const titles[] = {"Важность", "Группа", "Идентификатор", "Язык", "Сообщение"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}
