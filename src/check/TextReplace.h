#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVector>

class CDataStorage;
struct SElement;
struct SGroup;

// What find and replace looks for and where.
struct SReplaceQuery
{
    QString find;
    QString replacement;        // with a pattern, \1 … \9 are its groups and \\ a backslash
    bool pattern = false;       // `find` is a regular expression
    bool caseSensitive = true;
    bool insideTokens = false;  // may change placeholders ({0}, %s), tags (<b>) and escapes (\n)
    bool comments = true;       // the comments, and
    QStringList languages;      // the texts of these languages (empty: none)
};

// One text or comment that the replacement changes.
struct SReplaceChange
{
    SGroup* group = nullptr;
    SElement* element = nullptr;
    QString language;   // empty: the comment
    QString before;
    QString after;
};

// The expression `query` finds with, or an invalid one with its error.
QRegularExpression ReplaceExpression(const SReplaceQuery& query);
// `text` with every match replaced, except those that touch a placeholder, a
// tag or an escape unless the query allows it.
QString ReplaceInText(const QString& text, const QRegularExpression& find, const SReplaceQuery& query);
// Every change in the strings of `scope` and its subgroups (none: the whole
// project), in the project's order; identifiers are never changed.
QVector<SReplaceChange> PlanReplace(const CDataStorage& store, SGroup* scope, const SReplaceQuery& query);
