/*
 * Turns the raw type, value and style of a worksheet cell into its text, or into a reason why it
 * has none. The style sheet is read first: CellKindsOfStyles gives a table by style index, and the
 * reader looks up each cell's kind there before calling CellValue. Inline and shared strings go
 * through AppendDecoded piece by piece while they are read, so CellValue decodes only the "str"
 * type itself. Nothing is kept between calls.
 */
#include "XlsxCells.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The UTF-16 unit of an escape "_xHHHH_" at `p`; -1 when there is none.
int Escaped(const char* p, const char* end)
{
    // The length test comes first, so the reads up to p[6] stay inside the text.
    if (end - p < 7 || p[0] != '_' || p[1] != 'x' || !IsHex(p[2]) || !IsHex(p[3]) || !IsHex(p[4])
        || !IsHex(p[5]) || p[6] != '_')
        return -1;
    // Four hex digits give at most 0xFFFF, so a unit never collides with -1; "_x000D_" gives 13.
    return int(std::strtoul(std::string(p + 2, 4).c_str(), nullptr, 16));
}

// A number as a spreadsheet shows it in a general cell: "7", not "7.0" or "7E+0".
std::string NumberText(const std::string& value)
{
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // The whole value must parse as a finite number; otherwise it is returned unchanged.
    if (end == value.c_str() || *end != '\0' || !std::isfinite(number))
        return value;
    // Fifteen significant digits hide binary rounding: "0.30000000000000004" becomes "0.3", and
    // "1e20" becomes "1E+20".
    return QString::number(number, 'g', 15).toUpper().toStdString();
}

// The built-in number formats that show a date or a time: 14-22 everywhere,
// 27-36 and 50-58 in East Asian versions, 45-47 the times.
bool IsBuiltInDate(long id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(pugi::xml_node node, const char* localName)
{
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), localName) == 0;
}

} // namespace

bool IsDateFormat(const std::string& code)
{
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const size_t close = code.find('"', i + 1);
            // Stops on the closing quote, which the loop then steps over; an unclosed quote ends
            // the scan. The "d" in "\"day\" 0" therefore does not make a date.
            i = close == std::string::npos ? code.size() : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // the next character is shown as it is, or is padding
        } else if (c == '[') {
            const size_t close = code.find(']', i + 1);
            const std::string inside = code.substr(i + 1, close == std::string::npos ? 0 : close - i - 1);
            // [h], [mm], [ss]: elapsed time; anything else is a colour, a
            // condition or a locale.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string::npos)
                return true;
            i = close == std::string::npos ? code.size() : close;
        } else if (std::strchr("dDmMyYhHsS", c) && c != '\0') {
            // strchr also matches the terminating zero, hence the separate test for a zero byte.
            return true;
        }
    }
    return false;
}

std::vector<ECellKind> CellKindsOfStyles(pugi::xml_node styleSheet)
{
    std::vector<long> dateFormats;
    std::vector<long> numberFormats;
    std::vector<ECellKind> kinds;
    // The workbook's own formats are collected in a pass of their own, so the order of numFmts and
    // cellXfs does not matter.
    for (pugi::xml_node list = styleSheet.first_child(); list; list = list.next_sibling()) {
        if (Is(list, "numFmts"))
            for (pugi::xml_node format = list.first_child(); format; format = format.next_sibling())
                if (Is(format, "numFmt"))
                    (IsDateFormat(format.attribute("formatCode").value()) ? dateFormats : numberFormats)
                        .push_back(format.attribute("numFmtId").as_int(-1));
    }
    // The workbook's own formats win over the built-in ranges: id 14 redefined as "0.00" is a
    // number. An id listed as both kinds counts as a number.
    auto isDate = [&](long id) {
        for (const long own : numberFormats)
            if (own == id)
                return false;
        for (const long own : dateFormats)
            if (own == id)
                return true;
        return IsBuiltInDate(id);
    };
    for (pugi::xml_node list = styleSheet.first_child(); list; list = list.next_sibling())
        if (Is(list, "cellXfs"))
            for (pugi::xml_node xf = list.first_child(); xf; xf = xf.next_sibling())
                if (Is(xf, "xf"))
                    kinds.push_back(isDate(xf.attribute("numFmtId").as_int(0)) ? ECellKind::Date : ECellKind::Number);
    return kinds;
}

void AppendDecoded(std::string& out, const std::string& text)
{
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        const char* underscore = static_cast<const char*>(std::memchr(p, '_', size_t(end - p)));
        if (!underscore) {
            out.append(p, size_t(end - p));
            return;
        }
        out.append(p, size_t(underscore - p));
        p = underscore;
        const int unit = Escaped(p, end);
        if (unit < 0) {
            // Only the underscore is copied and the search resumes right after it, so "_x_x0041_"
            // still gives "_xA".
            out += *p++;
            continue;
        }
        QString character{QChar(ushort(unit))};
        // Decoded output is not scanned again: "_x005F_x000D_" becomes the literal "_x000D_".
        p += 7;
        // A high half needs its partner directly behind it: "_xD83D__xDE00_" becomes one character
        // of four UTF-8 bytes. In "_xD83D__x0041_" the first escape stays as written and the
        // second still decodes to "A".
        const int low = QChar::isHighSurrogate(uint(unit)) ? Escaped(p, end) : -1;
        if (low >= 0 && QChar::isLowSurrogate(uint(low))) {
            character += QChar(ushort(low));
            p += 7;
        } else if (QChar::isSurrogate(uint(unit))) {
            // Half a character stands for none: the escape stays as written.
            out.append(p - 7, 7);
            continue;
        }
        const QByteArray utf8 = character.toUtf8();
        out.append(utf8.constData(), size_t(utf8.size()));
    }
}

QString CellValue(const std::string& type, const std::string& value, std::string& item, ECellKind kind,
                  std::string* text)
{
    text->clear();
    if (type == "inlineStr") {
        // The text was cleared above, so the swap hands over the decoded string without a copy and
        // leaves `item` empty.
        text->swap(item);
        return QString();
    }
    // No text and no reason: the reader drops such a cell.
    if (value.empty())
        return QString();
    const QString shown = QString::fromStdString(value);
    if (type == "str") {
        AppendDecoded(*text, value);
        return QString();
    }
    if (type == "b")
        return QStringLiteral("логическое значение %1, а не текст")
            .arg(value == "0" ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
    if (type == "e")
        return QStringLiteral("значение ошибки %1, а не текст").arg(shown);
    if (type == "d")
        return QStringLiteral("дата %1, а не текст").arg(shown);
    // What remains after this is a number, by type "n" or by no type; only there does the style's
    // kind matter.
    if (!type.empty() && type != "n")
        return QStringLiteral("значение типа «%1», а не текст").arg(QString::fromStdString(type));
    if (kind == ECellKind::Date)
        return QStringLiteral("дата или время (число %1 в формате даты), а не текст").arg(shown);
    *text = NumberText(value);
    return QString();
}
