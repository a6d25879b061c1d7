/*
 * Reduces a file to existence, size and modification time; a missing file gives the default stamp,
 * so two missing files compare equal.
 */
#include "FileStamp.h"

#include <QFileInfo>

bool SFileStamp::operator==(const SFileStamp& other) const
{
    return exists == other.exists && size == other.size && modified == other.modified;
}

SFileStamp FileStampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}
