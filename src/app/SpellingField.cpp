/*
 * Takes over the context menu of a text field and adds spelling entries to it when the word under
 * the menu is misspelled. The event filter turns a mouse or keyboard request into a text position
 * and a screen point, and ShowMenu asks the highlighter for the word there. The entries then edit
 * the document or pass the word to the session, which is also where the suggestions come from.
 */
#include "SpellingField.h"

#include "FileError.h"
#include "Prompt.h"
#include "SpellHighlighter.h"
#include "SpellingSession.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <memory>

CSpellingField::CSpellingField(QPlainTextEdit* field, CSpellingSession* session, const QString& language)
    : QObject(field), field(field), session(session),
      highlighter(new CSpellHighlighter(field->document(), session, language))
{
    // A mouse's menu is asked of the viewport, the keyboard's of the field.
    field->installEventFilter(this);
    field->viewport()->installEventFilter(this);
}

bool CSpellingField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    const auto* menu = static_cast<QContextMenuEvent*>(event);
    // The event's position is in the coordinates of the widget that received it, and
    // cursorForPosition() expects those of the viewport, so it is used only for a mouse event that
    // came to the viewport.
    const bool mouse = menu->reason() == QContextMenuEvent::Mouse && watched == field->viewport();
    if (mouse)
        ShowMenu(field->cursorForPosition(menu->pos()).position(), menu->globalPos());
    else // the menu key: at the text cursor
        ShowMenu(field->textCursor().position(),
                 field->viewport()->mapToGlobal(field->cursorRect().bottomLeft()));
    // The event ends here, otherwise the field would open its standard menu as well.
    return true;
}

void CSpellingField::ShowMenu(int cursorPosition, const QPoint& globalPosition)
{
    // The caller owns the standard menu. exec() below blocks until it closes, so the menu and its
    // entries live as long as they are needed.
    std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    const QTextBlock block = field->document()->findBlock(cursorPosition);
    const QString line = block.text();
    // The highlighter works within one line of text: with a block starting at 40, cursor position
    // 47 is offset 7.
    const SWordSpan span = highlighter->MisspelledAt(line, cursorPosition - block.position());
    if (span.length > 0) {
        const QString word = line.mid(span.start, span.length);
        // Null when the standard menu is empty; insertActions() then appends the entries instead
        // of placing them before the first one.
        QAction* first = menu->actions().value(0);
        QList<QAction*> entries;
        if (!field->isReadOnly()) {
            const QStringList suggestions = session->Dictionary(highlighter->Language())->Suggest(word);
            for (const QString& suggestion : suggestions) {
                auto* entry = new QAction(suggestion, menu.get());
                connect(entry, &QAction::triggered, this, [this, block, span, suggestion] {
                    // The span counts from the start of the block, so the block's position is
                    // added back: start 3 and length 5 in a block at 40 select 43 to 48. Inserting
                    // over the selection replaces the word through the document, so it can be
                    // undone.
                    QTextCursor cursor(block);
                    cursor.setPosition(block.position() + span.start);
                    cursor.setPosition(block.position() + span.start + span.length, QTextCursor::KeepAnchor);
                    cursor.insertText(suggestion);
                });
                entries << entry;
            }
            if (suggestions.isEmpty()) {
                // A disabled line tells that the dictionary was asked and had nothing to offer.
                entries << new QAction(QStringLiteral("(нет вариантов)"), menu.get());
                entries.last()->setEnabled(false);
            }
            entries << new QAction(menu.get());
            entries.last()->setSeparator(true);
        }
        auto* add = new QAction(QStringLiteral("Добавить в словарь проекта"), menu.get());
        connect(add, &QAction::triggered, this, [this, word] { AddToProject(word); });
        auto* skip = new QAction(QStringLiteral("Пропустить везде"), menu.get());
        connect(skip, &QAction::triggered, this, [this, word] { session->Ignore(word); });
        entries << add << skip << new QAction(menu.get());
        entries.last()->setSeparator(true);
        menu->insertActions(first, entries);
    }
    menu->exec(globalPosition);
}

void CSpellingField::AddToProject(const QString& word)
{
    SFileError error;
    // An error that names no file is shown by its reason alone.
    if (!session->AddToProject(word, &error))
        CPrompt::Current().Message(field, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                                   QStringLiteral("Слово «%1» не добавлено в словарь проекта: %2")
                                       .arg(word, error.file.isEmpty() ? error.reason : error.ToText()),
                                   CPrompt::Ok);
}
