/*
 * Carries a string's length limit to and from the attributes of an XLIFF unit. Writing puts one
 * number in maxwidth, with its unit, and adds l10n: attributes when the limit also has a font box.
 * The 1.2 reader reverses this and the 2.0 reader takes a character count from sizeRestriction.
 * Both readers turn text into numbers through one strict parser whose 0 means absent or unusable,
 * and return nullopt when no usable limit is left.
 */
#include "XliffLimits.h"

#include "XmlWriter.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

// Fits an int, so the cast in Number loses nothing; strtol's result for an overflowing text lies
// above it and becomes 0.
constexpr int kLargest = 1000000;

// A positive whole number within reach of any screen, else 0.
int Number(pugi::xml_attribute attribute)
{
    // pugixml gives "" for a missing attribute, so callers need not test for one first.
    const char* text = attribute.value();
    if (!*text)
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be the number: "40" gives 40, while "40px", "0" and "-5" give 0.
    return *end == '\0' && value > 0 && value <= kLargest ? int(value) : 0;
}

// The attribute whose name ends in ":local" or is `local`, whatever prefix
// the writer bound the module's namespace to.
pugi::xml_attribute LocalAttribute(pugi::xml_node node, const char* local)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        const char* name = attribute.name();
        const char* colon = std::strrchr(name, ':');
        if (std::strcmp(colon ? colon + 1 : name, local) == 0)
            return attribute;
    }
    return pugi::xml_attribute();
}

} // namespace

bool WriteXliffLimit(CXmlWriter& out, const SLengthLimit& limit)
{
    // A character count takes maxwidth when there is one; a pixel width then survives only in
    // l10n:width below.
    out.Attribute(QLatin1String("maxwidth"), QString::number(limit.HasCount() ? limit.characters : limit.width));
    out.Attribute(QLatin1String("size-unit"), limit.HasCount() ? QStringLiteral("char") : QStringLiteral("pixel"));
    if (!limit.HasBox())
        return true;
    out.Attribute(QLatin1String("xmlns:l10n"), QStringLiteral("urn:l10n-editor:length-limit"));
    // The font name is the only free text here, the rest being digits or fixed words, so only this
    // write is checked.
    if (!out.Attribute(QLatin1String("l10n:font"), limit.font))
        return false;
    out.Attribute(QLatin1String("l10n:font-size"), QString::number(limit.size));
    out.Attribute(QLatin1String("l10n:width"), QString::number(limit.width));
    out.Attribute(QLatin1String("l10n:lines"), QString::number(limit.lines));
    return true;
}

std::optional<SLengthLimit> XliffLimit12(pugi::xml_node unit)
{
    // One pass over the unit's attributes, the first of each name as pugixml's
    // attribute() gives it: most units carry no limit, and a lookup per name
    // cost a fifth of reading a file.
    pugi::xml_attribute maxWidth, unitName, font, fontSize, width, lines;
    const auto keep = [](pugi::xml_attribute& slot, pugi::xml_attribute attribute) {
        if (!slot)
            slot = attribute;
    };
    for (pugi::xml_attribute attribute : unit.attributes()) {
        const char* name = attribute.name();
        // A cheap first-letter test that skips most attributes before any strcmp; a new name with
        // another initial must be added here too.
        if (*name != 'm' && *name != 's' && *name != 'l')
            continue;
        if (std::strcmp(name, "maxwidth") == 0)
            keep(maxWidth, attribute);
        else if (std::strcmp(name, "size-unit") == 0)
            keep(unitName, attribute);
        else if (std::strncmp(name, "l10n:", 5) != 0)
            continue;
        else if (std::strcmp(name + 5, "font") == 0)
            keep(font, attribute);
        else if (std::strcmp(name + 5, "font-size") == 0)
            keep(fontSize, attribute);
        else if (std::strcmp(name + 5, "width") == 0)
            keep(width, attribute);
        else if (std::strcmp(name + 5, "lines") == 0)
            keep(lines, attribute);
    }
    // size-unit is left out of the test because a unit without a number limits nothing.
    if (!maxWidth && !font && !fontSize && !width && !lines)
        return std::nullopt;
    SLengthLimit limit;
    const int maxWidthValue = Number(maxWidth);
    // XLIFF 1.2 counts in pixels unless size-unit says otherwise.
    const char* unitValue = unitName.value();
    if (std::strcmp(unitValue, "char") == 0)
        limit.characters = maxWidthValue;
    limit.font = QString::fromUtf8(font.value());
    limit.size = Number(fontSize);
    limit.width = Number(width);
    limit.lines = Number(lines);
    // l10n:width wins over maxwidth. With maxwidth="300" and no size-unit, width becomes 300, but
    // is cleared below unless font, size and lines are present too.
    if (!limit.width && (!*unitValue || std::strcmp(unitValue, "pixel") == 0))
        limit.width = maxWidthValue;
    // A width alone names no font to measure it in.
    if (limit.font.isEmpty() || !limit.size || !limit.width || !limit.lines)
        limit.font.clear(), limit.size = limit.width = limit.lines = 0;
    // A character count outlives an incomplete box, since only the box fields were cleared.
    if (limit.IsEmpty())
        return std::nullopt;
    return limit;
}

std::optional<SLengthLimit> XliffLimit20(pugi::xml_node file, pugi::xml_node unit)
{
    for (pugi::xml_node child : file.children()) {
        const char* name = child.name();
        const char* colon = std::strrchr(name, ':');
        if (std::strcmp(colon ? colon + 1 : name, "profiles") != 0)
            continue;
        const char* profile = child.attribute("generalProfile").value();
        // A missing or empty generalProfile counts as code points; under another profile the
        // number would measure something else.
        if (*profile && std::strcmp(profile, "xliff:codepoints") != 0)
            return std::nullopt;
    }
    SLengthLimit limit;
    // Only a single number passes: "40" gives 40, but a range such as "10,40" stops strtol at the
    // comma and gives no limit.
    limit.characters = Number(LocalAttribute(unit, "sizeRestriction"));
    if (limit.IsEmpty())
        return std::nullopt;
    return limit;
}
