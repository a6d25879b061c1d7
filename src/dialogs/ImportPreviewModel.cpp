#include "ImportPreviewModel.h"

#include "RefusedCharacter.h"
#include "SElement.h"
#include "TextDiff.h"

#include <QApplication>
#include <QPainter>

void CImportPreviewModel::Show(const SImportPreview* shown)
{
    beginResetModel();
    preview = shown;
    chosen.fill(true, shown ? shown->rows.size() : 0);
    endResetModel();
}

void CImportPreviewModel::SetAllChosen(bool value)
{
    chosen.fill(value, chosen.size());
    if (!chosen.isEmpty())
        emit dataChanged(index(0, Tick), index(chosen.size() - 1, Tick), {Qt::CheckStateRole});
}

int CImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !preview ? 0 : preview->rows.size();
}

int CImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const SPreviewRow& row = preview->rows[index.row()];
    if (index.column() == Tick)
        return role == Qt::CheckStateRole ? QVariant(chosen[index.row()] ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole)
        return QVariant();
    QString text;
    switch (index.column()) {
    case Group:
        text = GroupPath(row.group);
        break;
    case Key:
        text = row.element->key;
        break;
    case Current:
        text = row.hadText ? row.current : QStringLiteral("");
        break;
    case Imported:
        text = row.imported;
        break;
    }
    return role == Qt::DisplayRole ? PreviewLine(text) : text;
}

QVariant CImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QString titles[] = {QStringLiteral("Импорт"), QStringLiteral("Группа"), QStringLiteral("ID"),
                                     QStringLiteral("Сейчас"), QStringLiteral("Будет")};
    return section >= 0 && section < ColumnCount ? titles[section] : QVariant();
}

Qt::ItemFlags CImportPreviewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == Tick ? shown | Qt::ItemIsUserCheckable : shown;
}

bool CImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != Tick || !index.isValid())
        return false;
    chosen[index.row()] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QString PreviewLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        if (c == QLatin1Char('\n'))
            c = QChar(0x21B5);
        else if (c == QLatin1Char('\t'))
            c = QChar(0x2192);
        else if (c == QLatin1Char('\r'))
            c = QChar(0x240D);
    }
    return line;
}

void CDiffDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();
    if (column != CImportPreviewModel::Current && column != CImportPreviewModel::Imported) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    const QString before = index.sibling(index.row(), CImportPreviewModel::Current).data().toString();
    const QString after = index.sibling(index.row(), CImportPreviewModel::Imported).data().toString();
    const STextDiff diff = DiffTexts(before, after);
    const bool current = column == CImportPreviewModel::Current;
    const QString& text = current ? before : after;
    const QVector<bool>& marked = current ? diff.removed : diff.inserted;
    const QColor mark = current ? QColor(255, 200, 200) : QColor(190, 240, 190);
    painter->save();
    painter->setClipRect(option.rect);
    QFont font = option.font;
    const QFontMetrics metrics(font);
    int x = option.rect.left() + 3;
    const int baseline = option.rect.top() + (option.rect.height() + metrics.ascent() - metrics.descent()) / 2;
    for (int start = 0; start < text.size() && x < option.rect.right();) {
        int end = start;
        while (end < text.size() && marked[end] == marked[start])
            ++end;
        const QString run = text.mid(start, end - start);
        const int width = metrics.horizontalAdvance(run);
        if (marked[start])
            painter->fillRect(QRect(x, option.rect.top() + 2, width, option.rect.height() - 4), mark);
        font.setStrikeOut(current && marked[start]);
        painter->setFont(font);
        painter->drawText(x, baseline, run);
        x += width;
        start = end;
    }
    painter->restore();
}
