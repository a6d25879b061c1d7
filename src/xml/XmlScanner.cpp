/*
 * Turns a UTF-8 XML document, read chunk by chunk from a device, into start and end tokens,
 * refusing what is not well formed. Next() drives it: it skips text up to a '<', hands over to
 * ReadMarkup(), and loops until an element opens or closes. A start tag is loaded whole before it
 * is parsed, so its names are kept as offsets into one buffer. Refill() moves that buffer, which
 * ends the life of those offsets and of pointers into it. The first error sticks: nothing more is
 * read after it.
 */
#include "XmlScanner.h"

#include "Progress.h"
#include "XmlChars.h"
#include "XmlWriter.h"

#include <QIODevice>
#include <QTextCodec>

#include <cstring>
#include <limits>

using namespace XmlChars;

namespace {

// Text is checked up to this far from the end of what was read, so that a
// reference or a UTF-8 sequence is never cut.
constexpr int kMargin = 32;
constexpr qint64 kMaxBuffer = std::numeric_limits<int>::max() - 4096;

// Where text may be cut before the rest of it is read: never inside a UTF-8
// sequence, and never after a ']', so that "]]>" is seen whole.
int SafeCut(const char* text, int at)
{
    // With `at` behind the brackets of "ab]]" it steps back from 4 to 2, so both wait for what
    // follows. A negative `at`, from less text than the margin, becomes 0: nothing is consumed
    // yet.
    while (at > 0 && ((uchar(text[at]) & 0xC0) == 0x80 || text[at - 1] == ']'))
        --at;
    return qMax(at, 0);
}

} // namespace

// A chunk of at least 1 byte keeps a refill from asking for nothing, which would look like the end
// of the document. 106 is the registered MIB number of UTF-8.
CXmlScanner::CXmlScanner(QIODevice* device, int chunk)
    : device(device)
    , chunk(qMax(1, chunk))
    , utf8(QTextCodec::codecForMib(106))
{
}

// Keeps only the first reason, so a precise one from an inner method survives the broader one its
// caller adds, as when ReadName() fails inside ParseAttributes(). `offset` is absolute in the
// buffer and stays right because Refill() does nothing once an error is set.
bool CXmlScanner::Fail(const QString& reason, int offset)
{
    if (error.isEmpty()) {
        error = reason;
        errorOffset = offset;
    }
    return false;
}

// Counts on from the place asked last, so that a reader asking at every
// finding in document order costs one pass over the file.
qint64 CXmlScanner::LineNumber() const
{
    // Without an error the read position is taken. With 10 lines dropped and 2 newlines before the
    // offset, the result is 13.
    const int offset = qBound(0, errorOffset >= 0 ? errorOffset : pos, buffer.size());
    if (offset < countedOffset) {
        countedOffset = 0;
        countedLines = 0;
    }
    countedLines += CountNewlines(buffer.constData() + countedOffset, buffer.constData() + offset);
    countedOffset = offset;
    return droppedLines + 1 + countedLines;
}

qint64 CXmlScanner::ColumnNumber() const
{
    const int offset = qBound(0, errorOffset >= 0 ? errorOffset : pos, buffer.size());
    int start = offset;
    while (start > 0 && buffer[start - 1] != '\n')
        --start;
    // The dropped part counts only when the line began before the buffer did. Continuation bytes
    // are left out, so columns are characters: after the two bytes of "é" the column is 2.
    qint64 column = start == 0 ? droppedColumn : 0;
    for (int i = start; i < offset; ++i)
        column += (uchar(buffer[i]) & 0xC0) != 0x80;
    return column + 1;
}

