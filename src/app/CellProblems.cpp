/*
 * Keeps problems grouped by string element, and answers for one cell by filtering that element's
 * marks by language. Set rebuilds everything, while Replace renews a single element after an edit.
 */
#include "CellProblems.h"

#include <QStringList>

void CCellProblems::Set(const ProblemList& problems)
{
    marks.clear();
    // A problem tied to no string has no cell to mark.
    for (const SProblem& problem : problems)
        if (problem.element)
            marks[problem.element].append({problem.severity, problem.language, problem.message});
}

void CCellProblems::Replace(const SElement* element, const ProblemList& problems)
{
    marks.remove(element);
    for (const SProblem& problem : problems)
        marks[element].append({problem.severity, problem.language, problem.message});
}

void CCellProblems::Clear()
{
    marks.clear();
}

bool CCellProblems::Worst(const SElement* element, const QString& language, ESeverity* worst) const
{
    const auto found = marks.constFind(element);
    if (found == marks.cend())
        return false;
    bool any = false;
    for (const SMark& mark : *found) {
        if (mark.language != language)
            continue;
        // A smaller ESeverity value is the worse one. The first match is taken without comparing,
        // so the caller need not initialise *worst, which stays untouched when nothing matches.
        if (!any || mark.severity < *worst)
            *worst = mark.severity;
        any = true;
    }
    return any;
}

QString CCellProblems::Describe(const SElement* element, const QString& language) const
{
    QStringList lines;
    const auto found = marks.constFind(element);
    if (found != marks.cend())
        for (const SMark& mark : *found)
            if (mark.language == language)
                lines << SeverityName(mark.severity) + QStringLiteral(": ") + mark.message;
    return lines.join(QLatin1Char('\n'));
}
