#include "ImportSource.h"

#include "FileError.h"
#include "XmlEncoding.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cstring>
#include <limits>

namespace {

bool Continuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at p, or 0: what QString::fromUtf8
// would turn into U+FFFD (overlong forms, surrogates, beyond U+10FFFF, cut off).
size_t SequenceLength(const uchar* p, size_t available)
{
    const uchar c = p[0];
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return available >= 2 && Continuation(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (available < 3 || !Continuation(p[1]) || !Continuation(p[2]))
            return 0;
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (available < 4 || !Continuation(p[1]) || !Continuation(p[2]) || !Continuation(p[3]))
            return 0;
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

qint64 FirstInvalidUtf8(const char* text, size_t size)
{
    const uchar* p = reinterpret_cast<const uchar*>(text);
    size_t i = 0;
    while (i < size) {
        if (size - i >= 8) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if (!(word & 0x8080808080808080ULL)) {
                i += 8;
                continue;
            }
        }
        const size_t length = SequenceLength(p + i, size - i);
        if (!length)
            return qint64(i);
        i += length;
    }
    return -1;
}

namespace {

char* Allocate(size_t size)
{
    return static_cast<char*>(pugi::get_memory_allocation_function()(size ? size : 1));
}

} // namespace

CImportSource::~CImportSource()
{
    if (bytes)
        pugi::get_memory_deallocation_function()(bytes);
}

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
    for (size_t done = 0; done < size;) {
        const qint64 got = input.read(bytes + done, qint64(size - done));
        if (got <= 0)
            return Fail(error, path, QStringLiteral("не удалось прочитать файл"));
        done += size_t(got);
    }

    const QByteArray name = XmlEncodingOf(QByteArray::fromRawData(bytes, int(qMin<size_t>(size, 1024))));
    if (IsUtf8Encoding(name)) {
        const qint64 invalid = FirstInvalidUtf8(bytes, size);
        if (invalid < 0)
            return true;
        qint64 line = 0, column = 0;
        Locate(invalid, &line, &column);
        return Fail(error, path,
                    QStringLiteral("текст файла не в кодировке UTF-8, а объявление XML не называет другой "
                                   "кодировки: такие байты прочитались бы как «\uFFFD»"),
                    line, column);
    }
    if (size > size_t(std::numeric_limits<int>::max()))
        return Fail(error, path, QStringLiteral("файл в кодировке %1 длиннее 2 ГиБ: прочитать его нельзя")
                                     .arg(QString::fromLatin1(name)));
    QString reason;
    if (!TranscodeToUtf8(QByteArray::fromRawData(bytes, int(size)), name, &decoded, &reason))
        return Fail(error, path, reason);
    pugi::get_memory_deallocation_function()(bytes);
    size = size_t(decoded.size());
    bytes = Allocate(size);
    if (!bytes)
        return Fail(error, path, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    std::memcpy(bytes, decoded.constData(), size);
    return true;
}

QByteArray CImportSource::Original(qint64 from, qint64 to) const
{
    if (from < 0 || to <= from)
        return QByteArray();
    if (!decoded.isEmpty())
        return decoded.mid(int(from), int(to - from));
    if (!file.isOpen()) {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
    }
    if (!file.seek(from))
        return QByteArray();
    return file.read(to - from);
}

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
