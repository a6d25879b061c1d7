#include "TextCompare.h"

#include "NumberCheck.h"
#include "TextShape.h"
#include "XmlWriter.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

// One token as compared: (`position`, `key`) is what must match, `shown` what
// a message names.
struct SPiece
{
    int position;
    QStringView key;
    QStringView shown;
    int type = 0; // printf: the argument's type (PrintfType)
    bool operator<(const SPiece& other) const
    {
        if (position != other.position)
            return position < other.position;
        return type != other.type ? type < other.type : key < other.key;
    }
    bool operator==(const SPiece& other) const
    {
        return position == other.position && type == other.type && key == other.key;
    }
};

// A text rarely has more than a few tokens of a kind: no allocation then.
using Pieces = QVarLengthArray<SPiece, 8>;

template <typename Take>
Pieces Collect(const STextShape& shape, Take take)
{
    Pieces pieces;
    int ordinal = 0;
    for (const SToken& token : shape.tokens) {
        SPiece piece{0, QStringView(), shape.Piece(token)};
        if (take(token, ordinal, &piece))
            pieces.push_back(piece);
    }
    return pieces;
}

void Add(TextFindingList* findings, ESeverity severity, EProblemKind kind, const QString& message)
{
    findings->push_back({severity, kind, message});
}

// Reports every token that one side has more often than the other, one
// finding per distinct token: "нет плейсхолдера {0}", "лишний тег <b>".
void CompareCounts(Pieces reference, Pieces translation, EProblemKind kind, const QString& noun,
                   const QString& nounMissing, TextFindingList* findings)
{
    std::sort(reference.begin(), reference.end());
    std::sort(translation.begin(), translation.end());
    int r = 0;
    int t = 0;
    while (r < reference.size() || t < translation.size()) {
        const bool takeReference = t == translation.size()
            || (r < reference.size() && !(translation[t] < reference[r]));
        const SPiece& piece = takeReference ? reference[r] : translation[t];
        int inReference = 0;
        int inTranslation = 0;
        while (r < reference.size() && reference[r] == piece)
            ++r, ++inReference;
        while (t < translation.size() && translation[t] == piece)
            ++t, ++inTranslation;
        const QStringView shown = piece.shown;
        if (inTranslation == 0)
            Add(findings, ESeverity::Error, kind, QStringLiteral("нет %1 %2").arg(nounMissing, shown));
        else if (inReference == 0 && shown.startsWith(QLatin1String("% ")))
            Add(findings, ESeverity::Error, kind,
                QStringLiteral("лишний %1 %2 — знак процента в строке формата пишут дважды: «%%»").arg(noun, shown));
        else if (inReference == 0)
            Add(findings, ESeverity::Error, kind, QStringLiteral("лишний %1 %2").arg(noun, shown));
        else if (inReference != inTranslation)
            Add(findings, ESeverity::Error, kind,
                QStringLiteral("%1 %2 встречается %3 раз(а), в исходном тексте — %4")
                    .arg(noun, shown, QString::number(inTranslation), QString::number(inReference)));
    }
}

QString Joined(const Pieces& pieces)
{
    QString text;
    for (const SPiece& piece : pieces) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += piece.shown;
    }
    return text;
}

bool IsIn(QChar c, const char* set)
{
    for (; *set; ++set)
        if (c == QLatin1Char(*set))
            return true;
    return false;
}

