/*
 * Turns a plural category into its keyword and back.
 */
#include "PluralCategory.h"

namespace {

// Indexed by the enum's value, so the order must stay that of EPluralCategory.
const char* const kNames[] = {"zero", "one", "two", "few", "many", "other"};

} // namespace

QLatin1String PluralCategoryName(EPluralCategory category)
{
    return QLatin1String(kNames[int(category)]);
}

std::optional<EPluralCategory> PluralCategoryNamed(QStringView name)
{
    // The comparison is case-sensitive: "One" gives nothing.
    for (EPluralCategory category : kPluralCategories)
        if (name == PluralCategoryName(category))
            return category;
    return std::nullopt;
}
