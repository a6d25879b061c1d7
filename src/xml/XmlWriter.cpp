/*
 * Produces indented UTF-8 XML, collecting bytes in one buffer that goes to the device when full. A
 * start tag is left open until later calls show whether attributes, text, a child or the end
 * follows, so an element without content closes as "/>". Room() secures space before bytes are
 * stored, and values pass through escaping that fails on characters XML cannot hold. Long lists
 * can be built in blocks on several threads and are written in order. Finish() must come last, as
 * it sends what is still buffered.
 */
#include "XmlWriter.h"

#include "FileError.h"
#include "OutputFile.h"
#include "ParallelBlocks.h"
#include "Progress.h"

#include <QBuffer>

#include <deque>
#include <future>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int kChunk = 1 << 20;
constexpr int kSlack = 64;
// Deeper levels are indented as this one, so that the output stays linear in
// the input whatever the nesting (the readers ignore the indentation).
constexpr int kDeepestIndent = 64;

// Printable ASCII that needs no escaping in any mode: nearly every character
// of markup and of Latin text, so it gets the first and cheapest test.
struct SPlainAscii
{
    // '"' and '>' need escaping only in some places; they are left out here so that EscapedPiece()
    // decides. CopyPlainAscii() tests for the same set and must change with it.
    bool plain[128] = {};
    constexpr SPlainAscii()
    {
        for (int c = 0x20; c < 0x80; ++c)
            plain[c] = c != '<' && c != '&' && c != '"' && c != '>';
    }
};
constexpr SPlainAscii kPlainAscii;

#ifdef __SSE2__
// Copies eight UTF-16 units as bytes when all of them are plain ASCII, eight
// at a time through a run of markup or Latin text.
bool CopyPlainAscii(const ushort* units, char* out)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    // Signed comparison: units of 0x8000 and above are negative and so count
    // as "below 0x20", which is what is wanted.
    __m128i special = _mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)),
                                   _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7F)));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16('<')));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16('&')));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16('"')));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16('>')));
    if (_mm_movemask_epi8(special))
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
    return true;
}
#endif