// The argument a printf placeholder takes, compared as gettext's
// `msgfmt --check-format` compares them: the conversion with its length
// ("%d" and "%i" are one type, "%d" and "%ld" two, "%f" and "%lf" one, "%d"
// and "%u" two), and a '*' width or precision, an argument of its own.
// Flags, width and precision change only how the argument looks.
int PrintfType(QStringView piece)
{
    const char conversion = piece.back().toLatin1();
    const QStringView before = piece.chopped(1);
    int size = 0; // none, hh, h, l, ll (L, q), j, z, t
    if (before.endsWith(QLatin1String("hh")))
        size = 1;
    else if (before.endsWith(QLatin1String("ll")))
        size = 4;
    else if (!before.isEmpty())
        switch (before.back().toLatin1()) {
        case 'h': size = 2; break;
        case 'l': size = 3; break;
        case 'L':
        case 'q': size = 4; break;
        case 'j': size = 5; break;
        case 'z': size = 6; break;
        case 't': size = 7; break;
        default: break;
        }
    int type;
    if (IsIn(QLatin1Char(conversion), "di"))
        type = 10 + size;
    else if (IsIn(QLatin1Char(conversion), "ouxX"))
        type = 20 + size;
    else if (IsIn(QLatin1Char(conversion), "eEfFgGaA"))
        type = size == 4 ? 31 : 30;
    else if (conversion == 'c' || conversion == 'C')
        type = size == 3 || conversion == 'C' ? 41 : 40;
    else if (conversion == 's' || conversion == 'S')
        type = size == 3 || conversion == 'S' ? 43 : 42;
    else if (conversion == 'n')
        type = 50 + size;
    else
        type = conversion == 'p' ? 60 : 70; // a pointer, Objective-C's object (%@)
    const int precisionStar = int(before.indexOf(QLatin1String(".*")));
    const int star = int(before.indexOf(QLatin1Char('*')));
    if (star >= 0 && star != precisionStar + 1)
        type += 100;
    if (precisionStar >= 0)
        type += 200;
    return type;
}

// "5.2" of "%5.2f", "8" of "%-8d": how wide the argument is printed, which a
// translation should keep though printf takes the argument either way.
QStringView WidthAndPrecision(QStringView piece)
{
    int i = 1;
    if (piece[i] == QLatin1Char('(')) {
        i = int(piece.indexOf(QLatin1Char(')'))) + 1;
    } else {
        int digits = i;
        while (piece[digits].isDigit())
            ++digits;
        if (piece[digits] == QLatin1Char('$'))
            i = digits + 1;
    }
    while (IsIn(piece[i], "-+ #0'I"))
        ++i;
    int end = i;
    while (piece[end].isDigit() || piece[end] == QLatin1Char('.') || piece[end] == QLatin1Char('*'))
        ++end;
    return piece.mid(i, end - i);
}

// Plain placeholders take their arguments in order: the types must come in
// the reference's order.
bool SameOrder(const Pieces& reference, const Pieces& translation, TextFindingList* findings)
{
    auto plain = [](const Pieces& pieces) {
        Pieces kept;
        for (const SPiece& piece : pieces)
            if (piece.position != kNamedArgument)
                kept.append(piece);
        return kept;
    };
    const Pieces referenceOrder = plain(reference);
    const Pieces translationOrder = plain(translation);
    for (int i = 0; i < referenceOrder.size(); ++i) {
        if (referenceOrder[i].type != translationOrder[i].type) {
            Add(findings, ESeverity::Error, EProblemKind::Placeholders,
                QStringLiteral("плейсхолдеры идут в другом порядке: «%1», в исходном тексте «%2» — "
                               "без номеров (%3) их порядок менять нельзя")
                    .arg(Joined(translationOrder), Joined(referenceOrder), QStringLiteral("%1$s")));
            return false;
        }
    }
    return true;
}

// The same arguments, each placeholder paired with the reference's of its
// place: a width or precision of its own is a warning ("%5.2f" made "%5.1f").
void CompareLooks(Pieces reference, Pieces translation, TextFindingList* findings)
{
    std::stable_sort(reference.begin(), reference.end());
    std::stable_sort(translation.begin(), translation.end());
    for (int i = 0; i < reference.size(); ++i)
        if (WidthAndPrecision(reference[i].shown) != WidthAndPrecision(translation[i].shown))
            Add(findings, ESeverity::Warning, EProblemKind::Placeholders,
                QStringLiteral("у плейсхолдера %1 другая ширина или точность, в исходном тексте — %2")
                    .arg(translation[i].shown, reference[i].shown));
}

