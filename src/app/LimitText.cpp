/*
 * Turns a length limit into one line of text and back. Both directions share one form: a character
 * count and a font box, separated by ";", where either may be absent.
 */
#include "LimitText.h"

#include <QRegularExpression>
#include <QStringList>

QString LimitAsText(const SLengthLimit* limit)
{
    if (!limit)
        return QString();
    QStringList parts;
    if (limit->HasCount())
        parts << QString::number(limit->characters);
    if (limit->HasBox())
        parts << QStringLiteral("%1 %2 %3x%4").arg(limit->font).arg(limit->size).arg(limit->width).arg(limit->lines);
    return parts.join(QStringLiteral("; "));
}

bool LimitFromText(const QString& text, std::optional<SLengthLimit>* limit, QString* why)
{
    // Emptied first, so blank text means no limit and a refused text leaves none behind.
    limit->reset();
    if (text.trimmed().isEmpty())
        return true;
    // The lazy first group lets a font path hold spaces: "My Font.ttf 16 300x2" gives "My
    // Font.ttf", 16, 300 and 2. At most six digits keep toInt from overflowing.
    static const QRegularExpression box(QStringLiteral("^(.+?)\\s+(\\d{1,6})\\s+(\\d{1,6})\\s*[xXхХ×]\\s*(\\d{1,6})$"));
    SLengthLimit read;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const QString part = piece.trimmed();
        if (part.isEmpty())
            continue;
        bool number = false;
        const int characters = part.toInt(&number);
        // A number out of range or a second count falls through to the box pattern, which it
        // cannot match: "40; 50" is refused at "50".
        if (number && characters > 0 && characters <= 1000000 && !read.HasCount()) {
            read.characters = characters;
            continue;
        }
        const QRegularExpressionMatch match = box.match(part);
        if (!match.hasMatch() || read.HasBox() || match.captured(2).toInt() < 1 || match.captured(3).toInt() < 1
            || match.captured(4).toInt() < 1) {
            *why = QStringLiteral("«%1» — не число символов и не рамка «шрифт.ttf размер ширинаxстроки» "
                                  "(например, «40» или «fonts/Main.ttf 16 300x2»)")
                       .arg(part);
            return false;
        }
        read.font = match.captured(1);
        read.size = match.captured(2).toInt();
        read.width = match.captured(3).toInt();
        read.lines = match.captured(4).toInt();
    }
    *limit = read;
    return true;
}
