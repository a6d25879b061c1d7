/*
 * Converts between a string identifier with a plural category and a single text key, and keeps the
 * forms in a string's extra data. There are two spellings of the key, an internal one and a
 * workbook one, and the workbook decoder ends by building the internal key, so both lead to the
 * same entry. Both decoders refuse Other, whose text belongs to the plain identifier.
 */
#include "PluralKey.h"

#include "SElement.h"
#include "StringExtra.h"

namespace {

const char kFormSeparator = '\x1f';

} // namespace

std::string FormKey(std::string_view key, EPluralCategory category)
{
    std::string made(key);
    made += kFormSeparator;
    made += PluralCategoryName(category).data();
    return made;
}

bool SplitFormKey(std::string_view key, std::string_view* base, EPluralCategory* category)
{
    const size_t separator = key.rfind(kFormSeparator);
    if (separator == std::string_view::npos)
        return false;
    const std::string_view name = key.substr(separator + 1);
    const std::optional<EPluralCategory> named =
        PluralCategoryNamed(QString::fromLatin1(name.data(), int(name.size())));
    // The outputs are written only past this test, so on false the caller's base and category are
    // untouched.
    if (!named || *named == EPluralCategory::Other)
        return false;
    *base = key.substr(0, separator);
    *category = *named;
    return true;
}

QString ShownKey(std::string_view key)
{
    std::string_view base;
    EPluralCategory category;
    if (!SplitFormKey(key, &base, &category))
        return QString::fromUtf8(key.data(), int(key.size()));
    return QStringLiteral("%1 [%2]").arg(QString::fromUtf8(base.data(), int(base.size())),
                                         PluralCategoryName(category));
}

QString FormRowKey(const QString& key, EPluralCategory category)
{
    return QStringLiteral("%1 [%2]").arg(key, PluralCategoryName(category));
}

std::string FormKeyOfRow(std::string_view rowKey)
{
    // The size test also keeps back() from running on an empty key.
    if (rowKey.size() < 4 || rowKey.back() != ']')
        return std::string();
    const size_t open = rowKey.rfind(" [");
    if (open == std::string_view::npos || open == 0)
        return std::string();
    // For "coins [one]" the size is 11 and open is 5, so the name starts at 7 and takes 11 - 5 - 3
    // = 3 characters.
    const std::string_view name = rowKey.substr(open + 2, rowKey.size() - open - 3);
    const std::optional<EPluralCategory> category =
        PluralCategoryNamed(QString::fromLatin1(name.data(), int(name.size())));
    if (!category || *category == EPluralCategory::Other)
        return std::string();
    return FormKey(rowKey.substr(0, open), *category);
}

const QString* HeldForm(const SElement* element, const QString& language, EPluralCategory category)
{
    const STextExtra* extra = TextExtraOf(element, language);
    if (!extra)
        return nullptr;
    const auto found = extra->forms.constFind(category);
    // The pointer leads into the string's own data, so use it before the forms change.
    return found == extra->forms.cend() ? nullptr : &found.value();
}

void PutForm(SElement* element, const QString& language, EPluralCategory category, const QString& text)
{
    PutForm(element->extra, language, category, text);
}

void PutForm(QSharedDataPointer<SStringExtra>& extra, const QString& language, EPluralCategory category,
             const QString& text)
{
    if (!extra)
        extra = new SStringExtra;
    // Non-const access detaches extra data shared with another copy, which keeps its old forms.
    extra->languages[language].forms.insert(category, text);
}
