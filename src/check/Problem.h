#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct SElement;
struct SGroup;

// How bad a problem is: an error breaks the game or loses data, a warning is
// probably wrong, a note is worth a look.
enum class ESeverity : quint8 { Error, Warning, Note };

// What a check found; the ids (ProblemKindId) are stable for CI scripts.
enum class EProblemKind : quint8 {
    ReadFinding,       // what the reader of the project file noticed
    LanguageCode,      // a code the project file and the game XML cannot carry
    RepeatedLanguage,  // a code listed twice
    EmptyKey,          // dropped by the next save
    DuplicateKey,      // the game and the import see only one of the texts
    RefusedCharacter,  // a character the project file cannot carry
    ConflictMarker,    // an unresolved merge-conflict line
    Placeholders,      // printf, numbered or brace placeholders differ from the reference
    Markup,            // tags differ from the reference or are not balanced
    WhiteSpace,        // leading or trailing white space differs
    LineBreaks,        // a different number of line breaks
    Escapes,           // "\n", "\t"... written as two characters differ
    DoubleSpace,       // a double space the reference does not have
    Untranslated,      // the same text as the reference
    MissingText,       // no text or an empty one where the reference has one
    LengthLimit,       // longer than its limit, or not fitting its box in the game's font
    MissingForm,       // a plural string lacks the form of a category of the language
    ExtraForm,         // a form of a category the language does not have
    SamePlurals,       // every form alike where the language has several
    Spelling,          // a word no dictionary knows, or a language without a dictionary
    NeedsReview,       // a translation marked for review (its source changed, or the file marked it unfinished)
    Numbers,           // the numbers of a translation are not those of its reference
    Inconsistent,      // the same reference text translated differently in one language
    Reused,            // one translation of a language for different reference texts
    GlossaryTerm,      // a glossary term not translated as the glossary says
    DoNotTranslate,    // a name the glossary keeps as it is, translated
    ForbiddenTerm,     // a translation the glossary forbids for a term
};

// One problem. `group` is null for the language list and what the reader
// noticed (then `line` and `column` tell where in the file, when known); `element` is null for a
// group's own name or the language list; `language` is empty when the problem
// is not about one text. The pointers are valid while the project is unchanged.
struct SProblem
{
    ESeverity severity = ESeverity::Error;
    EProblemKind kind = EProblemKind::LanguageCode;
    const SGroup* group = nullptr;
    const SElement* element = nullptr;
    QString language;
    QString message;
    qint64 line = 0;
    qint64 column = 0;
    QString word;            // spelling: the word no dictionary knows
    QStringList suggestions; // and what Hunspell offers instead
};

Q_DECLARE_TYPEINFO(SProblem, Q_MOVABLE_TYPE);

using ProblemList = QVector<SProblem>;

// "ошибка", "предупреждение", "замечание"
QString SeverityName(ESeverity severity);
// "error", "warning", "note"
QString SeverityId(ESeverity severity);
// "placeholders", "duplicate-key"...
QString ProblemKindId(EProblemKind kind);
