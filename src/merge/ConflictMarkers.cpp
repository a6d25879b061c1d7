#include "ConflictMarkers.h"

#include <QStringView>

namespace {

const QString kOurs = QStringLiteral("<<<<<<< ours");
const QString kMiddle = QStringLiteral("=======");
const QString kTheirs = QStringLiteral(">>>>>>> theirs");

bool IsMarkerLine(QStringView line)
{
    return line.startsWith(QLatin1String("<<<<<<<")) || line == QLatin1String("=======")
        || line.startsWith(QLatin1String(">>>>>>>"));
}

} // namespace

QString ConflictText(const QString& ours, const QString& theirs)
{
    return kOurs + QLatin1Char('\n') + ours + QLatin1Char('\n') + kMiddle + QLatin1Char('\n') + theirs
        + QLatin1Char('\n') + kTheirs;
}

bool HasConflictMarkers(const QString& text)
{
    // Cheap refusal first: nearly every text holds none of the marker characters.
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('=')) && !text.contains(QLatin1Char('>')))
        return false;
    int begin = 0;
    while (begin <= text.size()) {
        int end = text.indexOf(QLatin1Char('\n'), begin);
        if (end < 0)
            end = text.size();
        if (IsMarkerLine(QStringView(text).mid(begin, end - begin)))
            return true;
        begin = end + 1;
    }
    return false;
}
