/*
 * Gives severities and problem kinds their text: a Russian name for people, an English id for
 * scripts.
 */
#include "Problem.h"

QString SeverityName(ESeverity severity)
{
    // Note leaves the switch for the last return, which also gives every path a value.
    switch (severity) {
    case ESeverity::Error:
        return QStringLiteral("ошибка");
    case ESeverity::Warning:
        return QStringLiteral("предупреждение");
    case ESeverity::Note:
        break;
    }
    return QStringLiteral("замечание");
}

QString SeverityId(ESeverity severity)
{
    switch (severity) {
    case ESeverity::Error:
        return QStringLiteral("error");
    case ESeverity::Warning:
        return QStringLiteral("warning");
    case ESeverity::Note:
        break;
    }
    return QStringLiteral("note");
}

QString ProblemKindId(EProblemKind kind)
{
    // Indexed by the value of EProblemKind, without a range check: Markup is 8 and gives ids[8],
    // "markup". A new kind needs its id at the same position.
    static const char* const ids[] = {
        "read-finding", "language-code", "repeated-language", "empty-key", "duplicate-key", "refused-character",
        "conflict-marker", "placeholders", "markup", "white-space", "line-breaks", "escapes",
        "double-space", "untranslated", "missing-text", "length-limit", "missing-form", "extra-form", "same-plurals",
        "spelling",
        "needs-review",
        "numbers", "inconsistent", "reused",
        "glossary-term", "do-not-translate", "forbidden-term",
    };
    return QString::fromLatin1(ids[int(kind)]);
}
