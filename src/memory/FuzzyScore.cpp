#include "FuzzyScore.h"

#include "TextShape.h"

#include <algorithm>

namespace {

bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_');
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A run of letters and digits is a number when every letter is a digit, with
// a point or comma between digits ("1,5", "10.000"), else a word ("x2", "MP3").
int WordEnd(QStringView text, int start, bool* number)
{
    int i = start;
    *number = true;
    while (i < text.size()) {
        const QChar c = text[i];
        if (IsWordCharacter(c)) {
            *number = *number && IsDigit(c);
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && *number && i > start
                   && i + 1 < text.size() && IsDigit(text[i + 1])) {
        } else if (c == QLatin1Char('\'') && i > start && i + 1 < text.size() && text[i + 1].isLetter()) {
            *number = false; // don't, l'épée
        } else {
            break;
        }
        ++i;
    }
    return i;
}

void AddPlainTokens(QStringView text, int begin, int end, std::vector<SMemoryToken>* tokens)
{
    int i = begin;
    while (i < end) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (IsWordCharacter(c)) {
            bool number = false;
            const int stop = std::min(WordEnd(text, i, &number), end);
            tokens->push_back({number ? SMemoryToken::EKind::Number : SMemoryToken::EKind::Word,
                               text.mid(i, stop - i)});
            i = stop;
        } else {
            const int length = c.isHighSurrogate() && i + 1 < end ? 2 : 1;
            tokens->push_back({SMemoryToken::EKind::Mark, text.mid(i, length)});
            i += length;
        }
    }
}

bool IsCode(EToken kind)
{
    // A lone percent or brace is text, not a placeholder.
    return kind != EToken::LonePercent && kind != EToken::StrayBrace;
}

// Replacing one piece by another costs nothing when they are the same
// number or word, case aside; the texts still differ, which keeps them below 100.
int Cost(const SMemoryToken& a, const SMemoryToken& b)
{
    if (a.kind != b.kind)
        return 1;
    if (a.kind == SMemoryToken::EKind::Number || a.text == b.text)
        return 0;
    return a.kind == SMemoryToken::EKind::Word && a.text.compare(b.text, Qt::CaseInsensitive) == 0 ? 0 : 1;
}

} // namespace

std::vector<SMemoryToken> MemoryTokens(QStringView text)
{
    thread_local STextShape shape;
    ScanText(text, &shape);
    std::vector<SMemoryToken> tokens;
    int plain = 0;
    for (const SToken& token : shape.tokens) {
        if (!IsCode(token.kind) || token.start < plain)
            continue;
        AddPlainTokens(text, plain, token.start, &tokens);
        tokens.push_back({SMemoryToken::EKind::Code, text.mid(token.start, token.length)});
        plain = token.start + token.length;
    }
    AddPlainTokens(text, plain, int(text.size()), &tokens);
    return tokens;
}

int FuzzyScore(QStringView first, const std::vector<SMemoryToken>& a, QStringView second)
{
    if (first == second)
        return 100;
    const std::vector<SMemoryToken> b = MemoryTokens(second);
    const size_t longer = std::max(a.size(), b.size());
    if (longer == 0)
        return 99; // only white space, and not the same
    // Levenshtein over the pieces, one row at a time.
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int replaced = diagonal + Cost(a[i - 1], b[j - 1]);
            diagonal = row[j];
            row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
        }
    }
    const int score = int(100 * (longer - size_t(row[b.size()])) / longer);
    return std::min(score, 99);
}

int FuzzyScore(QStringView first, QStringView second)
{
    return FuzzyScore(first, MemoryTokens(first), second);
}