// Drops what has been read and appends the next chunk. Offsets relative to
// `pos` stay valid across it; absolute offsets do not.
bool CXmlScanner::Refill()
{
    if (atEnd || HasError())
        return false;
    // Lines and columns of the dropped bytes are counted before they go, since LineNumber() and
    // ColumnNumber() can no longer see them.
    if (pos > 0) {
        const char* begin = buffer.constData();
        const char* end = begin + pos;
        droppedLines += CountNewlines(begin, end);
        const char* lastNewline = static_cast<const char*>(memrchr(begin, '\n', size_t(pos)));
        if (lastNewline)
            droppedColumn = 0;
        for (const char* p = lastNewline ? lastNewline + 1 : begin; p < end; ++p)
            droppedColumn += (uchar(*p) & 0xC0) != 0x80;
        buffer.remove(0, pos);
        droppedBytes += pos;
        pos = 0;
        // The cached count refers to the bytes just removed, whose newlines are now in
        // droppedLines.
        countedOffset = 0;
        countedLines = 0;
    }
    // A QByteArray holds less than 2 GiB: one tag that does not fit is refused
    // rather than let the size wrap around.
    const qint64 old = buffer.size();
    if (old + chunk > kMaxBuffer)
        return Fail(QStringLiteral("тег длиннее 2 ГБ: такой файл не прочитать"), buffer.size());
    buffer.resize(int(old + chunk));
    const qint64 read = device->read(buffer.data() + old, chunk);
    buffer.resize(int(old + qMax<qint64>(read, 0)));
    atEnd = read <= 0;
    CProgress::Report(device->pos(), device->size());
    return !atEnd;
}

// Checks the bytes from `from` up to `to`, jumping over runs of plain ASCII. Utf8Length() is told
// only of the bytes left in the range, so `to` must lie on a character boundary.
bool CXmlScanner::CheckRange(int from, int to)
{
    const auto* p = reinterpret_cast<const uchar*>(buffer.constData());
    for (int i = SkipPlainAscii(p, from, to); i < to; i = SkipPlainAscii(p, i, to)) {
        const uint c = p[i];
        if (c < 0x80) {
            if (c != 0x9 && c != 0xA && c != 0xD)
                return Fail(QStringLiteral("недопустимый символ %1").arg(CharacterName(c)), i);
            ++i;
            continue;
        }
        const int length = Utf8Length(p + i, to - i);
        if (length <= 0)
            return Fail(QStringLiteral("неверная последовательность UTF-8 или символ, недопустимый в XML"), i);
        i += length;
    }
    return true;
}

// False covers an end tag, the end of the document and an error alike; HasError() singles out the
// error. A caller must read or skip each child to its end before asking for the next, or it gets
// the child's own children.
bool CXmlScanner::NextStartElement()
{
    return Next() == Token::StartElement;
}

void CXmlScanner::SkipCurrentElement()
{
    ReadSubtree([] {}, [] {});
}

void CXmlScanner::StartDocument()
{
    started = true;
    // One refill may bring a single byte, so this repeats until "<?xml" and a space would fit or
    // the input ends.
    while (buffer.size() < 6 && Refill()) {
    }
    if (buffer.startsWith("\xEF\xBB\xBF"))
        pos = 3;
    else if (buffer.startsWith("\xFE\xFF") || buffer.startsWith("\xFF\xFE"))
        Fail(QStringLiteral("файл в кодировке UTF-16, а нужен UTF-8"), 0);
    while (buffer.size() - pos < 6 && Refill()) {
    }
    // The white space after the name tells the declaration from a target such as "xml-stylesheet".
    if (!HasError() && buffer.mid(pos, 5) == "<?xml" && IsSpace(buffer.at(pos + 5)))
        ReadProcessingInstruction(true);
}

CXmlScanner::Token CXmlScanner::Next()
{
    if (!started)
        StartDocument();
    if (HasError())
        return Token::Error;
    // An empty tag such as <a/> was read whole as a start; its end is delivered here without
    // touching the buffer.
    if (pendingEnd) {
        pendingEnd = false;
        openNames.resize(size_t(openStarts.takeLast()));
        return Token::EndElement;
    }
    for (;;) {
        if (!SkipText())
            return HasError() ? Token::Error : Token::End;
        const Token token = ReadMarkup();
        if (token != Token::Skipped)
            return token;
    }
}

// The names of the open elements stand end to end in openNames, with their starts in openStarts:
// inside <a><bc> these are "abc" and 0, 1, so the last start yields "bc". At least one element
// must be open.
QString CXmlScanner::OpenName() const
{
    return QString::fromStdString(openNames.substr(size_t(openStarts.last())));
}

