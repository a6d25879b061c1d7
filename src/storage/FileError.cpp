/*
 * Builds the text of a file failure and fills the record behind it; a place takes precedence over
 * a line, and a column appears only with a line.
 */
#include "FileError.h"

#include <QDir>

QString SFileError::ToText() const
{
    QString text = QDir::toNativeSeparators(file);
    if (!place.isEmpty())
        text += QStringLiteral(", ") + place;
    else if (line > 0)
        text += column > 0 ? QStringLiteral(", строка %1, столбец %2").arg(line).arg(column)
                           : QStringLiteral(", строка %1").arg(line);
    return text + QStringLiteral(": ") + reason;
}

bool Fail(SFileError* error, const QString& file, const QString& reason, qint64 line,
          qint64 column)
{
    // The place is not set here and keeps its empty default.
    if (error)
        *error = SFileError{file, line, column, reason};
    return false;
}
