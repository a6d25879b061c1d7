#include "TextShape.h"

namespace {

enum : quint8 { kPlain, kLower, kSpecial };

struct SAsciiClasses
{
    quint8 of[128];
    SAsciiClasses()
    {
        for (int c = 0; c < 128; ++c)
            of[c] = c < 0x20 ? kSpecial : kPlain;
        for (int c = 'a'; c <= 'z'; ++c)
            of[c] = kLower;
        for (char c : {' ', '%', '{', '}', '<', '[', '\\'})
            of[int(c)] = kSpecial;
    }
};

const SAsciiClasses kClasses;

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool IsIn(QChar c, const char* set)
{
    for (; *set; ++set)
        if (c == QLatin1Char(*set))
            return true;
    return false;
}

// Reads the pieces of one text; every Parse* gets the offset of the character
// that starts a token and returns the offset after what it consumed.
class CScanner
{
public:
    CScanner(QStringView text, STextShape* shape)
        : p(text.data()), n(int(text.size())), shape(shape)
    {
    }

    // The common characters (ASCII without meaning, letters of any script in
    // the Basic Multilingual Plane) cost a compare or two; `translatable` is
    // kept in a register until the end.
    void Run()
    {
        CheckLineStart(0);
        bool translatable = false;
        int i = 0;
        while (i < n) {
            const ushort c = p[i].unicode();
            if (c < 128) {
                const quint8 cls = kClasses.of[c];
                if (cls == kPlain) {
                    ++i;
                } else if (cls == kLower) {
                    translatable = true;
                    ++i;
                } else {
                    i = Special(i);
                }
            } else if (c < 0xD800 || (c >= 0xE000 && c < 0xFFFE)) {
                if (!translatable)
                    translatable = IsTranslatableLetter(c);
                ++i;
            } else {
                i = Astral(i, &translatable);
            }
        }
        shape->translatable = translatable;
        MeasureWhiteSpace();
    }

    QChar At(int i) const { return i < n ? p[i] : QChar(); }

    void Add(EToken kind, int start, int end, int argument = 0, int nameStart = 0, int nameLength = 0)
    {
        shape->tokens.push_back({kind, start, end - start, argument, nameStart, nameLength});
        shape->kinds |= quint16(1u << int(kind));
    }

    void Refuse(uint c)
    {
        if (shape->refusedCharacter == 0)
            shape->refusedCharacter = c;
    }

    void RunForDamage()
    {
        CheckLineStart(0);
        for (int i = 0; i < n; ++i) {
            const ushort c = p[i].unicode();
            if (c >= 0x20 && c < 0xD800)
                continue;
            if (c == '\n' || c == '\r')
                CheckLineStart(i + 1);
            else if (c == '\t' || (c >= 0xE000 && c < 0xFFFE))
                continue;
            else if (QChar::isHighSurrogate(c) && At(i + 1).isLowSurrogate())
                ++i;
            else
                Refuse(c);
        }
    }

private:
    static bool IsTranslatableLetter(uint c)
    {
        return QChar::isLetter(c) && !QChar::isUpper(c) && !QChar::isTitleCase(c);
    }

    // A surrogate pair, or what the project file cannot carry: a lone
    // surrogate, U+FFFE, U+FFFF.
    int Astral(int i, bool* translatable)
    {
        const uint c = p[i].unicode();
        if (!QChar::isHighSurrogate(c) || !At(i + 1).isLowSurrogate()) {
            Refuse(c);
            return i + 1;
        }
        if (!*translatable)
            *translatable = IsTranslatableLetter(QChar::surrogateToUcs4(p[i], p[i + 1]));
        return i + 2;
    }

    int Special(int i)
    {
        switch (p[i].unicode()) {
        case '\n':
            ++shape->lineBreaks;
            CheckLineStart(i + 1);
            return i + 1;
        case '\r':
            if (At(i + 1) == QLatin1Char('\n'))
                return i + 1; // counted at the '\n'
            ++shape->lineBreaks;
            CheckLineStart(i + 1);
            return i + 1;
        case '\t':
            return i + 1;
        case ' ':
            if (At(i + 1) == QLatin1Char(' '))
                shape->doubleSpace = true;
            return i + 1;
        case '%':
            return ParsePercent(i);
        case '{':
        case '}':
            return ParseBrace(i);
        case '<':
        case '[':
            return ParseTag(i);
        case '\\':
            if (IsIn(At(i + 1), "ntr\\\"'")) {
                Add(EToken::Escape, i, i + 2);
                return i + 2;
            }
            return i + 1;
        default:
            Refuse(p[i].unicode());
            return i + 1;
        }
    }

