#pragma once

#include <QDateTime>
#include <QString>

// What a file looked like on disk when the editor last read or wrote it. A
// later stamp that differs means another program wrote the file meanwhile (a
// teammate's pull, an editor, a merge): saving over it would silently drop
// that program's work.
struct SFileStamp
{
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;

    bool operator==(const SFileStamp& other) const;
    bool operator!=(const SFileStamp& other) const { return !(*this == other); }
};

SFileStamp FileStampOf(const QString& path);
