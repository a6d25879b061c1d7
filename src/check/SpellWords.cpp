/*
 * Picks out the words of a scanned text that are worth a dictionary lookup. The stretches between
 * tokens are split at white space, runs that look like addresses or paths are dropped whole, and
 * the rest are cut into words and filtered for prose. Spans are offsets into the full text, not
 * into a stretch, so callers can slice the original directly.
 */
#include "SpellWords.h"

#include <algorithm>

namespace {

bool IsWordLetter(QChar c) { return c.isLetter() || c.isMark(); }

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_'); }

bool IsJoiner(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('\'') || c == QChar(0x2019);
}

bool IsPathSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// A run between white space that is an address, a path or an identifier as a whole.
bool IsAddressOrPath(QStringView run)
{
    if (run.startsWith(QLatin1String("www."), Qt::CaseInsensitive) || run.contains(QLatin1String("://"))
        || run.contains(QLatin1Char('@')))
        return true;
    // The bounds leave out the first and last characters, so a full stop ending a sentence does
    // not count: "end." is kept for splitting, while "ui.png" is dropped.
    for (int i = 1; i + 1 < run.size(); ++i)
        if (IsPathSeparator(run[i]) && IsWordCharacter(run[i - 1]) && IsWordCharacter(run[i + 1]))
            return true;
    return false;
}

// Whether the word [start, end) is prose by the rules of FindSpellWords.
bool IsProseWord(QStringView text, int start, int end)
{
    if (end - start < 2)
        return false;
    bool lower = false;
    // A capital is refused only straight after a letter or mark. "iPhone" fails at the "P", but
    // "Кто-То" passes because its second capital follows a hyphen.
    for (int i = start; i < end; ++i) {
        const QChar c = text[i];
        if (c.isLower())
            lower = true;
        else if ((c.isUpper() || c.isTitleCase()) && i > start && IsWordLetter(text[i - 1]))
            return false;
    }
    return lower;
}

class CWordFinder
{
public:
    CWordFinder(QStringView text, std::vector<SWordSpan>* words)
        : text(text), words(words)
    {
    }

    // The piece [start, end) holds no token: split it at white space.
    void Piece(int start, int end)
    {
        int i = start;
        while (i < end) {
            while (i < end && text[i].isSpace())
                ++i;
            const int runStart = i;
            while (i < end && !text[i].isSpace())
                ++i;
            if (i > runStart && !IsAddressOrPath(text.mid(runStart, i - runStart)))
                Run(runStart, i);
        }
    }

private:
    void Run(int start, int end)
    {
        int i = start;
        while (i < end) {
            if (!IsWordCharacter(text[i])) {
                ++i;
                continue;
            }
            const int wordStart = i;
            bool identifier = false;
            // A digit or '_' marks the word but does not end it, so "hp_bar" is consumed and
            // dropped as one unit instead of leaving "bar" to be checked. Looking at the previous
            // character is within bounds: the first one always enters one of the two branches
            // above the joiner test.
            while (i < end) {
                const QChar c = text[i];
                if (IsWordLetter(c)) {
                    ++i;
                } else if (c.isNumber() || c == QLatin1Char('_')) {
                    identifier = true;
                    ++i;
                } else if (IsJoiner(c) && i + 1 < end && IsWordLetter(text[i + 1]) && IsWordLetter(text[i - 1])) {
                    ++i;
                } else {
                    break;
                }
            }
            if (!identifier && IsProseWord(text, wordStart, i))
                words->push_back({wordStart, i - wordStart});
        }
    }

    QStringView text;
    std::vector<SWordSpan>* words;
};

} // namespace

void FindSpellWords(const STextShape& shape, std::vector<SWordSpan>* words)
{
    words->clear();
    CWordFinder finder(shape.text, words);
    int at = 0;
    for (const SToken& token : shape.tokens) {
        if (token.start > at)
            finder.Piece(at, token.start);
        // The maximum keeps the position from moving back when a token lies inside an earlier one,
        // which would expose part of that token as prose.
        at = std::max(at, token.start + token.length);
    }
    finder.Piece(at, int(shape.text.size()));
}
