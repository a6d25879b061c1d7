#pragma once

#include "ImportPreview.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QVector>

// The strings an import would change, one row each: a tick that chooses it
// for the import, its language, group path, identifier, current and
// imported text; the rows of several languages one language after another.
// Nothing is built per row until the view asks for it, so a preview of a
// hundred thousand changes shows its first screen at once.
class CImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Tick, Language, Group, Key, Current, Imported, ColumnCount };

    // One language's preview and its ticks, one per row, both kept by the
    // caller: a language shown again keeps the ticks the user left.
    struct SShown
    {
        const SImportPreview* preview;
        QVector<bool>* chosen;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Shows these previews in this order; none: nothing.
    void Show(const QVector<SShown>& previews);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void chosenChanged();

private:
    // The shown preview that holds a table row, and the row within it.
    std::pair<const SShown*, int> At(int row) const;

    QVector<SShown> shown;
    QVector<int> firstRows; // per shown preview: its first table row
    int rows = 0;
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
