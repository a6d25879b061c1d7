#pragma once

#include <QString>
#include <QStringList>

// Whether `rendered` is how LibreOffice writes back a CSV text it took for a
// value when it opened the file: a number ("007" → "7", "12.50" → "12.5",
// "1e5" → "1.00E+05"), a percentage ("50%" → "50.00%"), an amount of money
// ("$5" → "$5.00", "5 ₽" → "5,00 ₽"), a date ("1/2" → "01/02/26"), a time
// ("12:30" → "12:30:00 PM"), a truth value ("true" → "TRUE") or a formula,
// whose result may be any text ("=A1" → another cell's). Read and written in
// en-US or ru-RU, as LibreOffice 7.4 does (tests/data/import/libreoffice/).
bool IsRenderedValue(const QString& text, const QString& rendered);

// What LibreOffice may write back for `text` taken for a value other than a
// formula, '#' standing for any digit (the year it adds to a date); empty
// when the text reads as no such value.
QStringList ValueRenderings(const QString& text);
