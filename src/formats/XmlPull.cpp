/*
 * A pull reader for UTF-8 XML that keeps only a window of the input in memory. Next() looks at the
 * byte at `pos`, hands markup to ReadMarkup() and gives text itself, and More() refills the window
 * from the source. Tokens are kept as offsets into the buffer, so the attributes and text of a
 * token have to be fetched before the next call of Next(). The names of open elements are kept to
 * match end tags. A failure is final: its reason and place are stored and each later call returns
 * Failed.
 */
#include "XmlPull.h"

#include "ImportXml.h"

#include <algorithm>
#include <cstring>

namespace {

// The least that is asked of the source at a time, 256 KiB.
constexpr size_t kChunk = 1 << 18;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// "=" is included because attribute names are scanned with the same test as element names.
bool EndsName(char c)
{
    return IsSpace(c) || c == '>' || c == '/' || c == '=';
}

// Drops the prefix, so "w:t" and "t" are the same name to callers; namespaces are not resolved.
std::string_view Local(std::string_view name)
{
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so the two bytes of "é" count
// as one character.
qint64 Characters(const char* data, size_t size)
{
    qint64 count = 0;
    for (size_t i = 0; i < size; ++i)
        count += (uchar(data[i]) & 0xC0) != 0x80;
    return count;
}

// The character must be a valid one up to 0x10FFFF, which Referenced() ensures. 0xE9 takes the
// second branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
void AppendUtf8(std::string& out, uint c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The character of a reference's name ("lt", "#233", "#xE9"); 0 when none.
uint Referenced(std::string_view name)
{
    static const struct { const char* name; char c; } named[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& entity : named)
        if (name == entity.name)
            return uint(uchar(entity.c));
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x';
    // "#xE9" is read as 14, then 14 * 16 + 9 = 233. The limit is tested before each
    // multiplication, so a long row of digits ends in 0 and cannot overflow.
    uint c = 0;
    for (size_t i = hex ? 2 : 1; i < name.size(); ++i) {
        const char d = name[i];
        const int digit = d >= '0' && d <= '9' ? d - '0'
            : hex && d >= 'a' && d <= 'f'      ? d - 'a' + 10
            : hex && d >= 'A' && d <= 'F'      ? d - 'A' + 10
                                               : -1;
        if (digit < 0 || c > 0x10FFFF)
            return 0;
        c = c * (hex ? 16 : 10) + uint(digit);
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // "#" and "#x" without digits give 0, and so does "#0", which means a reference to the null
    // character is rejected like an unknown one.
    return name.size() > (hex ? 2u : 1u) && c <= 0x10FFFF && !surrogate ? c : 0;
}

// Appends `text` with its references (checked before) decoded.
void Decode(std::string& out, const char* text, size_t size)
{
    const char* end = text + size;
    for (const char* p = text; p < end;) {
        const char* amp = static_cast<const char*>(std::memchr(p, '&', size_t(end - p)));
        if (!amp) {
            out.append(p, size_t(end - p));
            return;
        }
        out.append(p, size_t(amp - p));
        // The semicolon is used without a test because CheckReferences() has already passed this
        // same range.
        const char* semicolon = static_cast<const char*>(std::memchr(amp, ';', size_t(end - amp)));
        AppendUtf8(out, Referenced(std::string_view(amp + 1, size_t(semicolon - amp - 1))));
        p = semicolon + 1;
    }
}

} // namespace

CXmlPull::CXmlPull(Source source)
    : source(std::move(source))
{
}

// Drops what was read (counting its lines, for the places of failures) and
// reads at least as much again as is kept, so that a tag or text longer than
// a chunk is scanned a bounded number of times.
bool CXmlPull::More()
{
    // Once the source has ended or failed it is not called again.
    if (atEnd)
        return false;
    const char* data = buffer.data();
    size_t afterBreak = 0;
    bool broken = false;
    // Only the bytes before `pos` are counted, as they are about to be dropped. For "ab\ncd" that
    // is one more line, and two characters after its break.
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(data + pos - p)))); ++p) {
        ++droppedLines;
        afterBreak = size_t(p - data) + 1;
        broken = true;
    }
    const qint64 tail = Characters(data + afterBreak, pos - afterBreak);
    // Without a line break the dropped bytes continue the same line, so their characters are added
    // to those dropped before.
    droppedColumn = broken ? tail : droppedColumn + tail;
    // Everything after `pos` moves to the front of the buffer. Pointers and offsets taken before
    // this call are void, and callers must work them out again from `pos`.
    buffer.erase(0, pos);
    pos = 0;
    const size_t kept = buffer.size();
    const size_t want = std::max(kChunk, kept);
    buffer.resize(kept + want);
    const long long got = source(&buffer[kept], qint64(want));
    // The source may give less than was asked, so the buffer is cut back to what arrived; zero
    // means the end and a negative number a failure.
    buffer.resize(kept + size_t(std::max(got, 0LL)));
    if (got <= 0) {
        atEnd = true;
        sourceFailed = got < 0;
        return false;
    }
    return true;
}

