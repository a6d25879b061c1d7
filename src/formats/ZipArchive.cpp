/*
 * Indexes a zip archive's entries once with minizip, then unpacks single parts on request. Open()
 * must come before OpenPart(), ReadPart() and Read(), which use the state it builds; Contains(),
 * Names() and ClosePart() also work without it. Read() is a loop over OpenPart() and ReadPart(),
 * so whole and piecewise reading share the same bounds and checksum check. The archive has one
 * read position, kept in the state, so starting a part ends the one before it.
 */
#include "ZipArchive.h"

#include "FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <unzip.h>

#include <algorithm>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Every segment a plain name: nothing that climbs or starts at a root or a drive.
bool StaysInside(const QString& name)
{
    // The second character is tested for a colon because "C:x" names a drive without any slash.
    // Backslashes are refused outright, so splitting on '/' below sees every separator.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    // Whole segments are compared: "a/../b" is refused, while "a..b/c" passes.
    for (const QString& segment : name.split(QLatin1Char('/')))
        if (segment == QLatin1String(".."))
            return false;
    return true;
}

struct SEntry
{
    QString name;
    // Where minizip finds the entry again without walking the directory.
    unz64_file_pos position;
    qint64 packed;
    // As the archive declares it; ReadPart() counts the real bytes in `given`.
    qint64 unpacked;
};

} // namespace

struct CZipArchive::SState
{
    QString path;
    unzFile zip = nullptr;
    QHash<QString, SEntry> entries; // by lower-case name
    // Points into `entries`, so the hash must not change while a part is open; only Open() fills
    // it. Null when no part is open.
    const SEntry* open = nullptr;   // the part being read
    qint64 given = 0;               // of it, so far

    // The state owns the handle, so Open()'s early returns need no closing of their own.
    ~SState()
    {
        if (zip)
            unzClose(zip);
    }
};

CZipArchive::CZipArchive() = default;
CZipArchive::~CZipArchive() = default;

qint64 CZipArchive::PartBound(qint64 packedSize)
{
    // A part packed to 10 KiB may unpack to 64 MiB, one of 2 MiB to 200 MiB, and one of 20 MiB to
    // 1 GiB, not 2000 MiB.
    return std::min<qint64>(1024 * kMiB, std::max<qint64>(64 * kMiB, packedSize * 100));
}

namespace {

bool Damaged(SFileError* error, const QString& path, int code)
{
    return Fail(error, path,
                QStringLiteral("это не архив .xlsx, или архив повреждён или обрезан (код ошибки zip %1)").arg(code));
}

} // namespace

bool CZipArchive::Open(const QString& path, SFileError* error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return Fail(error, path, QStringLiteral("это папка, а не файл"));
    if (!info.exists())
        return Fail(error, path, QStringLiteral("файл не найден"));
    if (!info.isFile())
        return Fail(error, path, QStringLiteral("это не обычный файл"));
    // A new state drops the handle, the index and the open part of an archive opened earlier.
    state.reset(new SState);
    state->path = path;
    state->zip = unzOpen64(QFile::encodeName(path).constData());
    if (!state->zip)
        return Damaged(error, path, UNZ_BADZIPFILE);
    int result = unzGoToFirstFile(state->zip);
    for (; result == UNZ_OK; result = unzGoToNextFile(state->zip)) {
        unz_file_info64 file;
        char name[1024];
        result = unzGetCurrentFileInfo64(state->zip, &file, name, sizeof name, nullptr, 0, nullptr, 0);
        if (result != UNZ_OK)
            break;
        // The stored length may exceed the buffer, so the conversion stops at whichever is
        // smaller.
        const QString entry = QString::fromUtf8(name, int(std::min<uLong>(file.size_filename, sizeof name)));
        // A name of 1024 bytes or more was cut to fit the buffer; it is refused, since its unseen
        // rest cannot be checked.
        if (file.size_filename >= sizeof name || !StaysInside(entry))
            return Fail(error, path, QStringLiteral("элемент архива «%1» указывает за пределы архива; "
                                                    "такой архив не открывается").arg(entry));
        // Bit 0 of a zip entry's general purpose flags marks it as encrypted.
        if (file.flag & 1)
            return Fail(error, path, QStringLiteral("архив зашифрован (элемент «%1»): сохраните книгу без "
                                                    "пароля").arg(entry));
        // Part names compare without regard to case: which of two entries of
        // one name is the part, no reader can say.
        const auto twin = state->entries.constFind(entry.toLower());
        if (twin != state->entries.cend())
            return Fail(error, path, QStringLiteral("в архиве два элемента с одним именем («%1» и «%2»): "
                                                    "какой из них часть книги, неизвестно; такой архив не "
                                                    "открывается").arg(twin->name, entry));
        SEntry kept{entry, {}, qint64(file.compressed_size), qint64(file.uncompressed_size)};
        unzGetFilePos64(state->zip, &kept.position);
        state->entries.insert(entry.toLower(), kept);
    }
    // Running off the end of the list is the one normal way out of the loop; any other code means
    // the directory could not be read through.
    if (result != UNZ_END_OF_LIST_OF_FILE)
        return Damaged(error, path, result);
    return true;
}