// Skips character data up to the next '<', checking it. Outside the root
// element only white space may stand.
bool CXmlScanner::SkipText()
{
    for (;;) {
        const char* begin = buffer.constData() + pos;
        const int available = buffer.size() - pos;
        const char* lt = static_cast<const char*>(std::memchr(begin, '<', size_t(available)));
        // Up to the '<', else to the end of the document, else to a cut that leaves a tail for the
        // next round. The cut may be 0; the refill then only adds bytes and the text is looked at
        // again.
        int end = lt ? int(lt - begin) : (atEnd ? available : SafeCut(begin, available - kMargin));
        // A reference that runs past what has been read waits for the rest:
        // leading zeros make a character reference as long as they like.
        if (!lt && !atEnd) {
            const char* amp = static_cast<const char*>(memrchr(begin, '&', size_t(end)));
            if (amp && CouldBeCutReference(amp, available - int(amp - begin)))
                end = int(amp - begin);
        }
        if (openStarts.isEmpty()) {
            for (int i = 0; i < end; ++i)
                if (!IsSpace(begin[i]))
                    return Fail(QStringLiteral("текст вне корневого элемента"), pos + i);
        } else {
            // ParseReference() may look beyond `end` into the tail held back, so a reference that
            // starts just before the cut is seen whole.
            for (int i = 0; i < end; ++i) {
                uint character = 0;
                if (begin[i] == '&' && !ParseReference(begin + i, available - i, &character))
                    return Fail(QStringLiteral("недопустимая ссылка на сущность"), pos + i);
                if (begin[i] == '>' && i >= 2 && begin[i - 1] == ']' && begin[i - 2] == ']')
                    return Fail(QStringLiteral("«]]>» в тексте"), pos + i);
            }
            if (!CheckRange(pos, pos + end))
                return false;
        }
        pos += end;
        if (lt)
            return true;
        // When the input runs out, the tail held back is still unread; with atEnd set, the next
        // round takes all of it. Only then is it decided whether the document ended properly:
        // false without an error means it did.
        if (!Refill()) {
            if (atEnd && pos < buffer.size())
                continue;
            if (HasError())
                return false;
            if (!openStarts.isEmpty())
                return Fail(QStringLiteral("неожиданный конец файла: элемент «%1» не закрыт").arg(OpenName()),
                            buffer.size());
            if (!rootSeen)
                return Fail(QStringLiteral("в файле нет ни одного элемента"), buffer.size());
            return false;
        }
    }
}

CXmlScanner::Token CXmlScanner::ReadMarkup()
{
    // Nine bytes hold the longest openers tested, "<![CDATA[" and "<!DOCTYPE". Near the end of the
    // input there may be fewer, hence the length test in startsWith.
    while (buffer.size() - pos < 9 && Refill()) {
    }
    const char* p = buffer.constData() + pos;
    const int available = buffer.size() - pos;
    auto startsWith = [&](const char* prefix) {
        const int n = int(std::strlen(prefix));
        return available >= n && std::memcmp(p, prefix, size_t(n)) == 0;
    };
    if (startsWith("</"))
        return ReadEndTag();
    if (startsWith("<!--"))
        return SkipUntil(4, "-->", "комментарий") ? Token::Skipped : Token::Error;
    if (startsWith("<![CDATA[")) {
        if (openStarts.isEmpty())
            return Failed(QStringLiteral("секция CDATA вне корневого элемента"));
        return SkipUntil(9, "]]>", "секция CDATA") ? Token::Skipped : Token::Error;
    }
    if (startsWith("<!DOCTYPE"))
        return Failed(QStringLiteral("объявление DOCTYPE в файле проекта не поддерживается"));
    if (startsWith("<!"))
        return Failed(QStringLiteral("недопустимая разметка «<!»"));
    if (startsWith("<?"))
        return ReadProcessingInstruction(false) ? Token::Skipped : Token::Error;
    return ReadStartTag();
}

// Skips from `pos`, where an opener of `opener` bytes stands, past the next
// `terminator`, checking what it skips; the terminator may not overlap the opener.
bool CXmlScanner::SkipUntil(int opener, const char* terminator, const char* what)
{
    const int length = int(std::strlen(terminator));
    const bool comment = std::strcmp(terminator, "-->") == 0;
    // Starting behind the opener keeps "<!-->" from passing as a whole comment.
    int from = opener;
    for (;;) {
        const int found = buffer.indexOf(terminator, pos + from);
        if (found >= 0) {
            // In a good comment the first "--" is that of the terminator itself. In "<!-- a --->"
            // one stands a byte earlier, and it is refused.
            const int doubleDash = comment ? buffer.indexOf("--", pos + opener) : -1;
            if (doubleDash >= 0 && doubleDash < found)
                return Fail(QStringLiteral("«--» внутри комментария"), doubleDash);
            if (!CheckRange(pos, found))
                return false;
            pos = found + length;
            return true;
        }
        // The last `length` bytes are searched again because the terminator may straddle the
        // refill. The value is relative to `pos`, so it holds after the buffer moves.
        from = qMax(opener, buffer.size() - pos - length);
        if (!Refill())
            return Fail(QStringLiteral("неожиданный конец файла: %1 не закрыт").arg(QString::fromUtf8(what)),
                        buffer.size());
    }
}

