#pragma once

#include <QStyledItemDelegate>

class CLimitMarks;
class CSpellingSession;
class QTextLayout;

// The string table's cells: what the eye misses in a text (line breaks, tabs,
// spaces at the start or the end of a line) is drawn with a faint mark beside
// the text, which itself stays as it is; comments and texts are edited in a
// multi-line field (CTextEdit), identifiers in one line.
class CTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A text's cell editor shows how it stands against its length limit
    // while the user types; `marks` outlives the delegate.
    void ShowLimits(CLimitMarks* marks) { limitMarks = marks; }

    // The editor of a text underlines its misspelled words from now on.
    void FollowSpelling(CSpellingSession* session) { spelling = session; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    CSpellingSession* spelling = nullptr;

    // Lays the text out in `width` and returns its height.
    int Layout(QTextLayout& layout, const QStyleOptionViewItem& option, const QModelIndex& index,
               int width) const;

    CLimitMarks* limitMarks = nullptr;
};

// The text as the table shows it: each mark in place of (or before) what it marks,
// and where the marks are, for their faint colour.
struct SMarkedText
{
    QString text;
    QVector<int> marks;   // positions in `text`
};
SMarkedText MarkInvisibles(const QString& text);
