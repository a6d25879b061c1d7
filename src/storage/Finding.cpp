/*
 * Turns findings into text: a single one as its known location parts before the message, a list as
 * bullets up to a limit.
 */
#include "Finding.h"

#include <QDir>
#include <QStringList>

QString SFinding::ToText() const
{
    QStringList where;
    if (!file.isEmpty())
        where << QDir::toNativeSeparators(file);
    if (line > 0)
        where << QStringLiteral("строка %1, столбец %2").arg(line).arg(column);
    if (!place.isEmpty())
        where << place;
    return where.isEmpty() ? text : where.join(QStringLiteral(", ")) + QStringLiteral(": ") + text;
}

QString FindingsText(const FindingList& findings, int shown)
{
    QStringList lines;
    for (int i = 0; i < findings.size() && i < shown; ++i) {
        // Works on a copy, so clearing the file leaves the caller's list unchanged.
        SFinding finding = findings[i];
        // The message names the file once, above the list.
        finding.file.clear();
        lines << QStringLiteral("• ") + finding.ToText();
    }
    // With 12 findings and a limit of 10, a last line gives the remaining 2.
    if (findings.size() > shown)
        lines << QStringLiteral("…и ещё %1").arg(findings.size() - shown);
    return lines.join(QLatin1Char('\n'));
}
