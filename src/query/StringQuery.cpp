#include "StringQuery.h"

#include "GroupWalk.h"
#include "SElement.h"

#include <QDeadlineTimer>

#include <algorithm>

CStringQuery::CStringQuery(const SQuery& query, const QStringList& languages)
    : query(query)
    , sortedLanguages(languages)
    , matcher(query.text)
{
    std::sort(sortedLanguages.begin(), sortedLanguages.end());
    if (!query.regularExpression)
        return;
    expression = QRegularExpression(query.text, QRegularExpression::CaseInsensitiveOption
                                                    | QRegularExpression::UseUnicodePropertiesOption);
    // Compiled once here rather than on the first of many thousand matches.
    expression.optimize();
}

bool CStringQuery::IsValid() const
{
    return !query.regularExpression || expression.isValid();
}

QString CStringQuery::ErrorText() const
{
    if (IsValid())
        return QString();
    return QStringLiteral("%1 (позиция %2)")
        .arg(expression.errorString())
        .arg(expression.patternErrorOffset());
}

bool CStringQuery::MatchesText(const QString& text) const
{
    if (query.text.isEmpty())
        return true;
    if (query.regularExpression)
        // Texts in the store are valid UTF-16: checking each again costs more than most matches.
        return expression.match(text, 0, QRegularExpression::NormalMatch,
                                QRegularExpression::DontCheckSubjectStringMatchOption)
            .hasMatch();
    return matcher.IsIn(text);
}

bool CStringQuery::MatchesTexts(const SElement& element) const
{
    // Both lists are sorted, so one pass over the texts finds every listed
    // language; a language without a text is looked at as an empty text.
    auto text = element.texts.cbegin();
    const auto end = element.texts.cend();
    for (const QString& language : sortedLanguages) {
        while (text != end && text.key() < language)
            ++text;
        const bool present = text != end && text.key() == language;
        if (MatchesText(present ? text.value() : QString()))
            return true;
    }
    return false;
}

bool CStringQuery::Matches(const SElement& element) const
{
    if (!IsValid())
        return false;
    if (!query.untranslatedIn.isEmpty() && !element.texts.value(query.untranslatedIn).isEmpty())
        return false;
    switch (query.field) {
    case EQueryField::Key:
        return MatchesText(element.key);
    case EQueryField::Comment:
        return MatchesText(element.comment);
    case EQueryField::Language:
        return MatchesText(element.texts.value(query.language));
    case EQueryField::All:
        break;
    }
    return MatchesText(element.key) || MatchesText(element.comment) || MatchesTexts(element);
}

SQueryResult CStringQuery::Run(SGroup* scope, int timeLimitMs) const
{
    SQueryResult result;
    if (!IsValid())
        return result;
    const QDeadlineTimer deadline(timeLimitMs < 0 ? qint64(-1) : qint64(timeLimitMs));
    int sinceLastLook = 0;
    WalkGroupsPreOrder(scope, [&](SGroup* group) {
        if (result.incomplete)
            return;
        for (SElement* element : group->elements) {
            if (Matches(*element))
                result.strings.append({group, element});
            // Reading the clock for every string would cost more than most matches.
            if (++sinceLastLook == 256) {
                sinceLastLook = 0;
                if (deadline.hasExpired()) {
                    result.incomplete = true;
                    return;
                }
            }
        }
    });
    return result;
}
