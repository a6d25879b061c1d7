/*
 * Joins the two versions and the marker lines with newlines, adding none at the end; an empty
 * version leaves an empty line.
 */
#include "ConflictMarkers.h"

namespace {

const QString kOurs = QStringLiteral("<<<<<<< ours");
const QString kMiddle = QStringLiteral("=======");
const QString kTheirs = QStringLiteral(">>>>>>> theirs");

} // namespace

QString ConflictText(const QString& ours, const QString& theirs)
{
    return kOurs + QLatin1Char('\n') + ours + QLatin1Char('\n') + kMiddle + QLatin1Char('\n') + theirs
        + QLatin1Char('\n') + kTheirs;
}
