#include "XliffLimits.h"

#include "XmlWriter.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

constexpr int kLargest = 1000000;

// A positive whole number within reach of any screen, else 0.
int Number(pugi::xml_attribute attribute)
{
    const char* text = attribute.value();
    if (!*text)
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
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
    out.Attribute(QLatin1String("maxwidth"), QString::number(limit.HasCount() ? limit.characters : limit.width));
    out.Attribute(QLatin1String("size-unit"), limit.HasCount() ? QStringLiteral("char") : QStringLiteral("pixel"));
    if (!limit.HasBox())
        return true;
    out.Attribute(QLatin1String("xmlns:l10n"), QStringLiteral("urn:l10n-editor:length-limit"));
    if (!out.Attribute(QLatin1String("l10n:font"), limit.font))
        return false;
    out.Attribute(QLatin1String("l10n:font-size"), QString::number(limit.size));
    out.Attribute(QLatin1String("l10n:width"), QString::number(limit.width));
    out.Attribute(QLatin1String("l10n:lines"), QString::number(limit.lines));
    return true;
}

std::optional<SLengthLimit> XliffLimit12(pugi::xml_node unit)
{
    SLengthLimit limit;
    const int maxWidth = Number(unit.attribute("maxwidth"));
    // XLIFF 1.2 counts in pixels unless size-unit says otherwise.
    const char* unitName = unit.attribute("size-unit").value();
    if (std::strcmp(unitName, "char") == 0)
        limit.characters = maxWidth;
    limit.font = QString::fromUtf8(unit.attribute("l10n:font").value());
    limit.size = Number(unit.attribute("l10n:font-size"));
    limit.width = Number(unit.attribute("l10n:width"));
    limit.lines = Number(unit.attribute("l10n:lines"));
    if (!limit.width && (!*unitName || std::strcmp(unitName, "pixel") == 0))
        limit.width = maxWidth;
    // A width alone names no font to measure it in.
    if (limit.font.isEmpty() || !limit.size || !limit.width || !limit.lines)
        limit.font.clear(), limit.size = limit.width = limit.lines = 0;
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
        if (*profile && std::strcmp(profile, "xliff:codepoints") != 0)
            return std::nullopt;
    }
    SLengthLimit limit;
    limit.characters = Number(LocalAttribute(unit, "sizeRestriction"));
    if (limit.IsEmpty())
        return std::nullopt;
    return limit;
}
