#pragma once

#include <QString>

#include <optional>

// The CLDR plural categories, in CLDR's own order: a language uses some of
// them, always with Other, which takes whatever no other rule takes.
enum class EPluralCategory : unsigned char
{
    Zero,
    One,
    Two,
    Few,
    Many,
    Other,
};

constexpr EPluralCategory kPluralCategories[] = {EPluralCategory::Zero, EPluralCategory::One,
                                                 EPluralCategory::Two,  EPluralCategory::Few,
                                                 EPluralCategory::Many, EPluralCategory::Other};

// "one": the CLDR keyword, as files, reports and the window name a category.
QLatin1String PluralCategoryName(EPluralCategory category);
std::optional<EPluralCategory> PluralCategoryNamed(QStringView name);