// Whether the reference is a printf format string, read as printf reads it
// (a space flag, "% d", makes a placeholder, and a '%' that starts none is a
// fault): it has a placeholder or "%%" and every '%' of it starts one, as a
// text that xgettext marks c-format. Otherwise "50 % de" and "100%" are text.
bool IsPrintfFormat(const STextShape& reference)
{
    return (reference.Has(EToken::Printf) || reference.literalPercent) && !reference.Has(EToken::LonePercent)
        && !reference.Has(EToken::Numbered);
}

// printf placeholders: "%1$s" and "%(name)s" may move; plain ones take their
// arguments in order, so they must keep their order and types. Where
// positional ones are used, a plain one is the argument of its place ("%s"
// first is "%1$s"). What msgfmt finds fatal is an error, what only changes
// the look (width, precision) a warning.
void ComparePrintf(const STextShape& reference, const STextShape& translation, bool declaredFormat,
                   TextFindingList* findings)
{
    const bool format = declaredFormat || IsPrintfFormat(reference);
    auto placeholder = [format](const SToken& token) {
        return token.kind == EToken::Printf || (format && token.kind == EToken::SpacedPrintf);
    };
    auto take = [&placeholder](const STextShape& shape) {
        return Collect(shape, [&shape, &placeholder](const SToken& token, int& ordinal, SPiece* piece) {
            if (!placeholder(token))
                return false;
            piece->type = PrintfType(piece->shown);
            if (token.argument == kNamedArgument) {
                piece->position = kNamedArgument;
                piece->key = piece->shown.mid(1, piece->shown.indexOf(QLatin1Char(')')));
                return true;
            }
            ++ordinal;
            piece->position = token.argument > 0 ? token.argument : ordinal;
            return true;
        });
    };
    if (format && translation.Has(EToken::LonePercent))
        Add(findings, ESeverity::Error, EProblemKind::Placeholders,
            QStringLiteral("знак «%» не начинает плейсхолдер — в строке формата знак процента пишут дважды: «%%»"));
    const Pieces inReference = take(reference);
    const Pieces inTranslation = take(translation);
    if (inReference.empty() && inTranslation.empty())
        return;
    auto positionalIn = [&placeholder](const STextShape& shape) {
        for (const SToken& token : shape.tokens)
            if (token.argument > 0 && placeholder(token))
                return true;
        return false;
    };
    const bool positional = positionalIn(reference) || positionalIn(translation);
    // Without positional ones, counted apart from their places; the order is checked next.
    auto counted = [positional](Pieces pieces) {
        if (!positional)
            for (SPiece& piece : pieces)
                if (piece.position != kNamedArgument)
                    piece.position = 0;
        return pieces;
    };
    const size_t before = findings->size();
    CompareCounts(counted(inReference), counted(inTranslation), EProblemKind::Placeholders,
                  QStringLiteral("плейсхолдер"), QStringLiteral("плейсхолдера"), findings);
    if (findings->size() != before)
        return;
    if (!positional && !SameOrder(inReference, inTranslation, findings))
        return;
    CompareLooks(inReference, inTranslation, findings);
}

void CompareTokensOf(EToken kind, const STextShape& reference, const STextShape& translation,
                     TextFindingList* findings)
{
    auto take = [kind](const STextShape& shape) {
        return Collect(shape, [kind](const SToken& token, int&, SPiece* piece) {
            piece->key = piece->shown;
            return token.kind == kind;
        });
    };
    const Pieces inReference = take(reference);
    const Pieces inTranslation = take(translation);
    if (!inReference.empty() || !inTranslation.empty())
        CompareCounts(inReference, inTranslation, EProblemKind::Placeholders, QStringLiteral("плейсхолдер"),
                      QStringLiteral("плейсхолдера"), findings);
}

bool HasStrayBrace(const STextShape& shape, QChar* brace)
{
    for (const SToken& token : shape.tokens) {
        if (token.kind == EToken::StrayBrace) {
            *brace = shape.text[token.start];
            return true;
        }
    }
    return false;
}

