/*
 * Draws and edits the cells of the string table. Painting and measuring both go through Layout,
 * which wraps a marked copy of the cell's text made by MarkInvisibles, so sizeHint and paint work
 * from the same lines. The marks live only in that copy: editors are filled from the edit role.
 * createEditor picks a CTextEdit or the base class's one-line editor, and the later editor methods
 * tell the two apart by a cast to CTextEdit.
 */
#include "TextDelegate.h"

#include "CellLimitBadge.h"
#include "ItemData.h"
#include "SpellingField.h"
#include "StringTableModel.h"
#include "TextEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

const QChar lineMark(0x21b5);    // ↵
const QChar tabMark(0x2192);     // →
const QChar spaceMark(0x00b7);   // ·

bool IsBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

// The spaces at either end of each line are the ones a writer cannot see.
QVector<bool> EdgeSpaces(const QString& text)
{
    QVector<bool> edge(text.size(), false);
    int lineStart = 0;
    // Runs one step past the last character, so that the end of the text closes the last line as a
    // break would. For " ab  " the pass at i = 5 marks positions 0, 3 and 4.
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsBreak(text[i]))
            continue;
        for (int j = lineStart; j < i && text[j] == QLatin1Char(' '); ++j)
            edge[j] = true;
        for (int j = i - 1; j >= lineStart && text[j] == QLatin1Char(' '); --j)
            edge[j] = true;
        lineStart = i + 1;
    }
    return edge;
}

bool IsMultiLineField(const QModelIndex& index)
{
    // The cast gives null for an index of a proxy model; column 0 then counts as the identifier.
    const auto* model = qobject_cast<const CStringTableModel*>(index.model());
    // Through a proxy the columns are the same.
    const int column = index.column();
    if (model)
        return model->FieldOf(column) != CStringTableModel::Field::Key;
    return column != 0;
}

// Shared by paint() and sizeHint(), so that a text is measured with the margins it is drawn with.
// An option without a widget falls back to the application's style.
int TextMargin(const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

} // namespace

// A mark's position is noted before the mark is appended, so it counts in the marked text and not
// in the original: "a\r\nb" skips the CR, notes 1 and gives a, ↵, a line separator, b. A tab or an
// edge space is replaced by its mark, one character for one.
SMarkedText MarkInvisibles(const QString& text)
{
    SMarkedText marked;
    const QVector<bool> edge = EdgeSpaces(text);
    marked.text.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;   // CR LF is one break
        if (IsBreak(c)) {
            marked.marks.append(marked.text.size());
            marked.text += lineMark;
            // QTextLayout starts a new line at this separator but not at a line feed, so the mark
            // alone would leave the text running on.
            marked.text += QChar::LineSeparator;
        } else if (c == QLatin1Char('\t') || (edge[i] && c == QLatin1Char(' '))) {
            marked.marks.append(marked.text.size());
            marked.text += c == QLatin1Char('\t') ? tabMark : spaceMark;
        } else {
            marked.text += c;
        }
    }
    return marked;
}

int CTextDelegate::Layout(QTextLayout& layout, const QStyleOptionViewItem& option, const QModelIndex& index,
                          int width) const
{
    const SMarkedText marked = MarkInvisibles(index.data(Qt::EditRole).toString());
    layout.setText(marked.text);
    layout.setFont(option.font);
    QTextOption textOption(option.displayAlignment);
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    const bool selected = option.state & QStyle::State_Selected;
    QColor faint = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    faint.setAlphaF(0.35);
    QTextCharFormat markFormat;
    markFormat.setForeground(faint);
    QVector<QTextLayout::FormatRange> ranges;
    for (int position : marked.marks)
        ranges.append({position, 1, markFormat});
    layout.setFormats(ranges);
    const qreal lineHeight = QFontMetricsF(option.font).height();
    qreal height = 0;
    layout.beginLayout();
    // QTextLayout leaves the placing of lines to its caller, so they are stacked here by height.
    // The width is kept at 1 or more because a column narrower than its margins and icon gives
    // zero or less; the returned height is at least one line of the font, even for an empty text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, height));
        height += std::max(line.height(), lineHeight);
    }
    layout.endLayout();
    return int(std::ceil(std::max(height, lineHeight)));
}

void CTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // With the text emptied, the style draws the rest of the item, such as background and icon;
    // the marked text is drawn over it below.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                           .adjusted(TextMargin(option), 0, -TextMargin(option), 0);
    QTextLayout layout;
    const int height = Layout(layout, item, index, area.width());
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // The item's palette carries the model's foreground (a text over its limit).
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(area);
    // A text lower than the cell is centred (16 in 40 starts 12 down); a taller one starts at the
    // top, so its first lines stay visible and the clip cuts the rest.
    const int top = area.top() + std::max(0, (area.height() - height) / 2);
    layout.draw(painter, QPointF(area.left(), top));
    painter->restore();
}

QSize CTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const int margin = TextMargin(option);
    // The icon of a state or a plural string takes its room beside the text, as in paint().
    const int icon = item.features & QStyleOptionViewItem::HasDecoration ? item.decorationSize.width() + 2 * margin
                                                                          : 0;
    // A rect 200 wide with a margin of 3 and an icon 16 wide leaves 200 - 6 - 2 - 22 = 170 for the
    // text. An option without a width gets one so large that a text hardly ever wraps.
    const int width = option.rect.width() > 0 ? option.rect.width() - 2 * margin - 2 - icon : 32767;
    QTextLayout layout;
    const int height = Layout(layout, item, index, width);
    // The layout knows its maximum width only after Layout() has run; what was taken off for
    // margins and icon is added back.
    const int naturalWidth = int(std::ceil(layout.maximumWidth())) + 2 * margin + 2 + icon;
    return QSize(naturalWidth, std::max(height, item.decorationSize.height()) + 2 * margin);
}

QWidget* CTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    if (!IsMultiLineField(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* editor = new CTextEdit(parent);
    const auto* model = qobject_cast<const CStringTableModel*>(index.model());
    // Behind a proxy `model` is null and `text` false, so no limit or spelling is attached, and
    // `model` is not dereferenced below.
    const bool text = model && model->FieldOf(index.column()) == CStringTableModel::Field::Text;
    const SLengthLimit* limit =
        limitMarks && text
            ? LengthLimitOf(GroupOf(index.data(CStringTableModel::GroupRole)), ElementOf(index.data(Qt::UserRole)))
            : nullptr;
    if (limit)
        new CCellLimitBadge(editor, *limit, *limitMarks);
    if (spelling && text)
        new CSpellingField(editor, spelling, model->LanguageOf(index.column()));
    // The commit comes first, because the view must read the text before the editor is closed. The
    // casts are there because this method is const and the signals are not.
    connect(editor, &CTextEdit::confirmed, this, [this, editor] {
        emit const_cast<CTextDelegate*>(this)->commitData(editor);
        emit const_cast<CTextDelegate*>(this)->closeEditor(editor, QAbstractItemDelegate::NoHint);
    });
    return editor;
}

void CTextDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* text = qobject_cast<CTextEdit*>(editor);
    if (!text) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    text->SetText(index.data(Qt::EditRole).toString());
    // As in a one-line editor: typing replaces the text.
    text->selectAll();
}

void CTextDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* text = qobject_cast<CTextEdit*>(editor);
    if (!text) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // SetText() cleared the modified flag, so confirming without typing writes nothing; otherwise
    // a stored "a\r\nb" would come back as "a\nb".
    if (text->IsChanged())
        model->setData(index, text->Text(), Qt::EditRole);
}

// A multi-line field gets room for a few lines even in a one-line row.
void CTextDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    if (!qobject_cast<CTextEdit*>(editor))
        return;
    QRect rect = editor->geometry();
    // With a font 16 high the editor is at least 80 high, so in a row of 20 it covers the rows
    // below; its top and width stay as the base class set them.
    rect.setHeight(std::max(rect.height(), 5 * option.fontMetrics.height()));
    editor->setGeometry(rect);
}
