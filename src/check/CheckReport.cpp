/*
 * Turns problems into text lines, JSON objects and a closing summary. Line and Json both take the
 * group's path from PathOf, which remembers the last group, so one report object should serve a
 * whole run of problems. Json tries a hand-written form for spelling problems first and falls back
 * to QJsonDocument; both routes must give the same bytes for the same problem.
 */
#include "CheckReport.h"

#include "GroupPath.h"
#include "SElement.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void SProblemCounts::Add(ESeverity severity)
{
    switch (severity) {
    case ESeverity::Error:
        ++errors;
        break;
    case ESeverity::Warning:
        ++warnings;
        break;
    case ESeverity::Note:
        ++notes;
        break;
    }
}

QString ShownKey(const SElement* element)
{
    return element->key.isEmpty() ? QStringLiteral("(без идентификатора)") : element->key;
}

const QString& CProblemReport::PathOf(const SGroup* group)
{
    // Only the pointer is compared, so a group renamed or moved during a report would keep its old
    // path. The returned reference is to `lastPath`, which the next call with another group
    // overwrites.
    if (group != lastGroup) {
        lastGroup = group;
        lastPath = GroupPath(group);
    }
    return lastPath;
}

QString CProblemReport::Place(const SProblem& problem)
{
    // Read findings are placed by position in the file, before any group is looked at; a line of 0
    // means no position is known.
    if (problem.kind == EProblemKind::ReadFinding)
        return problem.line > 0 ? QStringLiteral("строка %1, столбец %2").arg(problem.line).arg(problem.column)
                                : QStringLiteral("файл проекта");
    if (!problem.group)
        return QStringLiteral("список языков");
    // A copy, so that the key and language appended below don't end up in the cached path.
    QString place = PathOf(problem.group);
    if (problem.element)
        place += QStringLiteral(": ") + ShownKey(problem.element);
    if (!problem.language.isEmpty())
        place += QStringLiteral(" [") + problem.language + QLatin1Char(']');
    return place;
}

QString CProblemReport::Line(const SProblem& problem)
{
    return SeverityName(problem.severity) + QStringLiteral(": ") + Place(problem) + QStringLiteral(": ")
        + problem.message;
}

namespace {

// Whether QJsonDocument writes `text` as it is, but for '"' and '\\'.
bool IsPlainJson(const QString& text)
{
    // Control characters would need escapes. Surrogates fail even in valid pairs, so a text with
    // an emoji takes the slower route.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() >= 0xFFFE)
            return false;
    return true;
}

void AppendJsonValue(QByteArray* out, const QString& value)
{
    *out += '"';
    // Working on bytes is sound because in UTF-8 every byte of a multibyte character is 0x80 or
    // above and can't be mistaken for a quote or backslash.
    for (const char c : value.toUtf8()) {
        if (c == '"' || c == '\\')
            *out += '\\';
        *out += c;
    }
    *out += '"';
}

// `key` is written unescaped, so it must be plain ASCII without quotes or backslashes.
void AppendJsonString(QByteArray* out, const char* key, const QString& value)
{
    *out += '"';
    *out += key;
    *out += "\":";
    AppendJsonValue(out, value);
}

} // namespace

// A spelling note, the bulk of a report that spells, is written directly in
// the bytes QJsonDocument writes (its keys in order): a tenth of the time.
QByteArray CProblemReport::SpellingJson(const SProblem& problem)
{
    // Points into the path cache; it stays valid because nothing below calls PathOf again.
    const QString* group = problem.group ? &PathOf(problem.group) : nullptr;
    const bool plain = (!group || IsPlainJson(*group)) && (!problem.element || IsPlainJson(problem.element->key))
        && IsPlainJson(problem.language) && IsPlainJson(problem.message) && IsPlainJson(problem.word)
        && std::all_of(problem.suggestions.begin(), problem.suggestions.end(), IsPlainJson);
    // Empty tells Json to take the general route; a finished object is never empty, as it has at
    // least its braces.
    if (!plain)
        return QByteArray();
    // QJsonObject sorts its keys, so the fields must be written alphabetically. Kind, message and
    // severity are always present: optional fields before them carry a trailing comma, those after
    // a leading one.
    QByteArray out = "{";
    if (group) {
        AppendJsonString(&out, "group", *group);
        out += ',';
    }
    if (problem.element) {
        AppendJsonString(&out, "key", problem.element->key);
        out += ',';
    }
    out += "\"kind\":\"spelling\",";
    if (!problem.language.isEmpty()) {
        AppendJsonString(&out, "language", problem.language);
        out += ',';
    }
    AppendJsonString(&out, "message", problem.message);
    out += ",\"severity\":\"";
    out += SeverityId(problem.severity).toLatin1();
    out += '"';
    // Suggestions go out only along with a word, as in Json; a word without any gives an empty
    // array.
    if (!problem.word.isEmpty()) {
        out += ",\"suggestions\":[";
        for (int i = 0; i < problem.suggestions.size(); ++i) {
            if (i > 0)
                out += ',';
            AppendJsonValue(&out, problem.suggestions[i]);
        }
        out += "],";
        AppendJsonString(&out, "word", problem.word);
    }
    out += '}';
    return out;
}

QByteArray CProblemReport::Json(const SProblem& problem)
{
    // The fast form has no line or column fields, so a problem with a position must not take it.
    if (problem.kind == EProblemKind::Spelling && problem.line == 0) {
        QByteArray fast = SpellingJson(problem);
        if (!fast.isEmpty())
            return fast;
    }
    QJsonObject object{
        {QStringLiteral("severity"), SeverityId(problem.severity)},
        {QStringLiteral("kind"), ProblemKindId(problem.kind)},
        {QStringLiteral("message"), problem.message},
    };
    if (problem.group)
        object.insert(QStringLiteral("group"), PathOf(problem.group));
    if (problem.element)
        object.insert(QStringLiteral("key"), problem.element->key);
    if (!problem.language.isEmpty())
        object.insert(QStringLiteral("language"), problem.language);
    if (!problem.word.isEmpty()) {
        object.insert(QStringLiteral("word"), problem.word);
        object.insert(QStringLiteral("suggestions"), QJsonArray::fromStringList(problem.suggestions));
    }
    if (problem.line > 0) {
        object.insert(QStringLiteral("line"), problem.line);
        object.insert(QStringLiteral("column"), problem.column);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString CProblemReport::Summary(const SProblemCounts& counts)
{
    // A single note is enough for the full line: counts 0, 0, 1 print all three numbers, zeros
    // included.
    if (counts.Total() == 0)
        return QStringLiteral("Проблем не найдено.");
    return QStringLiteral("Ошибок: %1, предупреждений: %2, замечаний: %3.")
        .arg(counts.errors)
        .arg(counts.warnings)
        .arg(counts.notes);
}