bool IsXmlCharacter(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

// `depth` fills the stack with empty names, so that a writer for part of a document indents as if
// inside that many elements; closing those is left to the writer that opened them.
CXmlWriter::CXmlWriter(QIODevice* device, int depth)
    : device(device)
    , openElements(size_t(depth))
{
    buffer.resize(kChunk + kSlack);
    data = buffer.data();
}

CXmlWriter::~CXmlWriter() = default;

// A place for `size` more bytes, flushing first when the chunk is full.
char* CXmlWriter::Room(int size)
{
    // The caller advances `used` itself. Flushing comes before growing, and `data` is fetched
    // again after a resize, so a pointer from an earlier call may be stale.
    if (used + size > buffer.size() - kSlack) {
        Flush();
        if (size > buffer.size() - kSlack) {
            buffer.resize(size + kSlack);
            data = buffer.data();
        }
    }
    return data + used;
}

void CXmlWriter::Flush()
{
    // After one failed write the rest is discarded and building goes on; Finish() reports the
    // failure at the end.
    if (used > 0 && !deviceFailed && device->write(data, used) != used)
        deviceFailed = true;
    used = 0;
}

bool CXmlWriter::Finish()
{
    Flush();
    return !deviceFailed;
}

void CXmlWriter::Raw(QLatin1String bytes)
{
    char* out = Room(bytes.size());
    std::memcpy(out, bytes.data(), size_t(bytes.size()));
    used += bytes.size();
}

// The indentation, the name and 3 bytes for '>', a line feed and '<' are secured together. `name`
// is kept as a view for the end tag, so its characters must live until EndElement().
void CXmlWriter::StartElement(QLatin1String name)
{
    const int depth = qMin(int(openElements.size()), kDeepestIndent);
    char* out = Room(depth + name.size() + 3);
    if (startTagOpen) {
        *out++ = '>';
        *out++ = '\n';
    }
    std::memset(out, ' ', size_t(depth));
    out += depth;
    *out++ = '<';
    std::memcpy(out, name.data(), size_t(name.size()));
    used = int(out + name.size() - data);
    openElements.push_back(name);
    startTagOpen = true;
    lastChildWasText = false;
}

// Belongs right after StartElement() or another Attribute(). False means the value holds a
// character XML forbids; the output is then incomplete and has to be abandoned.
bool CXmlWriter::Attribute(QLatin1String name, const QString& value)
{
    char* out = Room(name.size() + 3);
    *out++ = ' ';
    std::memcpy(out, name.data(), size_t(name.size()));
    out += name.size();
    *out++ = '=';
    *out++ = '"';
    // Escaped() writes at `used` and may flush, so the position is stored before it and Room() is
    // asked again for the closing quote.
    used = int(out - data);
    const bool ok = Escaped(value, Escape::Attribute);
    *Room(1) = '"';
    ++used;
    return ok;
}

bool CXmlWriter::Attribute(const QString& name, const QString& value)
{
    const QByteArray utf8 = name.toUtf8();
    return Attribute(QLatin1String(utf8.constData(), utf8.size()), value);
}

bool CXmlWriter::Text(const QString& text, bool lineFeedsAsReferences)
{
    // No line feed follows the '>', and lastChildWasText keeps EndElement() from indenting, so no
    // white space is added to the text: <a>x</a>.
    if (startTagOpen) {
        *Room(1) = '>';
        ++used;
        startTagOpen = false;
    }
    lastChildWasText = true;
    return Escaped(text, lineFeedsAsReferences ? Escape::TextWithLineFeedReferences : Escape::Text);
}

void CXmlWriter::EndElement()
{
    const QLatin1String name = openElements.back();
    openElements.pop_back();
    const int depth = qMin(int(openElements.size()), kDeepestIndent);
    char* out = Room(depth + name.size() + 4);
    if (startTagOpen) {
        std::memcpy(out, "/>\n", 3);
        out += 3;
        startTagOpen = false;
    } else {
        if (!lastChildWasText) {
            std::memset(out, ' ', size_t(depth));
            out += depth;
        }
        *out++ = '<';
        *out++ = '/';
        std::memcpy(out, name.data(), size_t(name.size()));
        out += name.size();
        *out++ = '>';
        *out++ = '\n';
    }
    used = int(out - data);
    lastChildWasText = false;
}

// Returns what `build` gave for the first failing block, or -1. Since -1 also follows a cancelled
// report, the caller has to look at Cancelled() too.
int CXmlWriter::WriteInParallel(int count, const BuildRange& build)
{
    constexpr int kBlock = 2048;
    struct SPiece { QByteArray bytes; int failed = -1; };
    const int depth = int(openElements.size());
    // May run on another thread, with a writer and bytes of its own, starting at the same depth.
    // `build` is shared by reference and so is called concurrently; it must return a negative
    // number when its range succeeds.
    auto makePiece = [&build, count, depth](int block) {
        SPiece piece;
        QBuffer device(&piece.bytes);
        device.open(QIODevice::WriteOnly);
        CXmlWriter writer(&device, depth);
        const int begin = block * kBlock;
        piece.failed = build(writer, begin, qMin(count, begin + kBlock));
        writer.Finish();
        return piece;
    };
    // After each block: the report, and whether to go on.
    auto reported = [this, count](int blocksDone) {
        cancelled = !CProgress::Report(qMin(count, blocksDone * kBlock), count);
        return !cancelled;
    };
    // Rounded up: 5000 items make 3 blocks, the last one from 4096 to 4999.
    const int blocks = (count + kBlock - 1) / kBlock;
    const int workers = qMin(AvailableCores(), 8);
    if (cancelled)
        return -1;
    if (workers < 2 || blocks < 2) {
        for (int block = 0; block < blocks; ++block) {
            const int begin = block * kBlock;
            const int failed = build(*this, begin, qMin(count, begin + kBlock));
            if (failed >= 0)
                return failed;
            if (!reported(block + 1))
                return -1;
        }
        return -1;
    }
    // The pieces come from writers that know nothing of this open tag, so it is closed before the
    // first of them goes out.
    if (startTagOpen) {
        std::memcpy(Room(2), ">\n", 2);
        used += 2;
        startTagOpen = false;
    }
    lastChildWasText = false;
    std::deque<std::future<SPiece>> pending;
    int next = 0;
    for (; next < blocks && next < workers; ++next)
        pending.push_back(std::async(std::launch::async, makePiece, next));
    for (int done = 1; !pending.empty(); ++done) {
        // Waiting for the oldest block keeps the document in order, and the queue holds no more
        // than `workers` pieces.
        const SPiece piece = pending.front().get();
        pending.pop_front();
        if (piece.failed >= 0)
            return piece.failed; // the blocks still being built are awaited by their futures
        if (next < blocks)
            pending.push_back(std::async(std::launch::async, makePiece, next++));
        // Pieces bypass the buffer, so what it holds, such as the parent's start tag, must reach
        // the device first.
        Flush();
        if (!deviceFailed && device->write(piece.bytes) != piece.bytes.size())
            deviceFailed = true;
        if (!reported(done))
            return -1;
    }
    return -1;
}

// Escapes as Qt's DOM serializer does and encodes UTF-8 in one pass. Long
// values go in pieces, so the buffer never grows beyond its chunk.
bool CXmlWriter::Escaped(const QString& value, Escape mode)
{
    constexpr int kPiece = 8192;
    const int size = value.size();
    if (size <= kPiece) {
        // Six bytes is the most one unit can become, as &quot; does; EscapedPiece() relies on this
        // and does not check for space.
        Room(6 * size);
        return EscapedPiece(value, 0, size, mode);
    }
    for (int start = 0; start < size;) {
        int end = qMin(size, start + kPiece);
        // Takes the low surrogate along, so that a pair is not split between pieces.
        if (end < size && QChar::isHighSurrogate(value.at(end - 1).unicode()))
            ++end;
        Room(6 * (end - start));
        if (!EscapedPiece(value, start, end, mode))
            return false;
        start = end;
    }
    return true;
}

bool CXmlWriter::EscapedPiece(const QString& value, int start, int end, Escape mode)
{
    // The whole value, not the piece, so the look back for "]]" works across a piece's start.
    const ushort* units = reinterpret_cast<const ushort*>(value.constData());
    const int size = value.size();
    const bool inAttribute = mode == Escape::Attribute;
    char* out = data + used;
    auto put = [&out](const char* text, int length) {
        std::memcpy(out, text, size_t(length));
        out += length;
    };
    for (int i = start; i < end; ++i) {
        const uint c = units[i];
        if (c < 0x80 && kPlainAscii.plain[c]) {
            *out++ = char(c);
#ifdef __SSE2__
            while (i + 9 <= end && CopyPlainAscii(units + i + 1, out)) {
                out += 8;
                i += 8;
            }
#endif
        } else if (c >= 0x20 && c < 0x80) {
            if (c == '<')
                put("&lt;", 4);
            else if (c == '&')
                put("&amp;", 5);
            else if (c == '"' && inAttribute)
                put("&quot;", 6);
            else if (c == '>' && i >= 2 && units[i - 1] == ']' && units[i - 2] == ']')
                put("&gt;", 4);
            else
                *out++ = char(c);
        } else if (c < 0x20) {
            // XML readers turn raw line feeds and tabs in attributes into spaces, and raw carriage
            // returns in text into line feeds; references survive.
            if (c == 0xA && mode == Escape::Text)
                *out++ = '\n';
            else if (c == 0xA)
                put("&#10;", 5);
            else if (c == 0xD)
                put("&#xd;", 5);
            else if (c == 0x9 && inAttribute)
                put("&#x9;", 5);
            else if (c == 0x9)
                *out++ = '\t';
            else
                return invalidCharacter = c, false;
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            const uint low = i + 1 < size ? units[i + 1] : 0;
            if (c > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
                return invalidCharacter = c, false;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            const uint cp = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            *out++ = char(0xF0 | (cp >> 18));
            *out++ = char(0x80 | ((cp >> 12) & 0x3F));
            *out++ = char(0x80 | ((cp >> 6) & 0x3F));
            *out++ = char(0x80 | (cp & 0x3F));
            ++i;
        } else {
            if (!IsXmlCharacter(c))
                return invalidCharacter = c, false;
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    used = int(out - data);
    return true;
}

bool WriteXmlFile(const QString& path, const BuildXml& build, SFileError* error, COutputFile::EFlush flush)
{
    COutputFile file;
    if (!file.Open(path, error, flush))
        return false;
    CXmlWriter writer(file.Device());
    if (!build(writer, error)) {
        file.Cancel();
        if (error)
            error->file = path;
        return false;
    }
    writer.Finish();
    // A cancelled build may still return true, since WriteInParallel() gives -1 for it, so this is
    // asked separately. The error then carries the path and an empty message.
    if (writer.Cancelled()) {
        file.Cancel();
        if (error)
            *error = SFileError{path, 0, 0, QString()};
        return false;
    }
    return file.Commit(error);
}

CScratchXmlWriter::CScratchXmlWriter()
    : device(&bytes)
    , writer(&device)
{
    device.open(QIODevice::WriteOnly);
}

bool WriteXmlToBuffer(QByteArray* out, const BuildXml& build, SFileError* error)
{
    out->clear();
    QBuffer device(out);
    device.open(QIODevice::WriteOnly);
    CXmlWriter writer(&device);
    // Finish() is needed for output smaller than the buffer to reach `out`. When `build` fails,
    // `out` may hold part of a document.
    return build(writer, error) && writer.Finish();
}

QString CharacterName(uint character)
{
    // At least four digits: 1 becomes U+0001, 0x1F600 becomes U+1F600.
    return QStringLiteral("U+%1").arg(character, 4, 16, QLatin1Char('0')).toUpper();
}
