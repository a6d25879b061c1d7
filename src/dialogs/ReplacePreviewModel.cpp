/*
 * Holds the planned replacements with a tick for each and serves them to a table view. Show()
 * swaps in a new list with all rows ticked, setData() changes single ticks, and Chosen() gives
 * back what is still ticked. Show() and setData() both emit chosenChanged(), so that a listener
 * can recount. The rows point at groups and strings of the project, which data() reads on request,
 * so those records must outlive the rows.
 */
#include "ReplacePreviewModel.h"

#include "GroupPath.h"
#include "SElement.h"

void CReplacePreviewModel::Show(QVector<SReplaceChange> shown)
{
    // `changes` and `chosen` run in parallel by row and are replaced together inside the reset; a
    // shorter `chosen` would be read past its end.
    beginResetModel();
    changes = std::move(shown);
    chosen = QVector<bool>(changes.size(), true);
    // The cache is keyed by group pointer, so a path kept from an earlier list would miss a rename
    // made since.
    paths.clear();
    endResetModel();
    // Sent after the reset, so a listener already reads the new rows; an empty list is announced
    // too.
    emit chosenChanged();
}

QVector<SReplaceChange> CReplacePreviewModel::Chosen() const
{
    QVector<SReplaceChange> ticked;
    for (int i = 0; i < changes.size(); ++i)
        if (chosen[i])
            ticked.append(changes[i]);
    return ticked;
}

int CReplacePreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : changes.size();
}

int CReplacePreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CImportPreviewModel::ColumnCount;
}

QVariant CReplacePreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= changes.size())
        return QVariant();
    const SReplaceChange& change = changes[index.row()];
    // The tick column answers the check state alone, so no text appears beside the box.
    if (index.column() == CImportPreviewModel::Tick)
        return role == Qt::CheckStateRole ? QVariant(chosen[index.row()] ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (index.column()) {
    case CImportPreviewModel::Language:
        return change.language.isEmpty() ? QStringLiteral("комментарий") : change.language;
    case CImportPreviewModel::Group:
        if (!paths.contains(change.group))
            paths.insert(change.group, GroupPath(change.group));
        return paths.value(change.group);
    case CImportPreviewModel::Key:
        return change.element->key;
    case CImportPreviewModel::Current:
        return role == Qt::ToolTipRole ? change.before : PreviewLine(change.before);
    case CImportPreviewModel::Imported:
        return role == Qt::ToolTipRole ? change.after : PreviewLine(change.after);
    default:
        return QVariant();
    }
}

QVariant CReplacePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case CImportPreviewModel::Tick:
        return QString();
    case CImportPreviewModel::Language:
        return QStringLiteral("Поле");
    case CImportPreviewModel::Group:
        return QStringLiteral("Группа");
    case CImportPreviewModel::Key:
        return QStringLiteral("ID");
    case CImportPreviewModel::Current:
        return QStringLiteral("Сейчас");
    case CImportPreviewModel::Imported:
        return QStringLiteral("После замены");
    default:
        return QVariant();
    }
}

Qt::ItemFlags CReplacePreviewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without this flag a click on the box would not reach setData().
    if (index.column() == CImportPreviewModel::Tick)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool CReplacePreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != CImportPreviewModel::Tick || index.row() >= chosen.size())
        return false;
    // Any value but Qt::Checked, a partial check included, unticks the row.
    chosen[index.row()] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit chosenChanged();
    return true;
}