bool CXmlScanner::ReadProcessingInstruction(bool atStart)
{
    // A position in the whole input, which SkipUntil() cannot shift by refilling.
    const qint64 opener = droppedBytes + pos;
    if (!SkipUntil(2, "?>", "инструкция обработки"))
        return false;
    // Refills on the way may have dropped what stood before it.
    const int start = int(opener - droppedBytes);
    // `pos` is past the "?>", so 4 takes off both delimiters: "<?pi x?>" leaves "pi x".
    const QByteArray instruction = buffer.mid(start + 2, pos - start - 4);
    int nameEnd = 0;
    while (nameEnd < instruction.size() && !IsSpace(instruction[nameEnd]))
        ++nameEnd;
    if (instruction.left(nameEnd).toLower() != "xml")
        return true;
    if (!atStart)
        return Fail(QStringLiteral("объявление XML не в начале файла"), start);
    const int at = instruction.indexOf("encoding");
    if (at < 0)
        return true;
    // From encoding='UTF-8' this keeps 'UTF-8' with its quotes, takes the first character as the
    // quote, and cuts at the next one like it.
    QByteArray value = instruction.mid(instruction.indexOf('=', at) + 1).trimmed();
    const char quote = value.isEmpty() ? '"' : value.at(0);
    value = value.mid(1, value.indexOf(quote, 1) - 1);
    if (anyEncoding || value.toLower() == "utf-8" || value.toLower() == "utf8")
        return true;
    return Fail(QStringLiteral("кодировка «%1» не поддерживается, нужен UTF-8").arg(QString::fromLatin1(value)),
                start);
}

// The offset of the '>' that ends the tag at `pos`, relative to `pos`; -1 on error.
// A value that spans refills is searched on from where the last search
// stopped, so that reading one long value stays linear in its length.
int CXmlScanner::FindTagEnd()
{
    // A '>' between quotes does not end the tag: for <a b="x>y"> the result is 10, not 7. A '<'
    // between quotes gets past here and is refused by ReadValue().
    int at = 1;
    char quote = 0;
    for (;;) {
        const char* p = buffer.constData() + pos;
        const int available = buffer.size() - pos;
        while (at < available) {
            const char c = p[at];
            if (quote) {
                const void* close = std::memchr(p + at, quote, size_t(available - at));
                at = close ? int(static_cast<const char*>(close) - p) + 1 : available;
                if (close)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
                ++at;
            } else if (c == '>') {
                return at;
            } else if (c == '<') {
                Fail(QStringLiteral("«<» внутри тега"), pos + at);
                return -1;
            } else {
                ++at;
            }
        }
        if (!Refill()) {
            Fail(QStringLiteral("неожиданный конец файла внутри тега"), buffer.size());
            return -1;
        }
    }
}

// Moves `i` past the name. The loop has no limit of its own: it relies on the tag's '>' being in
// the buffer already, which FindTagEnd() sees to.
bool CXmlScanner::ReadName(int& i, const char* what)
{
    const char* b = buffer.constData();
    const int start = i;
    if (!IsNameStartByte(uchar(b[i])))
        return Fail(QStringLiteral("недопустимое имя %1").arg(QString::fromUtf8(what)), i);
    while (IsNameByte(uchar(b[i])))
        ++i;
    return CheckRange(start, i);
}

CXmlScanner::Token CXmlScanner::ReadStartTag()
{
    if (rootSeen && openStarts.isEmpty())
        return Failed(QStringLiteral("второй корневой элемент"));
    // Brings the whole tag into the buffer. Nothing refills from here until the next token is
    // read, so the offsets kept for names stay usable by the caller.
    const int end = FindTagEnd();
    if (end < 0)
        return Token::Error;
    int i = pos + 1;
    if (!ReadName(i, "элемента") || !ParseAttributes(i, pos + end))
        return Token::Error;
    tagName = pos + 1;
    tagNameSize = i - tagName;
    // The name is copied because a later refill may drop this tag before its end tag comes.
    openStarts.append(int(openNames.size()));
    openNames.append(buffer.constData() + tagName, size_t(tagNameSize));
    rootSeen = true;
    pos += end + 1;
    return Token::StartElement;
}