    // git writes "<<<<<<< ours", "=======", "||||||| base" and ">>>>>>> theirs"
    // as lines of their own; exactly seven, so "========" underlines stay text.
    void CheckLineStart(int i)
    {
        if (!shape->conflictMarker.isNull() || n - i < 7 || !IsIn(p[i], "<=>|"))
            return;
        for (int k = 1; k < 7; ++k)
            if (p[i + k] != p[i])
                return;
        const QChar next = At(i + 7);
        const bool lineEnds = next.isNull() || next == QLatin1Char('\n') || next == QLatin1Char('\r');
        if (lineEnds || (next == QLatin1Char(' ') && p[i] != QLatin1Char('=')))
            shape->conflictMarker = p[i];
    }

    int Digits(int i) const
    {
        while (i < n && IsDigit(p[i]))
            ++i;
        return i;
    }

    // [flags][width][.precision][length]conversion from `i`; the end, or -1.
    // The flags are C's and glibc's ("-+ #0'I"); `spaced` tells whether a space
    // is among them, which makes "50 % de" a directive to printf.
    int PrintfSpec(int i, bool* spaced) const
    {
        *spaced = false;
        for (; i < n && IsIn(p[i], "-+ #0'I"); ++i)
            *spaced = *spaced || p[i] == QLatin1Char(' ');
        i = At(i) == QLatin1Char('*') ? i + 1 : Digits(i);
        if (At(i) == QLatin1Char('.'))
            i = At(i + 1) == QLatin1Char('*') ? i + 2 : Digits(i + 1);
        if ((At(i) == QLatin1Char('h') && At(i + 1) == QLatin1Char('h'))
            || (At(i) == QLatin1Char('l') && At(i + 1) == QLatin1Char('l')))
            i += 2;
        else if (IsIn(At(i), "hlLqjzt"))
            ++i;
        return IsIn(At(i), "diouxXeEfFgGaAcCsSpn@") ? i + 1 : -1;
    }

    void AddPrintf(int i, int end, bool spaced, int argument = 0)
    {
        Add(spaced ? EToken::SpacedPrintf : EToken::Printf, i, end, argument);
    }

    int ParsePercent(int i)
    {
        const QChar next = At(i + 1);
        if (next == QLatin1Char('%')) {
            shape->literalPercent = true;
            return i + 2;
        }
        bool spaced = false;
        const int digitsEnd = Digits(i + 1);
        if (digitsEnd > i + 1 && At(digitsEnd) == QLatin1Char('$')) {
            const int end = PrintfSpec(digitsEnd + 1, &spaced);
            if (end > 0) {
                AddPrintf(i, end, spaced, QStringView(p + i + 1, digitsEnd - i - 1).toString().toInt());
                return end;
            }
        }
        // Python's named form, %(name)s: named ones may move.
        if (next == QLatin1Char('(')) {
            int close = i + 2;
            while (close < n && (p[close].isLetterOrNumber() || p[close] == QLatin1Char('_')))
                ++close;
            const int end = close > i + 2 && At(close) == QLatin1Char(')') ? PrintfSpec(close + 1, &spaced) : -1;
            if (end > 0) {
                AddPrintf(i, end, spaced, kNamedArgument);
                return end;
            }
        }
        const int end = PrintfSpec(i + 1, &spaced);
        if (end > 0) {
            AddPrintf(i, end, spaced);
            return end;
        }
        // Qt's QString::arg: %1 to %99, %L1 for the locale's digits.
        const int first = next == QLatin1Char('L') ? i + 2 : i + 1;
        if (IsDigit(At(first)) && At(first) != QLatin1Char('0')) {
            const int numberEnd = IsDigit(At(first + 1)) ? first + 2 : first + 1;
            Add(EToken::Numbered, i, numberEnd);
            return numberEnd;
        }
        Add(EToken::LonePercent, i, i + 1);
        return i + 1;
    }

    static bool IsBraceNameChar(QChar c)
    {
        return c.isLetterOrNumber() || IsIn(c, "_.[]");
    }

    // {0}, {name}, {0:N2}, {0,-8}, {name!r}, {}; "{{" and "}}" stand for one brace.
    int ParseBrace(int i)
    {
        const QChar brace = p[i];
        if (At(i + 1) == brace) {
            shape->formatBraces = true;
            return i + 2;
        }
        if (brace == QLatin1Char('{')) {
            int k = i + 1;
            while (k < n && IsBraceNameChar(p[k]))
                ++k;
            if (IsIn(At(k), "!:,")) {
                while (k < n && p[k] != QLatin1Char('}') && p[k] != QLatin1Char('{') && p[k] != QLatin1Char('\n'))
                    ++k;
            }
            if (At(k) == QLatin1Char('}')) {
                shape->formatBraces = true;
                Add(EToken::Brace, i, k + 1);
                return k + 1;
            }
        }
        Add(EToken::StrayBrace, i, i + 1);
        return i + 1;
    }

