#pragma once

#include <QString>

#include <memory>

class QIODevice;
struct SFileError;

// Where every written document goes, and how it replaces what was there.
//
// - A regular file, or a name not taken yet, is written into a temporary file
//   beside it that replaces it only once complete and flushed to disk; until
//   then the old file stays as it was. The new file keeps the old one's mode
//   (and its owner, where the system lets us); other hard links to the old
//   file keep the old content.
// - When no file can be made in its folder (a folder the user may not write)
//   but the file itself is writable, the document is first written whole into
//   a temporary file elsewhere, room for it is reserved in the file, and only
//   then is it copied in: a full disk or a failed write leaves the file as it
//   was, but a crash during the copy leaves it part written.
// - Anything else that can be written (a FIFO, a terminal, /dev/null,
//   /dev/stdout, /dev/fd/N) is written directly, as a stream: it is never
//   replaced, and what was sent before a failure stays sent.
//
// A name that the system's encoding of file names cannot carry is refused
// rather than turned into the name of another file.
class COutputFile
{
public:
    // Whether the new content is on the disk before it replaces the old
    // file. A project file is; a file that can be written again from the
    // project at any time (an export) may skip the wait: it still replaces the
    // old one only when complete, but a power cut soon after may leave it
    // empty on some file systems.
    enum class EFlush { ToDisk, Lazily };

    COutputFile();
    ~COutputFile(); // an uncommitted write is abandoned
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    bool Open(const QString& path, SFileError* error, EFlush flush = EFlush::ToDisk);
    QIODevice* Device() const;
    // Makes the written bytes the file's content; false with the reason
    // (naming `path`) when they could not be.
    bool Commit(SFileError* error);
    // Abandons the write: a file keeps its old content, a stream what it was sent.
    void Cancel();
    // Written directly: cancelling cannot take back what was sent.
    bool IsStream() const;

private:
    struct SState;
    std::unique_ptr<SState> state;
};
