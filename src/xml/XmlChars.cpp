/*
 * Classifies, skips and decodes raw bytes of XML text without copying them. The skipping functions
 * step over sixteen bytes at a time with SSE2 and finish the tail, or everything on other
 * machines, one byte at a time. The functions keep no state and return offsets, lengths or
 * verdicts. Since a buffer may end inside a sequence or a reference, Utf8Length reports a cut with
 * -1, while for references CouldBeCutReference answers that question separately from
 * ParseReference.
 */
#include "XmlChars.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace XmlChars {

namespace {

// "&quot;" and "&apos;": no other entity reference is longer.
constexpr int kLongestEntity = 6;

bool IsReferenceDigit(char c, bool hex)
{
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

bool Continuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// Fails on no digits, on a character outside the base and on a value above 0x10FFFF; `value` is
// set only on success.
bool ParseNumber(const char* p, int size, int base, uint* value)
{
    if (size <= 0)
        return false;
    uint result = 0;
    for (int i = 0; i < size; ++i) {
        const char c = p[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        result = result * uint(base) + uint(digit);
        // Checked after each digit, so the product above cannot overflow: it is at most 0x10FFFF *
        // 16 + 15, which fits in 32 bits. Leading zeros keep the result at 0 and may go on for any
        // length.
        if (result > 0x10FFFF)
            return false;
    }
    *value = result;
    return true;
}

} // namespace

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameStartByte(uchar c)
{
    // Bytes of multi-byte sequences are all let through: which character they form is not examined
    // here.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameByte(uchar c)
{
    return IsNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsXmlCodePoint(uint c)
{
    // Leaves out the control characters other than tab, line feed and carriage return, the
    // surrogates, U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int Utf8Length(const uchar* p, int available)
{
    const uint c = p[0];
    // Starts at C2, because C0 and C1 could only begin overlong forms. They fall through to the
    // final 0, as do stray continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) {
        if (available < 2)
            return -1;
        return Continuation(p[1]) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        // With two bytes at hand a wrong second one is already final; otherwise more input may
        // still complete the sequence.
        if (available < 3)
            return available == 2 && !Continuation(p[1]) ? 0 : -1;
        if (!Continuation(p[1]) || !Continuation(p[2]))
            return 0;
        // E0 followed by less than A0 is overlong, and ED followed by A0 or more is a surrogate:
        // ED A0 80 would be U+D800.
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return 0;
        if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (available < 4)
            return -1;
        if (!Continuation(p[1]) || !Continuation(p[2]) || !Continuation(p[3]))
            return 0;
        // F0 followed by less than 90 would encode a value below U+10000, and F4 followed by 90 or
        // more one beyond U+10FFFF.
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

int SkipPlainAscii(const uchar* p, int i, int size)
{
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(0x20);
    while (i + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Signed comparison: bytes of 0x80 and above are negative, so one test
        // finds control characters and the lead bytes of sequences.
        const int mask = _mm_movemask_epi8(_mm_cmplt_epi8(bytes, space));
        // Bit n of the mask stands for byte n, so the lowest set bit is the first hit: mask 0b1000
        // gives i + 3.
        if (mask)
            return i + __builtin_ctz(unsigned(mask));
        i += 16;
    }
#endif
    while (i < size && p[i] >= 0x20 && p[i] < 0x80)
        ++i;
    return i;
}

int SkipPlainValue(const char* p, int i, int size)
{
#ifdef __SSE2__
    const __m128i below = _mm_set1_epi8(0x1F);
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i amp = _mm_set1_epi8('&');
    while (i + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Unsigned "at most 0x1F", so that bytes of UTF-8 sequences do not count.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, below), bytes);
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, amp));
        const int mask = _mm_movemask_epi8(_mm_or_si128(special, control));
        if (mask)
            return i + __builtin_ctz(unsigned(mask));
        i += 16;
    }
#endif
    // Must stop at the same bytes as the block loop; tab and the line ends are among them.
    while (i < size && p[i] != '<' && p[i] != '&' && uchar(p[i]) >= 0x20)
        ++i;
    return i;
}

int FindNonCharacter(const char* p, int i, int size)
{
    while (i < size) {
        const void* lead = std::memchr(p + i, 0xEF, size_t(size - i));
        if (!lead)
            return size;
        i = int(static_cast<const char*>(lead) - p);
        // EF also leads ordinary characters, so the next two bytes decide; the mask accepts both
        // BE and BF. A lead too near the end to have both is not reported.
        if (i + 2 < size && uchar(p[i + 1]) == 0xBF && (uchar(p[i + 2]) & 0xFE) == 0xBE)
            return i;
        ++i;
    }
    return size;
}

qint64 CountNewlines(const char* begin, const char* end)
{
    qint64 count = 0;
#ifdef __SSE2__
    const __m128i newline = _mm_set1_epi8('\n');
    for (; begin + 16 <= end; begin += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
        count += __builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))));
    }
#endif
    for (; begin < end; ++begin)
        count += *begin == '\n';
    return count;
}

// Takes p[0] to be '&' without checking. "&#x41;" has its digits at 3 and 4 and its ';' at 5,
// giving length 6 and character 0x41.
int ParseReference(const char* p, int available, uint* character)
{
    if (available >= 3 && p[1] == '#') {
        // A character reference may carry any number of leading zeros.
        const bool hex = p[2] == 'x';
        const int digits = hex ? 3 : 2;
        int end = digits;
        while (end < available && IsReferenceDigit(p[end], hex))
            ++end;
        uint value = 0;
        // Running out of input before the ';' gives 0, just like a bad reference.
        if (end == available || p[end] != ';'
            || !ParseNumber(p + digits, end - digits, hex ? 16 : 10, &value) || !IsXmlCodePoint(value))
            return 0;
        *character = value;
        return end + 1;
    }
    // Looks no further than the longest name needs, so a lone '&' in long text costs little.
    const int limit = available < kLongestEntity ? available : kLongestEntity;
    const char* semicolon = static_cast<const char*>(std::memchr(p, ';', size_t(limit)));
    if (!semicolon)
        return 0;
    const int length = int(semicolon - p) + 1;
    const char* name = p + 1;
    const int size = length - 2;
    static const struct { const char* name; int size; char character; } predefined[] = {
        {"lt", 2, '<'}, {"gt", 2, '>'}, {"amp", 3, '&'}, {"quot", 4, '"'}, {"apos", 4, '\''}};
    for (const auto& entity : predefined) {
        if (entity.size == size && std::memcmp(entity.name, name, size_t(size)) == 0) {
            *character = uint(uchar(entity.character));
            return length;
        }
    }
    return 0;
}

// Meant for a reference without its ';' yet. A named one is judged by length alone; a numeric one
// may be of any length, as long as only digits follow.
bool CouldBeCutReference(const char* p, int size)
{
    if (size < 2 || p[1] != '#')
        return size < kLongestEntity;
    const bool hex = size >= 3 && p[2] == 'x';
    for (int i = hex ? 3 : 2; i < size; ++i)
        if (!IsReferenceDigit(p[i], hex))
            return false;
    return true;
}

// Does not check `c`, which has to be a valid code point. U+20AC takes the third branch and
// becomes E2 82 AC.
void AppendUtf8(std::string& out, uint c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace XmlChars
