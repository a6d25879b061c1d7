/*
 * Writes a length limit as the attributes of one `limit` element and reads it back. Writing puts
 * out the character count and the box independently, each only when the limit has it. Reading
 * starts from an empty limit, fills it attribute by attribute and only then judges the whole,
 * since a box that is given in part shows only once the last attribute is in.
 */
#include "ProjectLimits.h"

#include "XmlScanner.h"
#include "XmlWriter.h"

namespace {

// Far beyond any screen, and small enough that sums of them never overflow.
constexpr int kLargestValue = 1000000;

void WriteNumber(CXmlWriter& out, const char* name, int value)
{
    out.Attribute(QLatin1String(name), QString::number(value));
}

} // namespace

bool WriteLengthLimit(CXmlWriter& out, const SLengthLimit& limit)
{
    out.StartElement(QLatin1String("limit"));
    if (limit.HasCount())
        WriteNumber(out, "characters", limit.characters);
    if (limit.HasBox()) {
        if (!out.Attribute(QLatin1String("font"), limit.font))
            return false;
        WriteNumber(out, "size", limit.size);
        WriteNumber(out, "width", limit.width);
        WriteNumber(out, "lines", limit.lines);
    }
    out.EndElement();
    return true;
}

bool ReadLengthLimit(const CXmlScanner& reader, SLengthLimit* limit, QString* why)
{
    // The two arrays run in parallel: the index where a name is found picks the field to fill. A
    // new number needs an entry in both and a new bound in the search below.
    static const char* const numbers[] = {"characters", "size", "width", "lines"};
    int* fields[] = {&limit->characters, &limit->size, &limit->width, &limit->lines};
    *limit = SLengthLimit();
    for (int i = 0; i < reader.AttributeCount(); ++i) {
        const std::string_view name = reader.AttributeName(i);
        const QString value = reader.AttributeValue(i);
        if (name == "font") {
            limit->font = value;
            continue;
        }
        int field = 0;
        while (field < 4 && name != numbers[field])
            ++field;
        if (field == 4) {
            *why = QStringLiteral("неизвестный атрибут «%1» элемента «limit»")
                       .arg(QString::fromUtf8(name.data(), int(name.size())));
            return false;
        }
        bool number = false;
        *fields[field] = value.toInt(&number);
        // Zero is refused along with bad numbers, so a field still at 0 after the loop means its
        // attribute was absent; the box check below relies on that.
        if (!number || *fields[field] < 1 || *fields[field] > kLargestValue) {
            *why = QStringLiteral("в элементе «limit» %1=\"%2\": нужно целое число от 1 до %3")
                       .arg(QLatin1String(numbers[field]), value)
                       .arg(kLargestValue);
            return false;
        }
    }
    // With size="16" and width="300" but no lines, `box` is true while `lines` is 0, so the
    // element is refused.
    const bool box = limit->size > 0 || limit->width > 0 || limit->lines > 0;
    if (limit->HasBox() != box || (box && !(limit->size > 0 && limit->width > 0 && limit->lines > 0))) {
        *why = QStringLiteral("в элементе «limit» рамка задана не вся: нужны вместе font, size, width и lines");
        return false;
    }
    if (limit->IsEmpty()) {
        *why = QStringLiteral("элемент «limit» не задаёт ни числа символов, ни рамки");
        return false;
    }
    return true;
}
