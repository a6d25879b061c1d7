#pragma once

#include <QObject>
#include <QPoint>

class CSpellHighlighter;
class CSpellingSession;
class QPlainTextEdit;

// Spelling in one text field of a language: its misspelled words underlined
// as the user types (CSpellHighlighter), and on the context menu of such a
// word, above the field's own entries, Hunspell's suggestions (one replaces
// the word as typing would, handed in with the field), "Добавить в словарь
// проекта" and "Пропустить везде". A read-only field offers no suggestions.
class CSpellingField : public QObject
{
    Q_OBJECT

public:
    // Belongs to `field`.
    CSpellingField(QPlainTextEdit* field, CSpellingSession* session, const QString& language);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The menu at `globalPosition` for the text at the field's `cursorPosition`.
    void ShowMenu(int cursorPosition, const QPoint& globalPosition);
    void AddToProject(const QString& word);

    QPlainTextEdit* field;
    CSpellingSession* session;
    CSpellHighlighter* highlighter;
};