bool CZipArchive::Contains(const QString& name) const
{
    return state && state->entries.contains(name.toLower());
}

QStringList CZipArchive::Names() const
{
    QStringList names;
    if (state)
        for (const SEntry& entry : state->entries)
            names << entry.name;
    return names;
}

bool CZipArchive::OpenPart(const QString& name, SFileError* error)
{
    ClosePart();
    const auto entry = state->entries.constFind(name.toLower());
    if (entry == state->entries.cend())
        return Fail(error, state->path, QStringLiteral("в архиве нет части «%1»").arg(name));
    // Set before the size check because TooLarge() takes the part's name and bound from it.
    state->open = &*entry;
    state->given = 0;
    if (entry->unpacked > PartBound(entry->packed))
        return TooLarge(error);
    // minizip takes a non-const pointer, and the indexed entry is const here, hence the copy.
    unz64_file_pos position = entry->position;
    if (unzGoToFilePos64(state->zip, &position) != UNZ_OK || unzOpenCurrentFile(state->zip) != UNZ_OK) {
        state->open = nullptr;
        return Fail(error, state->path,
                    QStringLiteral("часть «%1» не открывается: архив повреждён").arg(entry->name));
    }
    return true;
}

bool CZipArchive::TooLarge(SFileError* error)
{
    // Fetched first, since ClosePart() clears `open`; the entry itself stays in the hash.
    const SEntry* entry = state->open;
    ClosePart();
    return Fail(error, state->path,
                QStringLiteral("часть «%1» распаковывается больше чем в %2 МБ; такой архив не открывается "
                               "(возможно, это «zip-бомба»)").arg(entry->name).arg(PartBound(entry->packed) / kMiB));
}

long long CZipArchive::ReadPart(char* to, long long size, SFileError* error)
{
    const SEntry* entry = state->open;
    if (!entry)
        return -1;
    // The cap of 1 GiB keeps the request within `unsigned` and the result within `int`. `size`
    // must be above 0, as a result of 0 is taken for the end of the part.
    const int got = unzReadCurrentFile(state->zip, to, unsigned(std::min<long long>(size, 1 << 30)));
    // The declared size may lie: the bound holds for what really comes out.
    if (got > 0 && state->given + got > PartBound(entry->packed))
        return TooLarge(error), -1;
    if (got > 0) {
        state->given += got;
        return got;
    }
    // Closing checks the checksum of what was read.
    const int closed = unzCloseCurrentFile(state->zip);
    // Cleared on success too: a further call after the end returns -1, not 0 again.
    state->open = nullptr;
    // The comma operator drops Fail()'s bool, so that the caller gets -1.
    if (got < 0 || closed != UNZ_OK)
        return Fail(error, state->path,
                    QStringLiteral("часть «%1» повреждена: её содержимое обрывается или не сходится с "
                                   "контрольной суммой").arg(entry->name)),
               -1;
    return 0;
}

void CZipArchive::ClosePart()
{
    if (state && state->open)
        unzCloseCurrentFile(state->zip);
    if (state)
        state->open = nullptr;
}

bool CZipArchive::Read(const QString& name, QByteArray* content, SFileError* error)
{
    content->clear();
    if (!OpenPart(name, error))
        return false;
    // Reserves by the declared size, but at most 256 MiB on its word alone; a larger part grows as
    // its bytes arrive.
    content->reserve(int(std::min<qint64>(state->open->unpacked, 256 * kMiB)));
    char buffer[1 << 16];
    long long got = 0;
    while ((got = ReadPart(buffer, sizeof buffer, error)) > 0)
        content->append(buffer, int(got));
    // A part that fails midway leaves nothing behind, so half a part cannot pass for a whole one.
    if (got < 0)
        content->clear();
    return got == 0;
}

QString ResolvePartName(const QString& fromFolder, const QString& target)
{
    // `fromFolder` must end with '/' as the two are simply joined; a leading '/' makes the target
    // count from the archive's root.
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : fromFolder + target;
    QStringList segments;
    for (const QString& segment : joined.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            // A ".." with nothing left to remove climbs above the root: "xl/" with "../../x" fails
            // here, while "../xl/x.xml" gives "xl/x.xml".
            if (segments.isEmpty())
                return QString();
            segments.removeLast();
            continue;
        }
        segments << segment;
    }
    return segments.join(QLatin1Char('/'));
}
