#pragma once

#include <QString>

#include <pugixml.hpp>

#include <string>
#include <vector>

// What a cell style's number format makes of a number: a number shows as
// one, a date or time shows the day its serial number stands for.
enum class ECellKind : char { Number, Date };

// The kind of each cell style (styles.xml's cellXfs, by index) from the
// number formats, built-in and the workbook's own.
std::vector<ECellKind> CellKindsOfStyles(pugi::xml_node styleSheet);

// Whether a number format code shows a date or a time ("dd.mm.yyyy",
// "[h]:mm", "m/d/yy h:mm AM/PM"), not a number ("0.00", "[Red]#,##0", "@").
bool IsDateFormat(const std::string& code);

// Appends a string of the spreadsheet format with its "_x000D_" escapes
// decoded (Excel writes a carriage return so, LibreOffice control characters,
// and a character beyond U+FFFF as its two UTF-16 halves, "_xD83D__xDE00_").
void AppendDecoded(std::string& out, const std::string& text);

// The text of a cell that is not a shared string, from its type (`t`), its
// value (`v`), its inline string (`is`, decoded) and the kind of its style;
// or, when the cell holds no text (an error value, a date, a boolean), why:
// then `text` stays empty. `item` may be taken.
QString CellValue(const std::string& type, const std::string& value, std::string& item, ECellKind kind,
                  std::string* text);
