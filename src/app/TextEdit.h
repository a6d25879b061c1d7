#pragma once

#include <QPlainTextEdit>

// The multi-line field of a text or a comment, in a table cell and in the
// editor pane alike: Enter confirms, Shift+Enter breaks the line, Ctrl+Enter
// is left to the window ("Готово и дальше"). A field the user did not change
// reports no change, so a text whose line breaks the field would rewrite
// (CR LF) is never touched by looking.
class CTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CTextEdit(QWidget* parent = nullptr);

    // Shows `text` as unchanged.
    void SetText(const QString& text);
    QString Text() const;
    bool IsChanged() const;

signals:
    // Enter: the text is what the user wants.
    void confirmed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
