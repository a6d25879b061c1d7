// LibreOffice's CSV import reads a text that looks like a value as that value,
// and its CSV export writes the value in the format it chose: the texts a
// value can come back as, each built from what LibreOffice 7.4 was seen to
// write in en-US and ru-RU (it may read in one locale and write in the other).

#include "SpreadsheetValues.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QChar kNoBreakSpace(0x00A0);
const QChar kRouble(0x20BD);

// How one locale writes a number: en-US "1,234.5", ru-RU "1 234,5".
struct SNumberStyle
{
    QLatin1Char decimal;
    // Held by reference, so the expression has to outlive the style; English and Russian keep
    // theirs static for that reason.
    const QRegularExpression& pattern; // digits: (integer part)(fraction)(exponent)
};

const SNumberStyle& English()
{
    // The integer part is either groups of exactly three digits after the first or plain digits,
    // so "1,234" and "1234" match but "1,23" does not. Both parts may be empty, which admits ".5"
    // and "5."; ReadUnsigned refuses a text where both are.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    static const SNumberStyle style{QLatin1Char('.'), pattern};
    return style;
}

const SNumberStyle& Russian()
{
    // As the English pattern, with a comma before the fraction and an ordinary or no-break space
    // between groups. "1,234" matches here too, as 1.234.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,3}(?:[ \\x{00A0}]\\d{3})+|\\d*)(?:,(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    static const SNumberStyle style{QLatin1Char(','), pattern};
    return style;
}

struct SNumber
{
    double value = 0;
    bool exponent = false; // written with one, so shown as "1.00E+05"
};

std::optional<SNumber> ReadUnsigned(const QString& text, const SNumberStyle& style)
{
    const QRegularExpressionMatch match = style.pattern.match(text);
    // Without the second check, "" or "e5" would pass as a number without digits.
    if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(2) == 0))
        return std::nullopt;
    QString digits;
    for (const QChar c : match.capturedRef(1))
        if (c.isDigit())
            digits += c;
    digits += QLatin1Char('.') + match.captured(2);
    if (match.capturedLength(3) > 0)
        digits += QLatin1Char('e') + match.captured(3);
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // A number beyond the range of a double, such as "1e999", is no number here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return SNumber{value, match.capturedLength(3) > 0};
}

// A sign before or after the digits, or parentheses around them: "-5", "+5",
// "5-", "(5)".
std::optional<SNumber> ReadNumber(QString text, const SNumberStyle& style)
{
    bool negative = false;
    // One sign form is stripped at most, and the patterns allow none, so "(-5)" and "-5-" are
    // refused.
    if (text.size() > 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    } else if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    } else if (text.endsWith(QLatin1Char('-'))) {
        negative = true;
        text.chop(1);
    }
    std::optional<SNumber> number = ReadUnsigned(text, style);
    if (number && negative)
        number->value = -number->value;
    return number;
}

QString WithoutTrailingZeros(QString digits)
{
    // Without a point the zeros are part of the integer: "100" stays, while "1.50" becomes "1.5"
    // and "2.00" becomes "2".
    if (!digits.contains(QLatin1Char('.')))
        return digits;
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    return digits;
}

// The "General" format: 15 significant digits, beyond 10^15 as "1.5E+016".
QString General(double value, QChar decimal)
{
    // Zero must leave early, as log10 below has no finite value for it.
    if (value == 0)
        return QStringLiteral("0");
    QString out;
    if (std::fabs(value) > 1e15) {
        // One digit before the point and 14 after it make the 15 significant digits. For 1.5e16
        // this gives "1.50000000000000e+16"; the zeros are then dropped and the exponent is padded
        // to three digits.
        const QString scientific = QString::number(value, 'e', 14);
        const int e = scientific.indexOf(QLatin1Char('e'));
        const int exponent = scientific.mid(e + 1).toInt();
        out = WithoutTrailingZeros(scientific.left(e)) + QLatin1Char('E') + QLatin1Char(exponent < 0 ? '-' : '+')
            + QString::number(std::abs(exponent)).rightJustified(3, QLatin1Char('0'));
    } else {
        // The decimals that fill up 15 significant digits: for 1234.5 the logarithm rounds down to
        // 3, so 11 decimals follow the 4 integer digits. At exactly 10^15 the sum is -1, hence the
        // lower bound of 0.
        const int decimals = std::max(0, 14 - int(std::floor(std::log10(std::fabs(value)))));
        out = WithoutTrailingZeros(QString::number(value, 'f', decimals));
    }
    return out.replace(QLatin1Char('.'), decimal);
}