// A format string with a single brace throws when the game formats it.
void CompareBraces(const STextShape& reference, const STextShape& translation, bool declaredFormat,
                   TextFindingList* findings)
{
    CompareTokensOf(EToken::Brace, reference, translation, findings);
    QChar brace;
    if ((declaredFormat || reference.formatBraces) && !HasStrayBrace(reference, &brace)
        && HasStrayBrace(translation, &brace))
        Add(findings, ESeverity::Error, EProblemKind::Placeholders,
            QStringLiteral("одиночная скобка «%1» — в строке формата её пишут дважды: «%1%1»").arg(brace));
}

// Which tokens are markup where two texts are compared: a tag with a value
// or attributes, a closing or self-closing tag, and a bare name ("<b>",
// "[b]") that either text closes or that is HTML's line break or rule ("<br>",
// "<hr>"), which never close. Any other word in brackets ("<none>",
// "[format]", "[a-z]") is text, whichever side holds it.
class CMarkup
{
public:
    CMarkup(const STextShape& reference, const STextShape& translation)
    {
        AddClosed(reference);
        AddClosed(translation);
    }

    bool Is(const STextShape& shape, const SToken& token) const
    {
        switch (token.kind) {
        case EToken::OpenTag:
        case EToken::CloseTag:
        case EToken::EmptyTag:
            return true;
        case EToken::BracketWord: {
            const QStringView name = shape.Name(token);
            if (name.compare(QLatin1String("br"), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("hr"), Qt::CaseInsensitive) == 0)
                return true;
            const QChar bracket = shape.text[token.start];
            return std::find(closed.begin(), closed.end(), std::make_pair(bracket, name)) != closed.end();
        }
        default:
            return false;
        }
    }

private:
    void AddClosed(const STextShape& shape)
    {
        for (const SToken& token : shape.tokens)
            if (token.kind == EToken::CloseTag)
                closed.push_back({shape.text[token.start], shape.Name(token)});
    }

    QVarLengthArray<std::pair<QChar, QStringView>, 8> closed;
};

// Whether the tags whose names `containers` holds open and close in order; a
// tag the reference never closes ("<color=red>", "<br>") stands alone.
bool NestsWell(const STextShape& shape, const CMarkup& markup, const std::vector<QStringView>& containers)
{
    std::vector<QStringView> open;
    for (const SToken& token : shape.tokens) {
        if (token.kind == EToken::EmptyTag || !markup.Is(shape, token))
            continue;
        const QStringView name = shape.Name(token);
        if (std::find(containers.begin(), containers.end(), name) == containers.end())
            continue;
        if (token.kind != EToken::CloseTag) {
            open.push_back(name);
        } else {
            if (open.empty() || open.back() != name)
                return false;
            open.pop_back();
        }
    }
    return open.empty();
}

// The same tags, in a nesting as sound as the reference's.
void CompareTags(const STextShape& reference, const STextShape& translation, TextFindingList* findings)
{
    const CMarkup markup(reference, translation);
    auto take = [&markup](const STextShape& shape) {
        return Collect(shape, [&markup, &shape](const SToken& token, int&, SPiece* piece) {
            piece->key = piece->shown;
            return markup.Is(shape, token);
        });
    };
    const Pieces inReference = take(reference);
    const Pieces inTranslation = take(translation);
    if (inReference.empty() && inTranslation.empty())
        return;
    const size_t before = findings->size();
    CompareCounts(inReference, inTranslation, EProblemKind::Markup, QStringLiteral("тег"), QStringLiteral("тега"),
                  findings);
    if (findings->size() != before)
        return;
    std::vector<QStringView> containers;
    for (const SToken& token : reference.tokens)
        if (token.kind == EToken::CloseTag)
            containers.push_back(reference.Name(token));
    if (NestsWell(reference, markup, containers) && !NestsWell(translation, markup, containers))
        Add(findings, ESeverity::Error, EProblemKind::Markup,
            QStringLiteral("теги вложены неправильно: закрывающий тег должен закрывать последний открытый"));
}

int CountEscapes(const STextShape& shape, QChar letter)
{
    int count = 0;
    for (const SToken& token : shape.tokens)
        if (token.kind == EToken::Escape && shape.text[token.start + 1] == letter)
            ++count;
    return count;
}