bool CXmlScanner::ParseAttributes(int i, int end)
{
    const char* b = buffer.constData();
    attributeCount = 0;
    for (;;) {
        // Compared below to demand white space before each attribute: a="1"b="2" is refused.
        const int before = i;
        while (i < end && IsSpace(b[i]))
            ++i;
        if (i == end)
            return true;
        // Only a '/' right before the '>' is allowed; Next() then owes the caller an end token.
        if (b[i] == '/') {
            pendingEnd = true;
            return i + 1 == end || Fail(QStringLiteral("«/» внутри тега"), i);
        }
        const int name = i;
        if (i == before || !ReadName(i, "атрибута"))
            return Fail(QStringLiteral("недопустимое имя атрибута"), i);
        const int nameSize = i - name;
        while (i < end && IsSpace(b[i]))
            ++i;
        if (i == end || b[i] != '=')
            return Fail(QStringLiteral("после имени атрибута нет «=»"), i);
        for (++i; i < end && IsSpace(b[i]);)
            ++i;
        if (i == end || (b[i] != '"' && b[i] != '\''))
            return Fail(QStringLiteral("значение атрибута не в кавычках"), i);
        const char quote = b[i++];
        // The search cannot fail: FindTagEnd() paired the quotes in the same way and stopped
        // outside them, so the value closes before `end`.
        const int valueEnd = int(static_cast<const char*>(std::memchr(b + i, quote, size_t(end - i))) - b);
        // Asked once for each attribute and before attributeCount grows, since these calls also
        // fill the set in IsRepeatedName().
        if (IsRepeatedName(name, nameSize))
            return Fail(QStringLiteral("атрибут «%1» повторяется").arg(QString::fromUtf8(b + name, nameSize)), name);
        if (attributeCount == attributes.size())
            attributes.resize(attributeCount + 1);
        SAttribute& attribute = attributes[attributeCount++];
        attribute.name = name;
        attribute.nameSize = nameSize;
        if (!ReadValue(i, valueEnd, &attribute))
            return false;
        i = valueEnd + 1;
    }
}

// Whether an attribute before the next one of this tag has its name. A few
// are compared one by one; beyond that a set of the names answers, so that a
// tag with very many attributes costs no more than their number.
bool CXmlScanner::IsRepeatedName(int name, int nameSize)
{
    constexpr int compared = 16;
    const char* b = buffer.constData();
    const std::string_view added(b + name, size_t(nameSize));
    if (attributeCount < compared) {
        for (int k = 0; k < attributeCount; ++k) {
            const SAttribute& other = attributes[k];
            if (std::string_view(b + other.name, size_t(other.nameSize)) == added)
                return true;
        }
        return false;
    }
    // The 17th attribute is the first to get here: the set is emptied of views into an earlier tag
    // and takes the 16 names so far. From then on each call adds its own name, and a failed
    // insertion means it was there.
    if (attributeCount == compared) {
        attributeNames.clear();
        for (int k = 0; k < attributeCount; ++k)
            attributeNames.insert(std::string_view(b + attributes[k].name, size_t(attributes[k].nameSize)));
    }
    return !attributeNames.insert(added).second;
}

