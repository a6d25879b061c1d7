/*
 * Presents the previews of several languages as one flat table without copying their rows. Show()
 * records where each preview's rows begin, and At() turns a table row back into a preview and a
 * row within it for both data() and setData(). Ticks are written straight into the caller's
 * vectors, so these and the previews must stay alive and keep their lengths while shown.
 * CDiffDelegate paints the two text columns from the one-line texts that data() returns, comparing
 * them again at each paint.
 */
#include "ImportPreviewModel.h"
#include "Tints.h"

#include "RefusedCharacter.h"
#include "SElement.h"
#include "TextDiff.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

void CImportPreviewModel::Show(const QVector<SShown>& previews)
{
    beginResetModel();
    shown = previews;
    firstRows.clear();
    rows = 0;
    // Previews of 3, 0 and 2 rows give firstRows 0, 3, 3 and a total of 5.
    for (const SShown& language : shown) {
        firstRows.append(rows);
        rows += language.preview->rows.size();
    }
    endResetModel();
}

std::pair<const CImportPreviewModel::SShown*, int> CImportPreviewModel::At(int row) const
{
    // The last preview that starts at or before the row; an empty one starts
    // where the next does and is passed over.
    const int i = int(std::upper_bound(firstRows.begin(), firstRows.end(), row) - firstRows.begin()) - 1;
    // With firstRows 0, 3, 3, table row 2 is row 2 of the first preview, and table row 3 is row 0
    // of the third. The row must lie below the total: with nothing shown the index would be -1.
    // The pointer leads into `shown` and holds until the next Show().
    return {&shown[i], row - firstRows[i]};
}

int CImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows;
}

int CImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CImportPreviewModel::data(const QModelIndex& index, int role) const
{
    // At() does no range check of its own, so an index outside the table has to stop here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const auto [language, at] = At(index.row());
    const SPreviewRow& row = language->preview->rows[at];
    if (index.column() == Tick)
        return role == Qt::CheckStateRole ? QVariant((*language->chosen)[at] ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    // The three roles differ: display gives one line with a short note, the tooltip keeps line
    // breaks and explains the note, and edit gives the bare identifier and texts.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole)
        return QVariant();
    QString text;
    switch (index.column()) {
    case Language:
        text = language->preview->language;
        // A form of a plural string beside its text.
        if (row.category != EPluralCategory::Other)
            text += QStringLiteral(", форма ") + PluralCategoryName(row.category);
        break;
    case Group:
        text = GroupPath(row.group);
        break;
    case Key:
        text = row.element->key;
        if (!row.bySource.isEmpty() && role != Qt::EditRole)
            text += role == Qt::DisplayRole
                ? QStringLiteral(" (по исходному тексту)")
                : QStringLiteral("\nНайдена по исходному тексту: в файле у перевода идентификатор «%1»").arg(row.bySource);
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
    // In the order of the Column enumerators, which index this array.
    static const QString titles[] = {QStringLiteral("Импорт"), QStringLiteral("Язык"),   QStringLiteral("Группа"),
                                     QStringLiteral("ID"),     QStringLiteral("Сейчас"), QStringLiteral("Будет")};
    return section >= 0 && section < ColumnCount ? titles[section] : QVariant();
}

Qt::ItemFlags CImportPreviewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shownFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == Tick ? shownFlags | Qt::ItemIsUserCheckable : shownFlags;
}

bool CImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != Tick
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // The returned entry is const, but its `chosen` pointer leads to the caller's writable vector,
    // so the tick lands there directly.
    const auto [language, at] = At(index.row());
    (*language->chosen)[at] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Sent after the write, so a listener that counts the ticks sees the new state.
    emit chosenChanged();
    return true;
}

QString PreviewLine(const QString& text)
{
    QString line = text;
    // One character for one: "a\r\nb" stays four characters long, and positions still match the
    // original.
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
    // With its text removed, the item is drawn by the style as background and selection only;
    // otherwise the plain text would show beneath the marked runs.
    plain.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    // Both cells of a row fetch both texts, so each computes the same diff and takes its own side
    // of it.
    const QString before = index.sibling(index.row(), CImportPreviewModel::Current).data().toString();
    const QString after = index.sibling(index.row(), CImportPreviewModel::Imported).data().toString();
    const STextDiff diff = DiffTexts(before, after);
    const bool current = column == CImportPreviewModel::Current;
    const QString& text = current ? before : after;
    const QVector<bool>& marked = current ? diff.removed : diff.inserted;
    const QColor mark = TintBehind(current ? ETint::Removed : ETint::Inserted, option.palette);
    // The view paints its other cells with the same painter, so the clip, font and pen are put
    // back at the end.
    painter->save();
    painter->setClipRect(option.rect);
    QFont font = option.font;
    const QFontMetrics metrics(font);
    int x = option.rect.left() + 3;
    // Centres the glyphs: a cell 20 high at top 0 with ascent 12 and descent 4 gets baseline 14,
    // so they span 2 to 18.
    const int baseline = option.rect.top() + (option.rect.height() + metrics.ascent() - metrics.descent()) / 2;
    // Draws runs of equally marked characters: "abcd" with only b and c marked becomes "a", "bc",
    // "d". It relies on one mark per character and stops at the right edge, so a long text costs
    // no drawing beyond the cell.
    for (int start = 0; start < text.size() && x < option.rect.right();) {
        int end = start;
        while (end < text.size() && marked[end] == marked[start])
            ++end;
        const QString run = text.mid(start, end - start);
        const int width = metrics.horizontalAdvance(run);
        if (marked[start])
            painter->fillRect(QRect(x, option.rect.top() + 2, width, option.rect.height() - 4), mark);
        // Set anew for each run because the font object is shared; otherwise a strike-out would
        // carry over into the unmarked run after it.
        font.setStrikeOut(current && marked[start]);
        painter->setFont(font);
        painter->drawText(x, baseline, run);
        x += width;
        start = end;
    }
    painter->restore();
}
