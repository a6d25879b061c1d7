/*
 * Makes a chosen path end in the wanted extension, judging only its last dot-separated piece.
 */
#include "Extension.h"

#include <QStringList>

QString CompleteExtension(const QString& path, const QString& word)
{
    const QStringList pieces = path.split(QLatin1Char('.'));
    if (pieces.isEmpty() || pieces.last() != word)
        return path + QLatin1Char('.') + word;
    return path;
}
