#include "NulCharacter.h"

#include "ImportXml.h"
#include "Utf8Check.h"

#include <cstring>

namespace {

// The length of a reference to U+0000 at `p` ("&#0;", "&#000;", "&#x0;"), or 0.
size_t NulReferenceAt(const char* p, const char* end)
{
    if (end - p < 4 || p[0] != '&' || p[1] != '#')
        return 0;
    const char* q = p + 2;
    if (*q == 'x' || *q == 'X')
        ++q;
    const char* digits = q;
    while (q < end && *q == '0')
        ++q;
    return q > digits && q < end && *q == ';' ? size_t(q + 1 - p) : 0;
}

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= (hex ? '9' : '7'))
        return c - '0';
    const char lower = char(c | 0x20);
    return hex && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Whether the escape after a backslash at `p` is a numeric one of value 0:
// up to three octal digits ("\0", "\000") or "x" and hex digits ("\x00"),
// as gettext reads them.
bool EscapesNul(const char* p, const char* end)
{
    const bool hex = p < end && *p == 'x';
    int digits = 0;
    for (const char* q = p + (hex ? 1 : 0); q < end && (hex || digits < 3); ++q, ++digits) {
        const int digit = DigitValue(*q, hex);
        if (digit < 0)
            break;
        if (digit > 0)
            return false;
    }
    return digits > 0;
}

} // namespace

void MarkNulReferences(char* xml, size_t size)
{
    // Found by their "#", which is rare in a file, rather than by every "&amp;".
    const char* end = xml + size;
    for (char* p = static_cast<char*>(std::memchr(xml, '#', size)); p;
         p = static_cast<char*>(std::memchr(p, '#', size_t(end - p)))) {
        const size_t length = p > xml ? NulReferenceAt(p - 1, end) : 0;
        if (length)
            std::memset(p - 1, 0xFF, length);
        p += length ? length - 1 : 1;
    }
}

size_t FindNul(const char* text, size_t size)
{
    // One pass for both bytes (c + 1 is 0 or 1), in blocks the compiler can
    // test at once: most texts are short, and two memchr calls cost more.
    const auto marks = [](char c) { return uchar(uchar(c) + 1) <= 1; };
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        bool any = false;
        for (size_t j = 0; j < 16; ++j)
            any |= marks(text[i + j]);
        if (any)
            break;
    }
    for (; i < size; ++i)
        if (marks(text[i]))
            return i;
    return size;
}

QString NulLeftOutReason(const char* text, size_t at)
{
    constexpr int kQuoted = 40;
    QString before = TextFromUtf8(text, at);
    if (before.size() > kQuoted)
        before = QStringLiteral("…") + before.right(kQuoted);
    return QStringLiteral("в тексте символ NUL (U+0000) после «%1»: в файле проекта его быть не может, а текст, "
                          "обрезанный на нём, был бы не весь перевод; не импортирован")
        .arg(before);
}

bool FindPoNulEscape(const QByteArray& po, qint64* line, qint64* column)
{
    // In Shift_JIS and its kin the byte of a backslash may be half a
    // character: only a file that is UTF-8 (or ASCII) throughout is read so.
    if (FirstInvalidUtf8(po.constData(), size_t(po.size())) >= 0)
        return false;
    const char* p = po.constData();
    const char* end = p + po.size();
    for (qint64 number = 1; p < end; ++number) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lineEnd)
            lineEnd = end;
        const char* first = p;
        while (first < lineEnd && (*first == ' ' || *first == '\t'))
            ++first;
        bool quoted = false;
        for (const char* c = first; c < lineEnd && *first != '#'; ++c) {
            if (*c == '"') {
                quoted = !quoted;
            } else if (quoted && *c == '\\' && c + 1 < lineEnd) {
                if (EscapesNul(c + 1, lineEnd)) {
                    *line = number;
                    *column = QString::fromUtf8(p, int(c - p)).size() + 1;
                    return true;
                }
                ++c;
            }
        }
        if (lineEnd == end)
            break;
        p = lineEnd + 1;
    }
    return false;
}
