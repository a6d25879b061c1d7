#pragma once

#include "ImportPreview.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QVector>

// The strings an import would change, one row each: a tick that chooses it
// for the import, its group path, identifier, current and imported text.
// Nothing is built per row until the view asks for it, so a preview of a
// hundred thousand changes shows its first screen at once.
class CImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Tick, Group, Key, Current, Imported, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Shows `preview` (kept by the caller), every row ticked; null: nothing.
    void Show(const SImportPreview* preview);
    // One entry per row of the preview: whether it is ticked.
    const QVector<bool>& Chosen() const { return chosen; }
    void SetAllChosen(bool value);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    const SImportPreview* preview = nullptr;
    QVector<bool> chosen;
};

// A text as one line, a visible mark for each line break, tab and carriage
// return, character for character, so that a diff of the shown texts marks
// the right characters.
QString PreviewLine(const QString& text);

// Paints the current and the imported text with the characters that differ
// marked: removed ones struck out on red, inserted ones on green.
class CDiffDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
