#include "TextEdit.h"

#include <QKeyEvent>

CTextEdit::CTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setToolTip(QStringLiteral("Enter — сохранить, Shift+Enter — перенос строки, Ctrl+Enter — готово и дальше"));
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
    // Ctrl+Enter is the window's "Готово и дальше".
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // A plain line feed, not the soft break Shift+Enter gives by default.
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    emit confirmed();
}
