/*
 * Writes a length limit as one line and reads such a line back. LimitFromText splits the line into
 * a count and a box, and two helpers check their part and fill its fields in one local record. The
 * caller's limit is set from that record when every part present was accepted; otherwise it stays
 * reset and `why` is filled.
 */
#include "LengthLimitText.h"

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

namespace {

bool CountFromText(const QString& text, SLengthLimit* limit)
{
    bool number = false;
    const int characters = text.toInt(&number);
    limit->characters = characters;
    // toInt clears `number` on overflow, so a long run of digits is refused like any other bad
    // count.
    return number && characters > 0 && characters <= 1000000;
}

bool BoxFromText(const QString& text, SLengthLimit* limit)
{
    // The name is matched lazily against an anchored tail, so it may hold spaces: "My Font.ttf 16
    // 300x2" gives "My Font.ttf", 16, 300 and 2. The cross may be Latin, Cyrillic or the
    // multiplication sign.
    static const QRegularExpression box(QStringLiteral("^(.+?)\\s+(\\d{1,6})\\s+(\\d{1,6})\\s*[xXхХ×]\\s*(\\d{1,6})$"));
    const QRegularExpressionMatch match = box.match(text);
    if (!match.hasMatch())
        return false;
    limit->font = match.captured(1);
    limit->size = match.captured(2).toInt();
    limit->width = match.captured(3).toInt();
    limit->lines = match.captured(4).toInt();
    return limit->size > 0 && limit->width > 0 && limit->lines > 0;
}

} // namespace

// The count is digits alone, on either side of the one ';' that parts it from
// the box, so a font file's name may hold a ';' too.
bool LimitFromText(const QString& text, std::optional<SLengthLimit>* limit, QString* why)
{
    limit->reset();
    const QString line = text.trimmed();
    if (line.isEmpty())
        return true;
    static const QRegularExpression countFirst(QStringLiteral("^(\\d+)\\s*;\\s*(.+)$"));
    static const QRegularExpression countLast(QStringLiteral("^(.+?)\\s*;\\s*(\\d+)$"));
    SLengthLimit read;
    bool ok = false;
    QRegularExpressionMatch match = countFirst.match(line);
    if (match.hasMatch()) {
        ok = CountFromText(match.captured(1), &read) && BoxFromText(match.captured(2), &read);
    } else if ((match = countLast.match(line)).hasMatch()) {
        ok = BoxFromText(match.captured(1), &read) && CountFromText(match.captured(2), &read);
    } else {
        // A refused count such as 2000000 stays in `read`, hence the reset before the box is
        // tried. "a;b.ttf 16 300x2" matches neither pattern above and arrives here whole.
        ok = CountFromText(line, &read) || (read = SLengthLimit(), BoxFromText(line, &read));
    }
    if (!ok) {
        *why = QStringLiteral("«%1» — не число символов и не рамка «шрифт.ttf размер ширинаxстроки» "
                              "(например, «40», «fonts/Main.ttf 16 300x2» или оба через «;»)")
                   .arg(line);
        return false;
    }
    *limit = read;
    return true;
}