// "1 234 567,89" in the style of `group` and `decimal`.
QString Grouped(double value, QChar group, QChar decimal)
{
    // The sign is dropped here, and the caller puts it before the currency.
    QString digits = QString::number(std::fabs(value), 'f', 2);
    digits.replace(QLatin1Char('.'), decimal);
    // The last six characters are three integer digits, the decimal sign and two decimals, so the
    // first separator goes before them. "1234567,89" has 10 characters: separators go in at 4 and
    // then at 1. "123,45" starts at 0 and gets none.
    for (int i = digits.size() - 6; i > 0; i -= 3)
        digits.insert(i, group);
    return digits;
}

void AddNumberRenderings(const QString& text, QStringList& out)
{
    // Both readings count, since the locale of the import is not known: "1,234" is 1234 in English
    // and 1.234 in Russian. Each value is then written with either decimal sign, which may add the
    // same text twice; that does no harm to a search for any match.
    for (const SNumberStyle* style : {&English(), &Russian()}) {
        const std::optional<SNumber> number = ReadNumber(text, *style);
        if (!number)
            continue;
        for (const QChar decimal : {QLatin1Char('.'), QLatin1Char(',')}) {
            out << General(number->value, decimal);
            // A number typed with an exponent may come back in both forms: "1e5" gives "100000"
            // and "1.00E+05".
            if (number->exponent)
                out << QString::number(number->value, 'e', 2)
                           .replace(QLatin1Char('e'), QLatin1Char('E'))
                           .replace(QLatin1Char('.'), decimal);
        }
    }
}

