/*
 * Chooses the noun's form by the number's last digits.
 */
#include "RussianCount.h"

QString RussianCount(int count, const QString& one, const QString& few, const QString& many)
{
    // 11 to 14 are tested first: 12 takes `many` though it ends in 2, while 22 takes `few`.
    const int lastTwo = count % 100;
    const int last = count % 10;
    const QString& form = (lastTwo >= 11 && lastTwo <= 14) ? many
                          : last == 1                      ? one
                          : (last >= 2 && last <= 4)       ? few
                                                           : many;
    return QString::number(count) + QLatin1Char(' ') + form;
}
