// PO charsets through iconv, the conversion gettext's tools use.

#include "PoCharset.h"

#include "Utf8Check.h"
#include "XmlEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace {

iconv_t Converter(void* handle)
{
    return static_cast<iconv_t>(handle);
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so C3 A9 is one character.
// The count is right only for valid UTF-8.
qint64 CharacterCount(std::string_view utf8)
{
    qint64 count = 0;
    for (const char c : utf8)
        count += (uchar(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

CPoCharset::~CPoCharset()
{
    if (converter)
        iconv_close(Converter(converter));
}

bool CPoCharset::Open(const QByteArray& contentType)
{
    // gettext reads the name after "charset=" up to white space.
    const int at = contentType.indexOf("charset=");
    if (at >= 0) {
        QByteArray value = contentType.mid(at + 8);
        int end = 0;
        while (end < value.size() && value[end] != ' ' && value[end] != '\t' && value[end] != '\n')
            ++end;
        value.truncate(end);
        // An empty value or the placeholder leaves the default name and keeps declared false,
        // which later changes the wording of the decoding error.
        if (!value.isEmpty() && value != "CHARSET") {
            name = value;
            declared = true;
        }
    }
    utf8 = IsUtf8Encoding(name);
    if (utf8)
        return true;
    // iconv_open takes the target first, then the source. On failure the name is already set, so
    // the caller can put it in its message.
    const iconv_t opened = iconv_open("UTF-8", name.constData());
    if (opened == iconv_t(-1))
        return false;
    converter = opened;
    return true;
}

bool CPoCharset::ToUtf8(std::string_view text, std::string_view* out, size_t* valid)
{
    if (utf8) {
        const qint64 bad = FirstInvalidUtf8(text.data(), text.size());
        if (bad >= 0 && valid)
            *valid = size_t(bad);
        *out = text;
        return bad < 0;
    }
    const iconv_t converting = Converter(converter);
    // Null input puts the converter back in its initial state, so a shift state left by an earlier
    // or failed text cannot affect this one.
    iconv(converting, nullptr, nullptr, nullptr, nullptr);
    // Only a first guess at the size; the loop doubles it on E2BIG.
    buffer.resize(text.size() * 3 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    size_t used = 0;
    // The text, then the bytes that return a stateful encoding to its initial state.
    for (bool flushing = false;;) {
        // Taken afresh on each turn, because a resize may move the buffer; only the offset in used
        // survives it.
        char* next = &buffer[used];
        size_t outLeft = buffer.size() - used;
        const size_t result = flushing ? iconv(converting, nullptr, nullptr, &next, &outLeft)
                                       : iconv(converting, &in, &inLeft, &next, &outLeft);
        used = size_t(next - buffer.data());
        // iconv has already moved in and inLeft past what it converted, so the next turn carries
        // on from there.
        if (result == size_t(-1) && errno == E2BIG) {
            buffer.resize(buffer.size() * 2);
        } else if (result == size_t(-1)) {
            // iconv leaves in at the start of the invalid or cut-off sequence, so the distance is
            // the length of the good prefix.
            if (valid)
                *valid = size_t(in - text.data());
            return false;
        } else if (!flushing) {
            flushing = true;
        } else {
            break;
        }
    }
    *out = std::string_view(buffer.data(), used);
    return true;
}

bool CPoCharset::FindUndecodable(const QByteArray& file, qint64* line, qint64* column)
{
    const std::string_view all(file.constData(), size_t(file.size()));
    qint64 number = 1;
    // Each line is decoded by itself, split at the raw byte 0x0A. An unfinished last line is taken
    // up to the end of the file.
    for (size_t start = 0; start < all.size(); ++number) {
        const size_t lineBreak = all.find('\n', start);
        const size_t end = lineBreak == std::string_view::npos ? all.size() : lineBreak;
        const std::string_view text = all.substr(start, end - start);
        start = end + 1;
        const size_t first = text.find_first_not_of(" \t");
        std::string_view decoded;
        // Set by the failed decoding below; the prefix is then decoded again to count characters,
        // not bytes. After "ab" the bad bytes are at column 3.
        size_t valid = 0;
        // gettext does not decode comments.
        if (first == std::string_view::npos || text[first] == '#' || ToUtf8(text, &decoded, &valid))
            continue;
        *line = number;
        *column = ToUtf8(text.substr(0, valid), &decoded) ? CharacterCount(decoded) + 1 : 1;
        return true;
    }
    return false;
}
