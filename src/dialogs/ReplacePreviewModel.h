#pragma once

#include "ImportPreviewModel.h"
#include "TextReplace.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

struct SGroup;

// The changes a replacement would make, one row each, in the columns of the
// import preview (so that its CDiffDelegate marks the changed characters): a
// tick, the field (a language code or «комментарий»), group, identifier, the
// text now and after.
class CReplacePreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Column = CImportPreviewModel::Column;

    using QAbstractTableModel::QAbstractTableModel;

    void Show(QVector<SReplaceChange> changes);
    // The ticked changes, in the order shown.
    QVector<SReplaceChange> Chosen() const;
    const QVector<SReplaceChange>& Changes() const { return changes; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void chosenChanged();

private:
    QVector<SReplaceChange> changes;
    QVector<bool> chosen;
    mutable QHash<const SGroup*, QString> paths;   // built once per group shown
};