void CompareEscapes(const STextShape& reference, const STextShape& translation, TextFindingList* findings)
{
    for (const char letter : {'n', 't', 'r', '\\', '"', '\''}) {
        const int inReference = CountEscapes(reference, QLatin1Char(letter));
        const int inTranslation = CountEscapes(translation, QLatin1Char(letter));
        if (inReference != inTranslation)
            Add(findings, ESeverity::Warning, EProblemKind::Escapes,
                QStringLiteral("«\\%1» (два символа) встречается %2 раз(а), в исходном тексте — %3")
                    .arg(QString(QLatin1Char(letter)), QString::number(inTranslation),
                         QString::number(inReference)));
    }
}

QStringView Leading(const STextShape& shape) { return QStringView(shape.text).left(shape.leadingSpace); }
QStringView Trailing(const STextShape& shape) { return QStringView(shape.text).right(shape.trailingSpace); }

void CompareSpacing(const STextShape& reference, const STextShape& translation, TextFindingList* findings)
{
    if (Leading(reference) != Leading(translation))
        Add(findings, ESeverity::Warning, EProblemKind::WhiteSpace,
            QStringLiteral("пробелы в начале не такие, как в исходном тексте"));
    if (Trailing(reference) != Trailing(translation))
        Add(findings, ESeverity::Warning, EProblemKind::WhiteSpace,
            QStringLiteral("пробелы в конце не такие, как в исходном тексте"));
    if (reference.lineBreaks != translation.lineBreaks)
        Add(findings, ESeverity::Warning, EProblemKind::LineBreaks,
            QStringLiteral("переводов строки %1, в исходном тексте — %2")
                .arg(translation.lineBreaks).arg(reference.lineBreaks));
    if (translation.doubleSpace && !reference.doubleSpace)
        Add(findings, ESeverity::Warning, EProblemKind::DoubleSpace,
            QStringLiteral("двойной пробел, которого нет в исходном тексте"));
}

} // namespace

void CompareWithReference(const STextShape& reference, const STextShape& translation,
                          const QString& referenceLanguage, TextFindingList* findings,
                          const SPlaceholderSyntax& syntax)
{
    const quint16 kinds = reference.kinds | translation.kinds;
    auto any = [kinds](std::initializer_list<EToken> wanted) {
        for (const EToken kind : wanted)
            if (kinds & (1u << int(kind)))
                return true;
        return false;
    };
    if (syntax.printf && any({EToken::Printf, EToken::SpacedPrintf, EToken::LonePercent}))
        ComparePrintf(reference, translation, syntax.printfFormat, findings);
    if (syntax.numbered && any({EToken::Numbered}))
        CompareTokensOf(EToken::Numbered, reference, translation, findings);
    if (syntax.braces && any({EToken::Brace, EToken::StrayBrace}))
        CompareBraces(reference, translation, syntax.braceFormat, findings);
    if (any({EToken::OpenTag, EToken::BracketWord, EToken::CloseTag, EToken::EmptyTag}))
        CompareTags(reference, translation, findings);
    if (any({EToken::Escape}))
        CompareEscapes(reference, translation, findings);
    CompareSpacing(reference, translation, findings);
    CompareNumbers(reference, translation, findings);
    if (reference.translatable && translation.text == reference.text)
        Add(findings, ESeverity::Warning, EProblemKind::Untranslated,
            QStringLiteral("текст совпадает с текстом языка «%1» — похоже, не переведён").arg(referenceLanguage));
}

void FindTextDamage(const STextShape& text, const QString& what, TextFindingList* findings)
{
    if (text.refusedCharacter != 0)
        Add(findings, ESeverity::Error, EProblemKind::RefusedCharacter,
            QStringLiteral("%1 содержит символ %2, который нельзя записать в файл проекта")
                .arg(what, CharacterName(text.refusedCharacter)));
    if (!text.conflictMarker.isNull())
        Add(findings, ESeverity::Error, EProblemKind::ConflictMarker,
            QStringLiteral("%1 содержит строку-маркер неразрешённого конфликта слияния «%2»")
                .arg(what, QString(7, text.conflictMarker)));
}