    // A tag name: an ASCII letter, then letters, digits, '_', '-', ':'.
    int TagName(int i) const
    {
        if (!IsAsciiLetter(At(i)))
            return -1;
        ++i;
        while (i < n && (IsAsciiLetter(p[i]) || IsDigit(p[i]) || IsIn(p[i], "_-:")))
            ++i;
        return i;
    }

    // An attribute value after '=': quoted, or up to a space or the tag's end.
    int TagValue(int i, QChar close) const
    {
        const QChar open = close == QLatin1Char('>') ? QLatin1Char('<') : QLatin1Char('[');
        const QChar quote = At(i);
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            for (int k = i + 1; k < n; ++k) {
                if (p[k] == quote)
                    return k + 1;
                if (p[k] == open || p[k] == close)
                    return -1;
            }
            return -1;
        }
        int k = i;
        while (k < n && !p[k].isSpace() && p[k] != close && p[k] != QLatin1Char('<') && p[k] != QLatin1Char('['))
            ++k;
        return k > i ? k : -1;
    }

    // One rule for angle and square brackets: <b>, </b>, <br/>, <color=#ff0000>,
    // <a href="x">, [b], [/b], [color=red], [url="x"]. Anything else ("HP < 50",
    // "a<b and c>d", "<none available>") is text: after the name only "=value"
    // and name="value" pairs may follow. A bare name ("<b>", "[format]") is a
    // BracketWord, which the comparison takes as a tag only where a text closes
    // it: alone it is a word in brackets, a key or a metavariable.
    int ParseTag(int i)
    {
        const QChar close = p[i] == QLatin1Char('<') ? QLatin1Char('>') : QLatin1Char(']');
        const bool closing = At(i + 1) == QLatin1Char('/');
        const int nameStart = closing ? i + 2 : i + 1;
        int k = TagName(nameStart);
        if (k < 0)
            return i + 1;
        const int nameEnd = k;
        bool bare = true;
        if (!closing && At(k) == QLatin1Char('=')) {
            k = TagValue(k + 1, close);
            if (k < 0)
                return i + 1;
            bare = false;
        }
        while (true) {
            const int afterSpace = [&] { int s = k; while (s < n && p[s].isSpace()) ++s; return s; }();
            const QChar c = At(afterSpace);
            if (c == close) {
                const EToken kind = closing ? EToken::CloseTag : bare ? EToken::BracketWord : EToken::OpenTag;
                Add(kind, i, afterSpace + 1, 0, nameStart - i, nameEnd - nameStart);
                return afterSpace + 1;
            }
            if (!closing && c == QLatin1Char('/') && At(afterSpace + 1) == close) {
                Add(EToken::EmptyTag, i, afterSpace + 2, 0, nameStart - i, nameEnd - nameStart);
                return afterSpace + 2;
            }
            if (closing || afterSpace == k)
                return i + 1;
            const int attributeEnd = TagName(afterSpace);
            if (attributeEnd < 0 || At(attributeEnd) != QLatin1Char('='))
                return i + 1;
            k = TagValue(attributeEnd + 1, close);
            if (k < 0)
                return i + 1;
            bare = false;
        }
    }

    void MeasureWhiteSpace()
    {
        int start = 0;
        while (start < n && p[start].isSpace())
            ++start;
        shape->leadingSpace = start;
        int end = n;
        while (end > start && p[end - 1].isSpace())
            --end;
        shape->trailingSpace = n - end;
    }

    const QChar* p;
    int n;
    STextShape* shape;
};

void Reset(QStringView text, STextShape* shape)
{
    shape->text = text;
    shape->tokens.clear();
    shape->leadingSpace = shape->trailingSpace = shape->lineBreaks = 0;
    shape->doubleSpace = shape->translatable = shape->formatBraces = shape->literalPercent = false;
    shape->refusedCharacter = 0;
    shape->conflictMarker = QChar();
    shape->kinds = 0;
}

} // namespace

void ScanText(QStringView text, STextShape* shape)
{
    Reset(text, shape);
    CScanner(text, shape).Run();
}

void ScanDamage(QStringView text, STextShape* shape)
{
    Reset(text, shape);
    CScanner(text, shape).RunForDamage();
}
