#pragma once

#include <QStringList>
#include <QVector>

// Cells as spreadsheets put them on the clipboard: a tab between fields, a
// line break after each row, and a field that holds a tab, a line break or
// a quote written in quotes, its quotes doubled.
QString ToTabSeparated(const QVector<QStringList>& rows);
// The reverse, also for CR LF line ends (a CR LF inside a quoted field is
// read as a line feed); a last empty line ends the text.
QVector<QStringList> FromTabSeparated(const QString& text);
