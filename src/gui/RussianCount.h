#pragma once

#include <QString>

// "1 строка", "3 строки", "25 строк": a number with the form of the noun
// Russian gives it (`one` after 1, 21...; `few` after 2-4, 22-24...; `many` otherwise).
QString RussianCount(int count, const QString& one, const QString& few, const QString& many);
