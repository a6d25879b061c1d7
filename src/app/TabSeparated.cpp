/*
 * Converts between a grid of cells and the tab-separated text of the clipboard. Writing quotes
 * only the fields that need it; reading walks the text once, with two flags that tell whether it
 * is inside quotes and whether a field has just begun.
 */
#include "TabSeparated.h"

namespace {

bool NeedsQuotes(const QString& field)
{
    for (const QChar c : field)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('"'))
            return true;
    return false;
}

} // namespace

QString ToTabSeparated(const QVector<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            if (!NeedsQuotes(row[i])) {
                text += row[i];
                continue;
            }
            QString quoted = row[i];
            // Inner quotes are doubled before the outer ones are added, so a"b becomes "a""b".
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            text += QLatin1Char('"') + quoted + QLatin1Char('"');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QVector<QStringList> FromTabSeparated(const QString& text)
{
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;      // inside a quoted field
    // A quote opens a quoted field only while this is true. In 5" it comes after a character and
    // is kept as text.
    bool fieldStart = true;
    auto endRow = [&] {
        row << field;
        rows << row;
        row.clear();
        field.clear();
        fieldStart = true;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A break inside a cell is a line feed, as the project keeps it,
            // also when the clipboard came from a program that writes CR LF.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                continue;
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += text[++i];
            else
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"') && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c == QLatin1Char('\t')) {
            row << field;
            field.clear();
            fieldStart = true;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            continue;   // the line feed ends the row
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            endRow();
        } else {
            field += c;
            fieldStart = false;
        }
    }
    // Closes a last row that had no line break. "a\t" still gives two fields, the second empty,
    // and a lone pair of quotes gives one empty field, while text ending in a line feed, or empty
    // text, adds no row.
    if (!fieldStart || !field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}
