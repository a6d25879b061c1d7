#pragma once

#include "PluralCategory.h"

#include <QString>
#include <QVector>

// The plural rules of CLDR as ICU holds them, by the project's language code
// ("ru", "pt-BR", "zh_Hant"). A code ICU does not know has the rules of no
// language: one category, Other. Safe to call from several threads.

// The categories of `language` in CLDR order, Other last.
QVector<EPluralCategory> PluralCategoriesOf(const QString& language);
// The category the game picks for `number` in `language`.
EPluralCategory PluralCategoryOf(const QString& language, double number);
// A few numbers that take `category` in `language`, as the window labels a
// form: "1, 21, 31…"; runs of whole numbers are joined ("2–4, 22–24…").
QString PluralExamples(const QString& language, EPluralCategory category);
// Whether `category` takes exactly one whole number in `language` (English
// one: 1; Arabic zero, one, two), where a word can stand for the number.
bool PluralCategoryIsOneNumber(const QString& language, EPluralCategory category);
