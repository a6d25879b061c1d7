#include "TextCompare.h"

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
    bool operator<(const SPiece& other) const
    {
        return position != other.position ? position < other.position : key < other.key;
    }
    bool operator==(const SPiece& other) const { return position == other.position && key == other.key; }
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

bool HasPositional(const STextShape& shape)
{
    for (const SToken& token : shape.tokens)
        if (token.kind == EToken::Printf && token.argument > 0)
            return true;
    return false;
}

// printf placeholders: "%1$s" and "%(name)s" may move; plain ones take their
// arguments in order, so they must keep their order and types. Where
// positional ones are used, a plain one is the argument of its place ("%s"
// first is "%1$s").
void ComparePrintf(const STextShape& reference, const STextShape& translation, TextFindingList* findings)
{
    const bool positional = HasPositional(reference) || HasPositional(translation);
    auto take = [positional](const STextShape& shape) {
        return Collect(shape, [&shape, positional](const SToken& token, int& ordinal, SPiece* piece) {
            if (token.kind != EToken::Printf)
                return false;
            piece->key = shape.Piece(token).mid(1);
            if (token.argument == kNamedArgument) {
                piece->position = kNamedArgument;
                return true;
            }
            ++ordinal;
            if (token.argument > 0)
                piece->key = piece->key.mid(piece->key.indexOf(QLatin1Char('$')) + 1);
            if (positional)
                piece->position = token.argument > 0 ? token.argument : ordinal;
            return true;
        });
    };
    const Pieces inReference = take(reference);
    const Pieces inTranslation = take(translation);
    if (inReference.empty() && inTranslation.empty())
        return;
    const size_t before = findings->size();
    CompareCounts(inReference, inTranslation, EProblemKind::Placeholders, QStringLiteral("плейсхолдер"),
                  QStringLiteral("плейсхолдера"), findings);
    if (positional || findings->size() != before)
        return;
    auto inOrder = [](const Pieces& pieces) {
        Pieces plain;
        for (const SPiece& piece : pieces)
            if (piece.position != kNamedArgument)
                plain.append(piece);
        return plain;
    };
    const Pieces referenceOrder = inOrder(inReference);
    const Pieces translationOrder = inOrder(inTranslation);
    for (int i = 0; i < referenceOrder.size(); ++i) {
        if (!(referenceOrder[i] == translationOrder[i])) {
            Add(findings, ESeverity::Error, EProblemKind::Placeholders,
                QStringLiteral("плейсхолдеры идут в другом порядке: «%1», в исходном тексте «%2» — "
                               "без номеров (%3) их порядок менять нельзя")
                    .arg(Joined(translationOrder), Joined(referenceOrder), QStringLiteral("%1$s")));
            return;
        }
    }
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
void CompareBraces(const STextShape& reference, const STextShape& translation, TextFindingList* findings)
{
    CompareTokensOf(EToken::Brace, reference, translation, findings);
    QChar brace;
    if (reference.formatBraces && !HasStrayBrace(reference, &brace) && HasStrayBrace(translation, &brace))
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
                          const QString& referenceLanguage, TextFindingList* findings)
{
    const quint16 kinds = reference.kinds | translation.kinds;
    auto any = [kinds](std::initializer_list<EToken> wanted) {
        for (const EToken kind : wanted)
            if (kinds & (1u << int(kind)))
                return true;
        return false;
    };
    if (any({EToken::Printf}))
        ComparePrintf(reference, translation, findings);
    if (any({EToken::Numbered}))
        CompareTokensOf(EToken::Numbered, reference, translation, findings);
    if (any({EToken::Brace, EToken::StrayBrace}))
        CompareBraces(reference, translation, findings);
    if (any({EToken::OpenTag, EToken::BracketWord, EToken::CloseTag, EToken::EmptyTag}))
        CompareTags(reference, translation, findings);
    if (any({EToken::Escape}))
        CompareEscapes(reference, translation, findings);
    CompareSpacing(reference, translation, findings);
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
