/*
 * Tries each pattern on the whole text before the next, so the kind outweighs the position:
 * "{name}: %d" gives "%d".
 */
#include "NumberPlaceholder.h"

#include <QRegularExpression>

QString GuessNumberPlaceholder(const QString& text)
{
    // %% is a literal percent sign, never the start of a placeholder.
    static const QRegularExpression kinds[] = {
        QRegularExpression(QStringLiteral("(?<!%)(?:%%)*\\K%(?:\\d+\\$)?[-+ 0#']*\\d*(?:hh|h|ll|l|j|z|t)?[diu]")),
        QRegularExpression(QStringLiteral("(?<!%)(?:%%)*\\K%(?:L?[1-9]\\d?|n)")),
        QRegularExpression(QStringLiteral("(?<!\\{)(?:\\{\\{)*\\K\\{[A-Za-z_0-9]+(?::[^{}]*)?\\}")),
    };
    for (const QRegularExpression& kind : kinds) {
        // \K drops the skipped escape pairs from the match, so "%%%d" gives "%d", not "%%%d".
        const QRegularExpressionMatch found = kind.match(text);
        if (found.hasMatch())
            return found.captured();
    }
    return QString();
}
