#pragma once

#include "SpellWords.h"
#include "TextShape.h"

#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

class CSpellingSession;

// Underlines, red and wavy, the words of a text field that the spelling check
// would name: the words of FindSpellWords that the language's dictionary
// does not know. Each line of the field is looked at again as it changes, and
// every line when a verdict may have changed (CSpellingSession::wordsChanged).
class CSpellHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    CSpellHighlighter(QTextDocument* document, CSpellingSession* session, const QString& language);

    const QString& Language() const { return language; }
    // Looks at every line again; the field stays as changed or unchanged as it was.
    void Rehighlight();
    // The misspelled word of `line` (a line of the field) that holds or
    // touches `position` in it; length 0 when there is none.
    SWordSpan MisspelledAt(const QString& line, int position);

protected:
    void highlightBlock(const QString& text) override;

private:
    // The misspelled words of `line` into `wrong`; none while there is no dictionary.
    void FindMisspelled(const QString& line);

    QPointer<CSpellingSession> session; // gone first when the window closes
    QString language;
    QTextCharFormat misspelled;
    STextShape shape;
    std::vector<SWordSpan> words;
    std::vector<SWordSpan> wrong;
};
