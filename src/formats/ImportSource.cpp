/*
 * Loads a translation file into memory as UTF-8 for the XML parser and finds places in it again by
 * byte offset. Read checks the path, fills a buffer from pugixml's allocator, then either
 * validates it as UTF-8 or replaces it with a transcoded copy. The object owns that buffer until
 * Release hands it over. Original and Locate never look at the buffer: they use the transcoded
 * text if there is one and otherwise the file on disk, so they still work after Release.
 */
#include "ImportSource.h"

#include "FileError.h"
#include "ParallelBlocks.h"
#include "Utf8Check.h"
#include "XmlEncoding.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cstring>
#include <limits>
#include <vector>

namespace {

bool Continuation(uchar c)
{
    // Continuation bytes have the form 10xxxxxx: in "Ж" (D0 96) the byte 96 passes and D0 doesn't.
    return (c & 0xC0) == 0x80;
}

} // namespace

namespace {

// The start of the character that the byte at `at` belongs to (at most three
// continuation bytes back).
size_t CharacterStart(const char* text, size_t at)
{
    // A UTF-8 character has at most four bytes, so the limit loses no valid start and keeps a run
    // of stray continuation bytes from pulling the edge far back.
    const size_t lowest = at >= 3 ? at - 3 : 0;
    while (at > lowest && Continuation(uchar(text[at])))
        --at;
    return at;
}

// FirstInvalidUtf8 on several cores: a file of a few hundred megabytes is
// checked in the time of reading it.
qint64 FirstInvalidUtf8InBlocks(const char* text, size_t size)
{
    constexpr size_t minimumBlock = 4 << 20;
    constexpr int threads = 8;
    std::vector<qint64> found(BlockCount(size, minimumBlock, threads), -1);
    RunInBlocks(size, minimumBlock, threads, [&](size_t block, size_t begin, size_t end) {
        // Both edges of a block move by the same rule, so neighbours still meet and no character
        // is split. If the edge 4194304 falls on the second byte of a character, one block ends
        // and the next begins at 4194303.
        begin = CharacterStart(text, begin);
        // The last block keeps `size`, since text[size] lies outside the buffer.
        end = block + 1 == found.size() ? size : CharacterStart(text, end);
        const qint64 invalid = FirstInvalidUtf8(text + begin, end - begin);
        found[block] = invalid < 0 ? -1 : qint64(begin) + invalid;
    });
    // Blocks are in file order, so the first hit is the earliest in the file.
    for (const qint64 invalid : found)
        if (invalid >= 0)
            return invalid;
    return -1;
}

char* Allocate(size_t size)
{
    // Asks for one byte when the file is empty, so that null can only mean a failed allocation.
    return static_cast<char*>(pugi::get_memory_allocation_function()(size ? size : 1));
}

} // namespace

CImportSource::~CImportSource()
{
    if (bytes)
        pugi::get_memory_deallocation_function()(bytes);
}

// The caller becomes the owner and must free the buffer with pugixml's deallocation function or
// pass it to a document that does.
char* CImportSource::Release()
{
    char* released = bytes;
    bytes = nullptr;
    return released;
}

bool CImportSource::Read(const QString& filePath, SFileError* error)
{
    path = filePath;
    // A folder would read as nothing and a pipe would wait forever.
    const QFileInfo info(path);
    if (info.isDir())
        return Fail(error, path, QStringLiteral("это папка, а не файл"));
    if (!info.exists())
        return Fail(error, path, QStringLiteral("файл не найден"));
    if (!info.isFile())
        return Fail(error, path, QStringLiteral("это не обычный файл"));
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return Fail(error, path, QStringLiteral("не удалось открыть файл"));
    const qint64 fileSize = input.size();
    if (fileSize < 0 || quint64(fileSize) >= std::numeric_limits<size_t>::max())
        return Fail(error, path, QStringLiteral("не удалось прочитать файл"));
    size = size_t(fileSize);
    bytes = Allocate(size);
    if (!bytes)
        return Fail(error, path, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    // One read may return less than asked. Getting nothing before `size` is reached, as when the
    // file shrinks meanwhile, is a failure.
    for (size_t done = 0; done < size;) {
        const qint64 got = input.read(bytes + done, qint64(size - done));
        if (got <= 0)
            return Fail(error, path, QStringLiteral("не удалось прочитать файл"));
        done += size_t(got);
    }

    // Wraps the first 1024 bytes at most, without copying, to find the encoding's name.
    const QByteArray name = XmlEncodingOf(QByteArray::fromRawData(bytes, int(qMin<size_t>(size, 1024))));
    if (IsUtf8Encoding(name)) {
        const qint64 invalid = FirstInvalidUtf8InBlocks(bytes, size);
        if (invalid < 0)
            return true;
        qint64 line = 0, column = 0;
        Locate(invalid, &line, &column);
        return Fail(error, path,
                    QStringLiteral("текст файла не в кодировке UTF-8, а объявление XML не называет другой "
                                   "кодировки: такие байты прочитались бы как «\uFFFD»"),
                    line, column);
    }
    // QByteArray is given its length as an int here, so a larger file can't be passed to the
    // transcoder.
    if (size > size_t(std::numeric_limits<int>::max()))
        return Fail(error, path, QStringLiteral("файл в кодировке %1 длиннее 2 ГиБ: прочитать его нельзя")
                                     .arg(QString::fromLatin1(name)));
    QString reason;
    if (!TranscodeToUtf8(QByteArray::fromRawData(bytes, int(size)), name, &decoded, &reason))
        return Fail(error, path, reason);
    // The original bytes go first, so that they and both copies of the transcoded text never exist
    // together. `decoded` stays for Original and Locate.
    pugi::get_memory_deallocation_function()(bytes);
    size = size_t(decoded.size());
    bytes = Allocate(size);
    if (!bytes)
        return Fail(error, path, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    std::memcpy(bytes, decoded.constData(), size);
    return true;
}

// Takes the half-open range from `from` to `to`; an empty or reversed one gives an empty array, as
// does a file that won't open.
QByteArray CImportSource::Original(qint64 from, qint64 to) const
{
    if (from < 0 || to <= from)
        return QByteArray();
    if (!decoded.isEmpty())
        return decoded.mid(int(from), int(to - from));
    // Opened at the first request and kept open for later ones.
    if (!file.isOpen()) {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
    }
    if (!file.seek(from))
        return QByteArray();
    return file.read(to - from);
}

// Line and column count from 1, and the column counts characters, not bytes. Both stay 0 if the
// text can't be opened.
void CImportSource::Locate(qint64 offset, qint64* line, qint64* column) const
{
    QFile input(path);
    QBuffer buffer;
    buffer.setData(decoded);
    QIODevice& device = decoded.isEmpty() ? static_cast<QIODevice&>(input) : buffer;
    *line = 0;
    *column = 0;
    if (!device.open(QIODevice::ReadOnly))
        return;
    *line = 1;
    *column = 1;
    while (offset > 0) {
        const QByteArray chunk = device.read(qMin<qint64>(offset, 1 << 20));
        if (chunk.isEmpty())
            break;
        offset -= chunk.size();
        for (const char c : chunk) {
            if (c == '\n') {
                ++*line;
                *column = 1;
            } else if (!Continuation(uchar(c))) {
                ++*column;
            }
        }
    }
}