// Decodes and checks one attribute value. References are replaced, and as XML
// normalises attribute values, a raw tab, line feed, carriage return or CRLF
// each reads as one space.
bool CXmlScanner::ReadValue(int from, int to, SAttribute* attribute)
{
    QString* value = &attribute->value;
    attribute->controlCharacter = 0;
    const char* b = buffer.constData();
    int k = SkipPlainValue(b, from, to);
    const char* bytes = b + from;
    int size = to - from;
    if (k < to) {
        decoded.assign(b + from, size_t(k - from));
        for (; k < to; ++k) {
            const char c = b[k];
            if (c == '&') {
                uint character = 0;
                const int length = ParseReference(b + k, to - k, &character);
                if (!length)
                    return Fail(QStringLiteral("недопустимая ссылка на сущность"), k);
                // What a reference yields goes in as it is, so &#10; stays a line feed where a raw
                // one becomes a space. For &#65; the length is 5: `k` moves 4 and the loop adds
                // the last.
                AppendUtf8(decoded, character);
                k += length - 1;
            } else if (c == '<') {
                return Fail(QStringLiteral("«<» в значении атрибута"), k);
            } else if (c == '\t' || c == '\n' || c == '\r') {
                if (c == '\r' && k + 1 < to && b[k + 1] == '\n')
                    ++k;
                decoded += ' ';
            } else if (uchar(c) < 0x20 && tolerateControls && c != 0) {
                if (!attribute->controlCharacter)
                    attribute->controlCharacter = uchar(c);
                decoded += c;
            } else if (uchar(c) < 0x20) {
                return Fail(QStringLiteral("недопустимый символ %1").arg(CharacterName(uchar(c))), k);
            } else {
                decoded += c;
            }
        }
        bytes = decoded.data();
        size = int(decoded.size());
    }
    // Identifiers, codes, numbers and states are ASCII, which needs no decoder.
    if (SkipPlainAscii(reinterpret_cast<const uchar*>(bytes), 0, size) == size) {
        *value = QString::fromLatin1(bytes, size);
        return true;
    }
    // Searched in the raw bytes rather than the decoded ones, so that the offset found points into
    // the buffer and the error gets its line and column.
    const int nonCharacter = FindNonCharacter(b, from, to);
    if (nonCharacter < to)
        return Fail(QStringLiteral("символ, недопустимый в XML"), nonCharacter);
    // IgnoreHeader keeps a U+FEFF at the start of a value as text instead of dropping it as a
    // byte-order mark. The state also counts bad bytes and an unfinished sequence at the end, both
    // refused below.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    *value = utf8->toUnicode(bytes, size, &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return Fail(QStringLiteral("неверная последовательность UTF-8 в значении атрибута"), from);
    // The decoder reserves one character per byte; a large project keeps a
    // million of these texts, so give back what non-ASCII text does not use.
    if (value->capacity() > value->size())
        value->squeeze();
    return true;
}

CXmlScanner::Token CXmlScanner::ReadEndTag()
{
    int gt = buffer.indexOf('>', pos + 2);
    while (gt < 0 && Refill())
        gt = buffer.indexOf('>', pos + 2);
    if (gt < 0)
        return Fail(QStringLiteral("неожиданный конец файла внутри тега"), buffer.size()), Token::Error;
    // White space is allowed after the name, as in "</a >", but not before it, where it makes the
    // name differ from the opened one.
    int nameEnd = gt;
    while (nameEnd > pos + 2 && IsSpace(buffer[nameEnd - 1]))
        --nameEnd;
    const QByteArray name = buffer.mid(pos + 2, nameEnd - pos - 2);
    if (openStarts.isEmpty())
        return Failed(QStringLiteral("закрывающий тег «%1» без открывающего").arg(QString::fromUtf8(name)));
    const size_t start = size_t(openStarts.last());
    // Sizes are compared first, so memcmp stays within the name, the last one in openNames.
    if (openNames.size() - start != size_t(name.size())
        || std::memcmp(openNames.data() + start, name.constData(), size_t(name.size())) != 0)
        return Failed(QStringLiteral("закрывающий тег «%1» не соответствует «%2»")
                          .arg(QString::fromUtf8(name), OpenName()));
    openNames.resize(start);
    openStarts.removeLast();
    pos = gt + 1;
    return Token::EndElement;
}

bool CXmlScanner::ElementNameIs(const char* name) const
{
    return int(std::strlen(name)) == tagNameSize
        && std::memcmp(buffer.constData() + tagName, name, size_t(tagNameSize)) == 0;
}

QString CXmlScanner::ElementName() const
{
    return QString::fromUtf8(buffer.constData() + tagName, tagNameSize);
}

bool CXmlScanner::AttributeNameIs(int index, const char* name) const
{
    const SAttribute& a = attributes[index];
    return int(std::strlen(name)) == a.nameSize
        && std::memcmp(buffer.constData() + a.name, name, size_t(a.nameSize)) == 0;
}

// A view into the buffer, not a copy: the next read may move or drop the bytes behind it.
std::string_view CXmlScanner::AttributeName(int index) const
{
    const SAttribute& a = attributes[index];
    return std::string_view(buffer.constData() + a.name, size_t(a.nameSize));
}

QString CXmlScanner::Value(const char* name) const
{
    // A tag cannot repeat a name, so the first match is the only one. isEmpty() on the result does
    // not tell a missing attribute from one written as "".
    for (int i = 0; i < attributeCount; ++i)
        if (AttributeNameIs(i, name))
            return attributes[i].value;
    return QString();
}
