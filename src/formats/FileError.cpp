/*
 * Builds file errors and renders them as one line of text.
 */
#include "FileError.h"

#include <QDir>

QString SFileError::ToText() const
{
    QString text = QDir::toNativeSeparators(file);
    // A named place wins over line and column; a line of 0 or less prints neither.
    if (!place.isEmpty())
        text += QStringLiteral(", ") + place;
    else if (line > 0)
        text += QStringLiteral(", строка %1, столбец %2").arg(line).arg(column);
    return text + QStringLiteral(": ") + reason;
}

bool Fail(SFileError* error, const QString& file, const QString& reason, qint64 line,
          qint64 column)
{
    if (error)
        *error = SFileError{file, line, column, reason};
    return false;
}
