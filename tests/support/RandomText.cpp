/*
 * Builds a text by joining randomly picked pieces, with repeats allowed. The generator passed in
 * is the only source of chance, so the same seed gives the same text.
 */
#include "RandomText.h"

#include <QRandomGenerator>

#include <iterator>

QString RandomText(QRandomGenerator& random)
{
    // Neighbouring pieces can form sequences that none holds alone, such as "<" followed by "a".
    static const QString pieces[] = {
        QStringLiteral("<"), QStringLiteral("&"), QStringLiteral("\""), QStringLiteral("'"),
        QStringLiteral(">"), QStringLiteral("]]>"), QStringLiteral("\t"), QStringLiteral("\r"),
        QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("======"), QStringLiteral("  "),
        QStringLiteral(" "), QStringLiteral("&#xa;"), QStringLiteral("&#10;"), QStringLiteral("&amp;"),
        QStringLiteral("Привет"), QStringLiteral("日本語"), QString::fromUcs4(U"\U0001F600"),
        QString::fromUcs4(U"\U00010348"), QStringLiteral("\u00A0"), QStringLiteral("\u2028"),
        QStringLiteral("\uFEFF"), QStringLiteral("a"), QStringLiteral("Text")};
    QString text;
    // The bound is exclusive: the count runs from 0 to 6, so the text may be empty.
    const int count = random.bounded(7);
    for (int i = 0; i < count; ++i)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}