void AddPercentRenderings(QString text, QStringList& out)
{
    if (!text.endsWith(QLatin1Char('%')))
        return;
    // One space before the sign is accepted. The number is kept as written, not divided by 100, so
    // "12.5 %" gives "12.50%" and "12,50%".
    text.chop(1);
    if (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    for (const SNumberStyle* style : {&English(), &Russian()}) {
        const std::optional<SNumber> number = ReadNumber(text, *style);
        if (number && !number->exponent)
            for (const QChar decimal : {QLatin1Char('.'), QLatin1Char(',')})
                out << QString::number(number->value, 'f', 2).replace(QLatin1Char('.'), decimal) + QLatin1Char('%');
    }
}

// "$5", "-$5", "$-5", "($5)" in en-US, "5 ₽" and "-5 ₽" in ru-RU; written
// back in either locale's currency, whichever LibreOffice runs in.
void AddMoneyRenderings(QString text, QStringList& out)
{
    std::optional<SNumber> number;
    if (text.endsWith(kRouble)) {
        text.chop(1);
        // ReadNumber deals with the sign here, as in "-5 ₽" the minus stands directly before the
        // digits.
        number = ReadNumber(text.endsWith(QLatin1Char(' ')) ? text.chopped(1) : text, Russian());
    } else {
        const bool parenthesized = text.startsWith(QLatin1String("($")) && text.endsWith(QLatin1Char(')'));
        const bool negative = parenthesized || text.startsWith(QLatin1String("-$"));
        // Takes off "($" and ")", three characters in all: "($5)" leaves "5".
        if (parenthesized)
            text = text.mid(2, text.size() - 3);
        else if (text.startsWith(QLatin1String("-$")) || text.startsWith(QLatin1Char('$')))
            text = text.mid(text.indexOf(QLatin1Char('$')) + 1);
        else
            return;
        // A minus before the dollar sign rules out a second one after it: "-$-5" is no amount,
        // while "$-5" is read as -5 by ReadNumber.
        number = text.startsWith(QLatin1Char('-')) && negative ? std::nullopt : ReadNumber(text, English());
        if (number && negative)
            number->value = -number->value;
    }
    if (!number || number->exponent)
        return;
    // The sign goes to the front wherever it was typed: "$-5" gives "-$5.00" and "-5,00 ₽". In the
    // rouble form the groups are parted by a no-break space but the currency sign by an ordinary
    // one, and Matches tells the two apart.
    const QString sign = number->value < 0 ? QStringLiteral("-") : QString();
    out << sign + QLatin1Char('$') + Grouped(number->value, QLatin1Char(','), QLatin1Char('.'));
    out << sign + Grouped(number->value, kNoBreakSpace, QLatin1Char(',')) + QLatin1Char(' ') + kRouble;
}

struct SDate
{
    int year = -1; // -1: not written, so the year of the day LibreOffice saved it
    int month = 0;
    int day = 0;
};

bool IsValidDate(const SDate& date)
{
    // February has 29 here; the leap-year test below narrows it.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > days[date.month - 1])
        return false;
    // A date without a year may fall in a leap year, so "2/29" is accepted. With a year the
    // Gregorian rule holds: 2000 has the day, 1900 does not.
    const bool leap = date.year < 0 || (date.year % 4 == 0 && (date.year % 100 != 0 || date.year % 400 == 0));
    return date.month != 2 || date.day < 29 || leap;
}

int MonthOfName(const QString& name)
{
    static const char* const names[] = {"january", "february", "march", "april", "may", "june", "july", "august",
        "september", "october", "november", "december"};
    const QString lower = name.toLower();
    // The full name or its first three letters, in either case. Anything else, "sept" included,
    // gives 0, which IsValidDate then refuses as a month.
    for (int i = 0; i < 12; ++i)
        if (lower == QLatin1String(names[i]) || lower == QLatin1String(names[i]).left(3))
            return i + 1;
    return 0;
}

// en-US "1/2", "1/2/2020", "Jan 1", "February 3, 2020"; ru-RU "1.2.2020".
std::optional<SDate> ReadDate(const QString& text)
{
    // The slash form puts the month first and the dotted form the day: "1/2/2020" is 2 January,
    // "1.2.2020" is 1 February. The dotted form requires a year, so "1.2" is left to the number
    // readings.
    static const QRegularExpression english(QStringLiteral("^(\\d{1,2})/(\\d{1,2})(?:/(\\d{1,4}))?$"));
    static const QRegularExpression named(QStringLiteral("^([A-Za-z]{3,9})\\.? (\\d{1,2})(?:, (\\d{1,4}))?$"));
    static const QRegularExpression russian(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})$"));
    SDate date;
    QRegularExpressionMatch match;
    if ((match = english.match(text)).hasMatch())
        date = SDate{-1, match.captured(1).toInt(), match.captured(2).toInt()};
    else if ((match = named.match(text)).hasMatch())
        date = SDate{-1, MonthOfName(match.captured(1)), match.captured(2).toInt()};
    else if ((match = russian.match(text)).hasMatch())
        date = SDate{-1, match.captured(2).toInt(), match.captured(1).toInt()};
    else
        return std::nullopt;
    // The year is group 3 in all three patterns, so one test serves whichever matched; a missing
    // year leaves -1.
    if (match.capturedLength(3) > 0)
        date.year = match.captured(3).toInt();
    return IsValidDate(date) ? std::optional<SDate>(date) : std::nullopt;
}

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// "MM/DD/YY" and "DD.MM.YY"; '#' stands for any digit of a year not written.
QStringList DateRenderings(const SDate& date)
{
    const QString year = date.year < 0 ? QStringLiteral("##") : TwoDigits(date.year % 100);
    // The order matters: AddDateAndTimeRenderings takes the first as en-US and the second as
    // ru-RU. "1/2" gives "01/02/##" and "02.01.##".
    return {TwoDigits(date.month) + QLatin1Char('/') + TwoDigits(date.day) + QLatin1Char('/') + year,
        TwoDigits(date.day) + QLatin1Char('.') + TwoDigits(date.month) + QLatin1Char('.') + year};
}

struct STime
{
    int hours = 0; // 0-23, or more for a duration such as "25:00"
    int minutes = 0;
    int seconds = 0;
    QString fraction; // of a second, two digits; empty: none written
};

// "12:30", "1:2", "12:30:45", "12:30:45.5", "12:30 PM", "25:00".
std::optional<STime> ReadTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,9}))?)?(?: ?([AaPp])[Mm])?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    STime time{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), QString()};
    // Rounds to two digits and cuts off the leading "0.": ".5" becomes "50".
    if (match.capturedLength(4) > 0)
        time.fraction = QString::number((QStringLiteral("0.") + match.captured(4)).toDouble(), 'f', 2).mid(2);
    // Hours have no bound here, as two digits above 23 stand for a duration.
    if (time.minutes > 59 || time.seconds > 59)
        return std::nullopt;
    if (match.capturedLength(5) > 0) {
        if (time.hours < 1 || time.hours > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 first, so 12 AM is 0, 12 PM is 12 and 1 PM is 13.
        time.hours = time.hours % 12 + (match.captured(5).toLower() == QLatin1String("p") ? 12 : 0);
    }
    return time;
}

QString Clock12(int hours, int minutes)
{
    // Both midnight and noon show as 12, and 13 shows as "01".
    return TwoDigits(hours % 12 == 0 ? 12 : hours % 12) + QLatin1Char(':') + TwoDigits(minutes);
}

