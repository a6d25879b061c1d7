#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The pieces of a text that the checks compare with the reference text.
enum class EToken : quint8 {
    Printf,       // %s, %5.2f, %1$s (%% is a literal)
    SpacedPrintf, // % d, %- 5d: with printf's space flag, a placeholder only in a printf format string
    LonePercent,  // a % that starts neither a placeholder nor %% ("100%", "%y")
    Numbered,     // %1 ... %99, %L1
    Brace,        // {0}, {name}, {0:N2}, {} ({{ and }} are literals)
    StrayBrace,   // a single { or } that opens or closes no placeholder
    OpenTag,      // <color=#ff0000>, <a href="x">, [color=red]: a tag with a value or attributes
    BracketWord,  // <b>, [b], <none>, [format]: a tag where a compared text closes it, and <br>
    CloseTag,     // </b>, [/b]
    EmptyTag,     // <br/>
    Escape,       // \n, \t, \r, \\, \", \' written as two characters
};

const int kNamedArgument = -1;

struct SToken
{
    EToken kind;
    int start;
    int length;
    int argument = 0;  // printf: the argument N of %N$s, 0 when it takes the next one, kNamedArgument for %(name)s
    int nameStart = 0; // tags: where the name starts and how long it is, for nesting
    int nameLength = 0;
};

// What one scan of a text finds. Scanning reuses the vectors of the shape, so
// a check of a million texts allocates only for the texts that have tokens.
struct STextShape
{
    QStringView text; // the scanned text, which must outlive the shape's use
    std::vector<SToken> tokens;
    int leadingSpace = 0;  // length of the white space at the start
    int trailingSpace = 0; // and at the end
    int lineBreaks = 0;    // "\n", "\r\n" and "\r" each count once
    bool doubleSpace = false;
    bool translatable = false; // a letter outside tokens that is not a capital (see ScanText)
    bool formatBraces = false; // a brace placeholder or {{ }}: the text is a format string
    bool literalPercent = false; // %%
    uint refusedCharacter = 0; // the first character the project file cannot carry, or 0
    QChar conflictMarker;      // '<', '=', '>' or '|' of the first merge-conflict line, or null
    quint16 kinds = 0;         // a bit (1 << EToken) for every kind of token the text has

    bool Has(EToken kind) const { return (kinds & (1u << int(kind))) != 0; }

    QStringView Piece(const SToken& token) const
    {
        return text.mid(token.start, token.length);
    }
    QStringView Name(const SToken& token) const
    {
        return text.mid(token.start + token.nameStart, token.nameLength);
    }
};

// Scans `text` into `shape`. `translatable` is set for a letter outside
// placeholders and tags that is lowercase or has no case: a text of capitals
// and symbols alone ("OK", "HP", "{0}") is usually the same in every language.
void ScanText(QStringView text, STextShape* shape);

// Only what makes any text or comment unwritable or unmerged, for texts that
// are not compared: the first refused character and conflict-marker line.
void ScanDamage(QStringView text, STextShape* shape);
