#pragma once

#include "LengthLimit.h"

#include <optional>

namespace pugi {
class xml_node;
}
class CXmlWriter;

// A string's length limit in XLIFF. 1.2 has maxwidth with size-unit: the
// characters as size-unit="char", else a box's width as "pixel". The box's
// font, size and lines have no XLIFF attribute: they go beside it in our own
// namespace (l10n:font, l10n:font-size, l10n:width, l10n:lines), so that a
// project made from the file gets the whole box back. 2.0's Size and Length
// Restriction module gives slr:sizeRestriction, in code points under its
// default profile.

// Attributes of the trans-unit being written; false when the font's name
// holds a character XML cannot carry.
bool WriteXliffLimit(CXmlWriter& out, const SLengthLimit& limit);
// The limit of a 1.2 trans-unit, if it gives one this program can measure.
std::optional<SLengthLimit> XliffLimit12(pugi::xml_node unit);
// The limit of a 2.0 unit, when `file` counts sizes in code points.
std::optional<SLengthLimit> XliffLimit20(pugi::xml_node file, pugi::xml_node unit);
