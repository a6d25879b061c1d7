#pragma once

#include "CaselessMatcher.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

struct SElement;
struct SGroup;

// Which part of a string a query looks at.
enum class EQueryField { All, Key, Comment, Language };

// What the user asked for: a text to look for (empty: every string), where to
// look, and optionally only strings that lack a translation.
struct SQuery
{
    QString text;
    bool regularExpression = false;
    EQueryField field = EQueryField::All;
    QString language;       // the text looked at when field is Language
    QString untranslatedIn; // when set: only strings with no or an empty text in this language
};

struct SFoundString
{
    SGroup* group = nullptr;
    SElement* element = nullptr;
};

struct SQueryResult
{
    QVector<SFoundString> strings;
    // The time limit ran out: `strings` holds the matches found until then.
    bool incomplete = false;
};

// One compiled query over the texts of the listed languages. Substrings are
// case-insensitive; a regular expression is case-insensitive too.
class CStringQuery
{
public:
    CStringQuery(const SQuery& query, const QStringList& languages);

    // False for a regular expression that does not compile; ErrorText() then
    // holds Qt's reason and the position.
    bool IsValid() const;
    QString ErrorText() const;

    bool Matches(const SElement& element) const;
    // The matching strings of `scope` and its subgroups, in the order the
    // project file lists them. Stops after `timeLimitMs` (negative: never).
    SQueryResult Run(SGroup* scope, int timeLimitMs = -1) const;

private:
    bool MatchesText(const QString& text) const;
    bool MatchesTexts(const SElement& element) const;

    SQuery query;
    QStringList sortedLanguages;
    CCaselessMatcher matcher;
    QRegularExpression expression;
};