// `offset` refers to the buffer as it is now, so the place is worked out at once, before another
// read can move the data.
CXmlPull::EToken CXmlPull::Fail(const QString& why, size_t offset)
{
    failed = true;
    reason = why;
    Locate(offset);
    return EToken::Failed;
}

void CXmlPull::Locate(size_t offset)
{
    offset = std::min(offset, buffer.size());
    line = droppedLines + 1;
    size_t afterBreak = 0;
    bool broken = false;
    for (size_t i = 0; i < offset; ++i)
        if (buffer[i] == '\n') {
            ++line;
            afterBreak = i + 1;
            broken = true;
        }
    // On the first line of the window the characters already dropped from that line count too.
    // Lines and columns both start at 1.
    column = (broken ? 0 : droppedColumn) + Characters(buffer.data() + afterBreak, offset - afterBreak) + 1;
}

CXmlPull::EToken CXmlPull::Next()
{
    if (failed)
        return EToken::Failed;
    // A self-closing tag gives Start and then End without reading anything, so callers see "<a/>"
    // just like "<a></a>". The name set by the Start stays in place.
    if (pendingEnd) {
        pendingEnd = false;
        openNames.resize(openStarts.back());
        openStarts.pop_back();
        return EToken::End;
    }
    if (!started) {
        started = true;
        // The source may return a single byte at a time, and three are needed to recognise a byte
        // order mark. A shorter input just matches none of them.
        while (buffer.size() < 3 && More()) {
        }
        if (buffer.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos = 3;
        else if (buffer.compare(0, 2, "\xFF\xFE") == 0 || buffer.compare(0, 2, "\xFE\xFF") == 0)
            return Fail(QStringLiteral("часть записана в UTF-16, а читаются только части в UTF-8"), 0);
    }
    for (;;) {
        // The input may end only here, between tokens: with an element still open or no element
        // seen it is a failure, otherwise Finished, also on repeated calls.
        if (pos == buffer.size() && !More()) {
            if (sourceFailed)
                return failed = true, EToken::Failed;
            if (!openStarts.empty())
                return Fail(QStringLiteral("это не XML: часть обрывается, не закрыв элемент «%1»")
                                .arg(QString::fromUtf8(openNames.c_str() + openStarts.back())),
                            buffer.size());
            if (!rootSeen)
                return Fail(QStringLiteral("это не XML: в части нет ни одного элемента"), buffer.size());
            return EToken::Finished;
        }
        if (buffer[pos] == '<') {
            bool produced = false;
            const EToken token = ReadMarkup(&produced);
            if (produced || token == EToken::Failed)
                return token;
            continue;
        }
        const char* from = buffer.data() + pos;
        const char* lt = static_cast<const char*>(std::memchr(from, '<', buffer.size() - pos));
        // The text has no end in the window yet. After a successful read the search starts again
        // from `pos`, because the buffer has moved and `from` no longer points into it.
        if (!lt && More())
            continue;
        // When the input ends inside a text, what there is still becomes a token, and the next
        // call reports the element left open.
        const size_t end = lt ? size_t(lt - buffer.data()) : buffer.size();
        // Outside the root element only white space may stand, and it gives no token.
        if (openStarts.empty()) {
            for (size_t i = pos; i < end; ++i)
                if (!IsSpace(buffer[i]))
                    return Fail(QStringLiteral("это не XML: текст вне корневого элемента"), i);
            pos = end;
            continue;
        }
        // References are checked before the token is given out, so AppendText() can decode without
        // failing.
        if (!CheckReferences(pos, end))
            return EToken::Failed;
        textFrom = pos;
        textSize = end - pos;
        textRaw = false;
        pos = end;
        // One element's text may come in several tokens: "a<!--x-->b" gives two, and a CDATA
        // section is one of its own.
        return EToken::Text;
    }
}

// Markup at `pos`: a tag, or a comment, processing instruction or CDATA
// section; `produced` false when it gave no token.
CXmlPull::EToken CXmlPull::ReadMarkup(bool* produced)
{
    *produced = true;
    // Nine bytes are the length of "<![CDATA[" and of "<!DOCTYPE", the longest openings to tell
    // apart. Near the end of the input fewer are enough, as the comparisons then just do not
    // match.
    while (buffer.size() - pos < 9 && More()) {
    }
    const std::string_view ahead(buffer.data() + pos, std::min<size_t>(9, buffer.size() - pos));
    if (ahead.substr(0, 2) == "</")
        return ReadEndTag();
    size_t found = 0;
    if (ahead.substr(0, 2) == "<?" || ahead.substr(0, 4) == "<!--") {
        *produced = false;
        // Taken before Find(), which may move the buffer that `ahead` looks into.
        const bool instruction = ahead[1] == '?';
        // The search begins after the opening, so the dashes of "<!--" cannot serve as part of the
        // closing "-->".
        if (!Find(instruction ? "?>" : "-->", instruction ? 2 : 4, &found))
            return EToken::Failed;
        pos = found + (instruction ? 2 : 3);
        return EToken::Text;
    }
    if (ahead == "<![CDATA[") {
        if (openStarts.empty())
            return Fail(QStringLiteral("это не XML: текст вне корневого элемента"), pos);
        if (!Find("]]>", 9, &found))
            return EToken::Failed;
        textFrom = pos + 9;
        textSize = found - textFrom;
        // A CDATA section is taken literally: "&amp;" in it stays five characters, so its
        // references are neither checked nor decoded.
        textRaw = true;
        pos = found + 3;
        return EToken::Text;
    }
    if (ahead == "<!DOCTYPE")
        return Fail(DocumentTypeReason(), pos);
    // Must come after the comment, CDATA and DOCTYPE tests, since all of them begin with "<!" too.
    if (ahead.substr(0, 2) == "<!")
        return Fail(QStringLiteral("это не XML: неизвестная разметка «<!»"), pos);
    for (;;) {
        size_t end = 0;
        bool selfClosing = false;
        // A tag cut off by the end of the window is scanned again from its "<" after more was
        // read. This is simpler than resuming and stays cheap because the window at least doubles
        // when the source fills the request.
        const EScan scan = ScanStartTag(&end, &selfClosing);
        if (scan == EScan::Bad)
            return EToken::Failed;
        if (scan == EScan::More) {
            if (More())
                continue;
            return failed ? EToken::Failed : Fail(QStringLiteral("это не XML: тег не закрыт"), pos);
        }
        if (openStarts.empty() && rootSeen)
            return Fail(QStringLiteral("это не XML: второй корневой элемент"), pos);
        rootSeen = true;
        const std::string_view full(buffer.data() + pos + 1, nameSize);
        // Full names stand one after another, each ended by a null: inside "<a><b>" openNames is
        // "a", null, "b", null and openStarts is 0, 2. Closing an element cuts the string back to
        // its start.
        openStarts.push_back(openNames.size());
        openNames.append(full.data(), full.size());
        openNames += '\0';
        name = Local(full);
        pendingEnd = selfClosing;
        pos = end;
        return EToken::Start;
    }
}

// `terminator` at or after `pos + from`, reading more as needed.
bool CXmlPull::Find(const char* terminator, size_t from, size_t* found)
{
    const size_t length = std::strlen(terminator);
    for (;;) {
        // `from` counts from `pos`, not from the start of the buffer, so it stays right when
        // More() drops what lies before `pos`.
        const std::string_view rest = std::string_view(buffer).substr(std::min(buffer.size(), pos + from));
        const size_t at = rest.find(terminator);
        if (at != std::string_view::npos) {
            *found = pos + from + at;
            return true;
        }
        // Nothing before the last length-1 bytes can start it.
        from = std::max(from, buffer.size() - pos >= length ? buffer.size() - pos - length + 1 : from);
        if (!More()) {
            if (!failed && !sourceFailed)
                Fail(QStringLiteral("это не XML: нет завершающего «%1»").arg(QString::fromLatin1(terminator)), pos);
            // When the source itself failed, no reason or place is set here, but the reader still
            // stays in the failed state.
            failed = true;
            return false;
        }
    }
}

// The start tag at `pos`: its name and attributes, the offset after it.
CXmlPull::EScan CXmlPull::ScanStartTag(size_t* end, bool* selfClosing)
{
    const char* data = buffer.data();
    const size_t size = buffer.size();
    size_t i = pos + 1;
    while (i < size && !EndsName(data[i]))
        ++i;
    if (i == size)
        return EScan::More;
    nameSize = i - pos - 1;
    if (nameSize == 0)
        return Fail(QStringLiteral("это не XML: «<» без имени элемента"), pos), EScan::Bad;
    // Attributes found by an earlier, cut-off scan of the same tag are dropped, or they would
    // appear twice and with old offsets.
    attributes.clear();
    for (;;) {
        const size_t before = i;
        while (i < size && IsSpace(data[i]))
            ++i;
        if (i == size)
            return EScan::More;
        if (data[i] == '>') {
            *end = i + 1;
            *selfClosing = false;
            return EScan::Done;
        }
        if (data[i] == '/') {
            if (i + 1 == size)
                return EScan::More;
            if (data[i + 1] != '>')
                return Fail(QStringLiteral("это не XML: «/» внутри тега"), i), EScan::Bad;
            *end = i + 2;
            *selfClosing = true;
            return EScan::Done;
        }
        // No white space was skipped, so something follows the name or a value directly, as in
        // a="1"b="2".
        if (i == before)
            return Fail(QStringLiteral("это не XML: нет пробела перед атрибутом"), i), EScan::Bad;
        const size_t attributeName = i;
        while (i < size && !EndsName(data[i]))
            ++i;
        const size_t attributeNameSize = i - attributeName;
        while (i < size && IsSpace(data[i]))
            ++i;
        // At least one byte after this one is needed, because a value must follow the "=".
        if (i + 1 >= size)
            return EScan::More;
        if (attributeNameSize == 0 || data[i] != '=')
            return Fail(QStringLiteral("это не XML: атрибут без значения"), attributeName), EScan::Bad;
        ++i;
        while (i < size && IsSpace(data[i]))
            ++i;
        if (i == size)
            return EScan::More;
        const char quote = data[i];
        if (quote != '"' && quote != '\'')
            return Fail(QStringLiteral("это не XML: значение атрибута без кавычек"), i), EScan::Bad;
        // Only the same kind of quote ends the value, so the other kind and ">" may stand inside
        // it.
        const char* close = static_cast<const char*>(std::memchr(data + i + 1, quote, size - i - 1));
        if (!close)
            return EScan::More;
        const size_t value = i + 1;
        const size_t valueEnd = size_t(close - data);
        if (!CheckReferences(value, valueEnd))
            return EScan::Bad;
        // Offsets are kept instead of pointers. They hold until the next read, and none happens
        // between a finished scan and the following Next().
        attributes.push_back(SAttribute{attributeName, attributeNameSize, value, valueEnd - value});
        i = valueEnd + 1;
    }
}

CXmlPull::EToken CXmlPull::ReadEndTag()
{
    size_t found = 0;
    if (!Find(">", 2, &found))
        return EToken::Failed;
    size_t last = found;
    // White space is allowed before the ">", so "</a >" closes "a"; the bound keeps the scan from
    // running back into "</".
    while (last > pos + 2 && IsSpace(buffer[last - 1]))
        --last;
    const std::string_view closing(buffer.data() + pos + 2, last - pos - 2);
    if (openStarts.empty())
        return Fail(QStringLiteral("это не XML: лишний закрывающий тег «</%1>»")
                        .arg(QString::fromUtf8(closing.data(), int(closing.size()))),
                    pos);
    const std::string_view open(openNames.c_str() + openStarts.back());
    // Full names are compared, prefix included, so "</x:a>" does not close "<y:a>" although both
    // have the local name "a".
    if (closing != open)
        return Fail(QStringLiteral("это не XML: закрывающий тег «</%1>» не подходит к открытому «<%2>»")
                        .arg(QString::fromUtf8(closing.data(), int(closing.size())),
                             QString::fromUtf8(open.data(), int(open.size()))),
                    pos);
    // Only now is the open name removed, because the message above still shows it.
    openNames.resize(openStarts.back());
    openStarts.pop_back();
    name = Local(closing);
    pos = found + 1;
    return EToken::End;
}

// Makes sure that each "&" in the range begins a reference Referenced() knows, which Decode()
// depends on. On failure it records the place of that "&" and returns false.
bool CXmlPull::CheckReferences(size_t from, size_t to)
{
    const char* data = buffer.data();
    for (size_t i = from; i < to; ++i) {
        const char* amp = static_cast<const char*>(std::memchr(data + i, '&', to - i));
        if (!amp)
            return true;
        i = size_t(amp - data);
        // Twelve bytes from the "&" are enough for the largest character, as "&#x10FFFF;" takes
        // ten. The limit keeps a stray "&" from being paired with a semicolon far away.
        const char* semicolon = static_cast<const char*>(std::memchr(amp, ';', std::min<size_t>(to - i, 12)));
        const std::string_view reference(amp + 1, semicolon ? size_t(semicolon - amp - 1) : 0);
        if (!semicolon || Referenced(reference) == 0) {
            const std::string_view shown(amp, std::min<size_t>(to - i, semicolon ? reference.size() + 2 : 12));
            Fail(QStringLiteral("это не XML: неизвестная ссылка «%1»")
                     .arg(QString::fromUtf8(shown.data(), int(shown.size()))),
                 i);
            return false;
        }
    }
    return true;
}

// Compares local names and takes the first match in the order of the tag. The value is cleared
// first, so a missing attribute leaves it empty, and only the result tells that from an empty
// value.
bool CXmlPull::Attribute(const char* localName, std::string* value) const
{
    value->clear();
    for (const SAttribute& attribute : attributes)
        if (Local(std::string_view(buffer.data() + attribute.name, attribute.nameSize)) == localName) {
            Decode(*value, buffer.data() + attribute.value, attribute.valueSize);
            return true;
        }
    return false;
}

// Appends rather than replaces, so a caller can gather the pieces of one element's text in the
// same string.
void CXmlPull::AppendText(std::string& out) const
{
    if (textRaw)
        out.append(buffer.data() + textFrom, textSize);
    else
        Decode(out, buffer.data() + textFrom, textSize);
}
