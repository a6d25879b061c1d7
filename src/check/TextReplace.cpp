/*
 * Plans find and replace over a project's comments and texts, and only reports what would change.
 * PlanReplace builds one expression from the query, walks the groups and sends each comment and
 * text through ReplaceInText. That function scans the text for tokens, drops matches that touch
 * one, and copies the rest around the replacements.
 */
#include "TextReplace.h"

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "TextShape.h"

namespace {

// Tokens a translator must not break: what the checks compare.
bool Protects(EToken kind)
{
    // A lone "%" or brace is ordinary text, so the "%" that ends "100%" can be replaced.
    return kind != EToken::LonePercent && kind != EToken::StrayBrace;
}

bool TouchesToken(const STextShape& shape, int start, int end)
{
    // Ranges are half-open. In "HP {0}" the token is 3 to 6: a match 0 to 3 passes, 2 to 4 does
    // not, and an empty match is stopped only strictly inside, at 4 or 5.
    for (const SToken& token : shape.tokens)
        if (Protects(token.kind) && start < token.start + token.length && token.start < end
            && !(start == end && (start == token.start || start == token.start + token.length)))
            return true;
    return false;
}

// \1 … \9 become the groups of the match, \\ a backslash; any other character stays.
QString Expand(const QString& replacement, const QRegularExpressionMatch& match)
{
    QString out;
    for (int i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // Only one digit is read, so \12 is group 1 followed by "2". \0 and a backslash at the
        // very end are kept as typed.
        if (c == QLatin1Char('\\') && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next.isDigit() && next != QLatin1Char('0')) {
                out += match.captured(next.digitValue());
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QRegularExpression ReplaceExpression(const SReplaceQuery& query)
{
    // Without `pattern`, "a.b" finds only a literal dot. The Unicode option lets \w and \b work
    // with Cyrillic letters.
    const QString source = query.pattern ? query.find : QRegularExpression::escape(query.find);
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!query.caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(source, options);
}

QString ReplaceInText(const QString& text, const QRegularExpression& find, const SReplaceQuery& query)
{
    STextShape shape;
    if (!query.insideTokens)
        ScanText(text, &shape);
    QString out;
    // The end of the last replaced match. A skipped match leaves it alone, so its text goes out
    // with the next piece: "0" to "5" in "0 {0} 0" appends "5", then " {0} ", then "5".
    int copied = 0;
    for (auto matches = find.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const int start = match.capturedStart();
        const int end = match.capturedEnd();
        if (!query.insideTokens && TouchesToken(shape, start, end))
            continue;
        out += text.midRef(copied, start - copied);
        out += query.pattern ? Expand(query.replacement, match) : query.replacement;
        copied = end;
    }
    // Deleting the whole text also leaves `out` empty, but then `copied` is above 0 and the empty
    // result is returned.
    if (copied == 0 && out.isEmpty())
        return text;
    return out + text.midRef(copied);
}

QVector<SReplaceChange> PlanReplace(const CDataStorage& store, SGroup* scope, const SReplaceQuery& query)
{
    QVector<SReplaceChange> changes;
    const QRegularExpression find = ReplaceExpression(query);
    // An empty search would match at every position, so it plans nothing, like an invalid pattern.
    if (query.find.isEmpty() || !find.isValid())
        return changes;
    WalkGroupsPreOrder(scope ? scope : store.rootGroup, [&](SGroup* group) {
        for (SElement* element : qAsConst(group->elements)) {
            if (query.comments) {
                const QString after = ReplaceInText(element->comment, find, query);
                if (after != element->comment)
                    changes.append({group, element, QString(), element->comment, after});
            }
            for (const QString& language : query.languages) {
                const QString before = element->texts.value(language);
                const QString after = ReplaceInText(before, find, query);
                // Drops replacements that give the same text. An empty text is searched too: the
                // pattern "^" can fill it.
                if (after != before)
                    changes.append({group, element, language, before, after});
            }
        }
    });
    return changes;
}
