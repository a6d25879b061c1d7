#include "ArchiveParts.h"

#include "ZipArchive.h"

QMap<QString, QByteArray> ArchiveParts(const QString& path)
{
    QMap<QString, QByteArray> parts;
    CZipArchive archive;
    if (!archive.Open(path, nullptr))
        return parts;
    for (const QString& name : archive.Names())
        archive.Read(name, &parts[name], nullptr);
    return parts;
}
