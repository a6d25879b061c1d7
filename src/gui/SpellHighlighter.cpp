#include "SpellHighlighter.h"

#include "SpellingSession.h"

#include <QTextDocument>

CSpellHighlighter::CSpellHighlighter(QTextDocument* document, CSpellingSession* session, const QString& language)
    : QSyntaxHighlighter(document), session(session), language(language)
{
    misspelled.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelled.setUnderlineColor(QColor(0xd0, 0x00, 0x00));
    connect(session, &CSpellingSession::wordsChanged, this, &CSpellHighlighter::Rehighlight);
    // At once rather than on the next turn of the event loop, as Qt would.
    Rehighlight();
}

// A document without its own undo (the pane's fields) counts every change of
// its formats as a change of the text; a field that reports a change hands
// in its text, which would rewrite texts only looked at.
void CSpellHighlighter::Rehighlight()
{
    const bool modified = document()->isModified();
    rehighlight();
    document()->setModified(modified);
}

void CSpellHighlighter::FindMisspelled(const QString& line)
{
    wrong.clear();
    CSpellDictionary* dictionary = session ? session->Dictionary(language) : nullptr;
    if (!dictionary)
        return;
    ScanText(line, &shape);
    FindSpellWords(shape, &words);
    for (const SWordSpan& word : words)
        if (!dictionary->Knows(QStringView(line).mid(word.start, word.length)))
            wrong.push_back(word);
}

void CSpellHighlighter::highlightBlock(const QString& text)
{
    FindMisspelled(text);
    for (const SWordSpan& word : wrong)
        setFormat(word.start, word.length, misspelled);
}

SWordSpan CSpellHighlighter::MisspelledAt(const QString& line, int position)
{
    FindMisspelled(line);
    for (const SWordSpan& word : wrong)
        if (position >= word.start && position <= word.start + word.length)
            return word;
    return {0, 0};
}
