/*
 * Reads a zip archive into a map from part name to bytes and writes such a map back, reading
 * through CZipArchive and writing through minizip.
 */
#include "ArchiveParts.h"

#include "ZipArchive.h"

#include <QFile>

#include <zip.h>

QMap<QString, QByteArray> ArchiveParts(const QString& path)
{
    QMap<QString, QByteArray> parts;
    CZipArchive archive;
    if (!archive.Open(path, nullptr))
        return parts;
    // parts[name] inserts the entry before Read fills it, so a listed name is in the map whatever
    // Read returns.
    for (const QString& name : archive.Names())
        archive.Read(name, &parts[name], nullptr);
    return parts;
}

bool WriteArchiveParts(const QString& path, const QMap<QString, QByteArray>& parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        zip_fileinfo info = {};
        if (zipOpenNewFileInZip64(zip, part.key().toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) != ZIP_OK
            || zipWriteInFileInZip(zip, part.value().constData(), unsigned(part.value().size())) != ZIP_OK
            || zipCloseFileInZip(zip) != ZIP_OK) {
            // The handle is closed on failure too, or it would leak.
            zipClose(zip, nullptr);
            return false;
        }
    }
    // Closing writes the central directory, so its result decides whether the archive is complete.
    return zipClose(zip, nullptr) == ZIP_OK;
}
