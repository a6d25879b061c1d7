/*
 * Warns when a translation holds other numbers than its reference text. NumbersOf takes the text
 * between tokens, and AddNumbers reduces each number there to bare ASCII digits, so the separators
 * and digit forms of a language make no difference. CompareNumbers then compares the two lists
 * without regard to order.
 */
#include "NumberCheck.h"

#include "TextShape.h"

#include <QStringList>

#include <algorithm>

namespace {

bool IsDigitFast(QChar c);

bool IsDigitAt(QStringView text, int i) { return i < text.size() && IsDigitFast(text[i]); }

// A point, comma or apostrophe between digits, or a space before a group of
// three, separates the parts of one number.
bool JoinsDigits(QStringView text, int i)
{
    const QChar c = text[i];
    // The caller has already taken a digit before position i, so only what follows is tested here.
    if (!IsDigitAt(text, i + 1))
        return false;
    if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('\'') || c == QChar(0x2019)
        || c == QChar(0x066B) || c == QChar(0x066C))
        return true;
    if (c != QLatin1Char(' ') && c != QChar(0x00A0) && c != QChar(0x202F) && c != QChar(0x2009))
        return false;
    // The space in "1 000" joins, as a group of three ends there. "2 15" stays two numbers because
    // the group is too short, and "5 1000" because it is too long.
    return IsDigitAt(text, i + 3) && !IsDigitAt(text, i + 4);
}

void AddNumbers(QStringView text, int begin, int end, std::vector<QString>* numbers)
{
    int i = begin;
    while (i < end) {
        if (!IsDigitFast(text[i])) {
            ++i;
            continue;
        }
        // Collects digits only and drops separators: "1,000.5" and "1 000,5" both become "10005".
        QString digits;
        while (i < end) {
            const ushort u = text[i].unicode();
            if (u >= '0' && u <= '9')
                digits += QChar(u);
            else if (IsDigitFast(text[i]))
                digits += QChar(ushort('0' + text[i].digitValue()));
            else if (!(i + 1 < end && JoinsDigits(text, i)))
                break;
            ++i;
        }
        numbers->push_back(digits);
    }
}

// Decimal digits other than ASCII's lie in these blocks (Arabic to Sundanese,
// Vai to Myanmar Extended-B, fullwidth): CJK and Cyrillic text asks no table.
bool IsDigitFast(QChar c)
{
    const ushort u = c.unicode();
    if (u < 128)
        return u >= '0' && u <= '9';
    return ((u >= 0x0660 && u <= 0x1C59) || (u >= 0xA620 && u <= 0xABF9) || (u >= 0xFF10 && u <= 0xFF19))
        && c.isDigit();
}

bool HasDigit(QStringView text)
{
    return std::any_of(text.begin(), text.end(), IsDigitFast);
}

QString Listed(const std::vector<QString>& numbers)
{
    QStringList list;
    for (const QString& number : numbers)
        list << number;
    return list.isEmpty() ? QStringLiteral("нет") : QStringLiteral("«%1»").arg(list.join(QStringLiteral(", ")));
}

} // namespace

std::vector<QString> NumbersOf(const STextShape& shape)
{
    std::vector<QString> numbers;
    if (!HasDigit(shape.text))
        return numbers;
    // The end of the last token passed, where plain text resumes.
    int plain = 0;
    for (const SToken& token : shape.tokens) {
        // A token that starts inside one already passed is skipped; going back would read that
        // token's digits as text. This relies on tokens being ordered by start.
        if (token.start < plain)
            continue;
        AddNumbers(shape.text, plain, token.start, &numbers);
        plain = token.start + token.length;
    }
    AddNumbers(shape.text, plain, int(shape.text.size()), &numbers);
    return numbers;
}

void CompareNumbers(const STextShape& reference, const STextShape& translation, TextFindingList* findings)
{
    std::vector<QString> found = NumbersOf(translation);
    // No warning when either side has no digits at all, as when a number is written out as a word.
    if (found.empty())
        return;
    std::vector<QString> expected = NumbersOf(reference);
    if (expected.empty())
        return;
    // Sorted copies are compared so that word order does not matter, while the originals keep text
    // order for the message. Repeats count: 5 and 5 against a single 5 is a difference.
    std::vector<QString> sortedExpected = expected;
    std::vector<QString> sortedFound = found;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    std::sort(sortedFound.begin(), sortedFound.end());
    if (sortedExpected == sortedFound)
        return;
    findings->push_back({ESeverity::Warning, EProblemKind::Numbers,
                         QStringLiteral("числа не такие, как в исходном тексте: %1, в исходном — %2")
                             .arg(Listed(found), Listed(expected))});
}
