#pragma once

#include <QString>

// Why reading or writing a file failed, as data: the windows and the
// command-line tool decide how the user sees it.
struct SFileError
{
    QString file;
    qint64 line = 0;   // 0 when the failure is not at a place in the file
    qint64 column = 0;
    QString reason;
    // Where in a file that has no lines, e.g. "лист «Игра», ячейка B12" inside
    // an archive; shown instead of the line when set.
    QString place = QString();

    // "<file>, строка 3, столбец 7: <reason>" or "<file>, <place>: <reason>"
    QString ToText() const;
};

// Fills `error` (when given) and returns false, so failures read as one line.
bool Fail(SFileError* error, const QString& file, const QString& reason,
          qint64 line = 0, qint64 column = 0);