QString AmPm(int hours)
{
    return hours < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM");
}

QStringList TimeRenderings(const STime& time)
{
    const QString seconds = QLatin1Char(':') + TwoDigits(time.seconds);
    const QString clock24 = TwoDigits(time.hours) + QLatin1Char(':') + TwoDigits(time.minutes) + seconds;
    // A time with a fraction is given on the 24-hour clock only, with either decimal sign.
    if (!time.fraction.isEmpty())
        return {clock24 + QLatin1Char('.') + time.fraction, clock24 + QLatin1Char(',') + time.fraction};
    if (time.hours > 23)
        return {clock24};
    // "1:2 PM" gives "01:02:00 PM" and "13:02:00": seconds are written even if none were typed.
    return {Clock12(time.hours, time.minutes) + seconds + AmPm(time.hours), clock24};
}

void AddDateAndTimeRenderings(const QString& text, QStringList& out)
{
    if (const std::optional<SDate> date = ReadDate(text))
        out << DateRenderings(*date);
    if (const std::optional<STime> time = ReadTime(text))
        out << TimeRenderings(*time);
    // The split is at the first space, so the time may contain one but the date may not: "1/2/2020
    // 1:30 PM" is read as both, while "Jan 1 12:30" is not.
    const int space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return;
    const std::optional<SDate> date = ReadDate(text.left(space));
    const std::optional<STime> time = ReadTime(text.mid(space + 1));
    // Durations and fractions of a second have no rendering together with a date.
    if (!date || !time || time->hours > 23 || !time->fraction.isEmpty())
        return;
    const QStringList days = DateRenderings(*date);
    // Seconds are left out beside a date: "1/2/2020 13:30:45" gives "01/02/20 01:30 PM" and
    // "02.01.20 13:30".
    out << days[0] + QLatin1Char(' ') + Clock12(time->hours, time->minutes) + AmPm(time->hours);
    out << days[1] + QLatin1Char(' ') + TwoDigits(time->hours) + QLatin1Char(':') + TwoDigits(time->minutes);
}

void AddTruthRenderings(const QString& text, QStringList& out)
{
    const QString lower = text.toLower();
    // Either language's word gives both, as the file may be read in one locale and written in the
    // other.
    if (lower == QLatin1String("true") || lower == QStringLiteral("истина"))
        out << QStringLiteral("TRUE") << QStringLiteral("ИСТИНА");
    else if (lower == QLatin1String("false") || lower == QStringLiteral("ложь"))
        out << QStringLiteral("FALSE") << QStringLiteral("ЛОЖЬ");
}

// `candidate` with '#' for any digit.
bool Matches(const QString& candidate, const QString& rendered)
{
    // Equal lengths also keep the index below within `rendered`. "01/02/##" thus matches
    // "01/02/24" but not "01/02/2024".
    if (candidate.size() != rendered.size())
        return false;
    for (int i = 0; i < candidate.size(); ++i) {
        const QChar c = candidate.at(i);
        if (c == QLatin1Char('#') ? !rendered.at(i).isDigit() : c != rendered.at(i))
            return false;
    }
    return true;
}

} // namespace

QStringList ValueRenderings(const QString& text)
{
    QStringList renderings;
    // Every value but a truth value has a digit, and none is long; most
    // texts are neither, and are let go at once.
    if (text.size() > 64)
        return renderings;
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); })) {
        AddTruthRenderings(text.trimmed(), renderings);
        return renderings;
    }
    // Strips ordinary spaces only; a tab or no-break space at either end stays and keeps the
    // patterns from matching.
    QString value = text;
    while (value.startsWith(QLatin1Char(' ')))
        value.remove(0, 1);
    while (value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    // Each helper adds nothing when the text is not of its kind, so all of them can run on the
    // same value.
    AddNumberRenderings(value, renderings);
    AddPercentRenderings(value, renderings);
    AddMoneyRenderings(value, renderings);
    AddDateAndTimeRenderings(value, renderings);
    return renderings;
}

bool IsRenderedValue(const QString& text, const QString& rendered)
{
    // A formula's result may be any text: "=A1" shows another cell.
    if (text.size() > 1 && text.startsWith(QLatin1Char('=')))
        return true;
    // Only the renderings are compared, not the texts themselves: "abc" against "abc" is false, as
    // "abc" has no renderings. "1/2" against "02.01.24" is true through "02.01.##".
    const QStringList renderings = ValueRenderings(text);
    return std::any_of(renderings.cbegin(), renderings.cend(),
        [&](const QString& candidate) { return Matches(candidate, rendered); });
}
