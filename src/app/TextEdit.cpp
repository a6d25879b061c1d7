#include "TextEdit.h"

#include <QKeyEvent>

CTextEdit::CTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setToolTip(QStringLiteral("Enter — сохранить, Shift+Enter или Ctrl+Enter — перенос строки"));
}

void CTextEdit::SetText(const QString& text)
{
    setPlainText(text);
    document()->setModified(false);
}

QString CTextEdit::Text() const
{
    return toPlainText();
}

bool CTextEdit::IsChanged() const
{
    return document()->isModified();
}

void CTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        // A plain line feed, not the soft break Shift+Enter gives by default.
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    emit confirmed();
}
