#include "NulCharacter.h"

#include "ImportXml.h"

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
