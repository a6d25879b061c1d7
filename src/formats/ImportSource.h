#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>

struct SFileError;


// The text of an import file (workbook or game XML) as UTF-8, ready for
// pugixml to parse in place. A file in another encoding is decoded by its
// byte-order mark or the encoding its XML declaration names (windows-1251,
// KOI8-R, ISO-8859-x, UTF-16 and whatever else Qt knows): pugixml reads only
// the UTF family and would take every other byte for broken UTF-8.
class CImportSource
{
public:
    CImportSource() = default;
    ~CImportSource();
    CImportSource(const CImportSource&) = delete;
    CImportSource& operator=(const CImportSource&) = delete;

    // False with a report naming the file, and the place where there is one:
    // not a regular file, unreadable, an encoding that cannot be decoded, or
    // bytes that are not text in the file's encoding.
    bool Read(const QString& path, SFileError* error);

    // The UTF-8 text, allocated by pugixml's allocator; Release hands it over
    // to pugixml (load_buffer_inplace_own), which then changes it as it parses.
    char* Bytes() const { return bytes; }
    size_t Size() const { return size; }
    char* Release();

    // Bytes [from, to) of the UTF-8 text as it was before parsing.
    QByteArray Original(qint64 from, qint64 to) const;
    // Line and column (1-based, in characters) of a byte offset of the UTF-8 text.
    void Locate(qint64 offset, qint64* line, qint64* column) const;

private:
    QString path;
    char* bytes = nullptr;
    size_t size = 0;
    // The UTF-8 text of a decoded file; empty when the file is read as it is.
    QByteArray decoded;
    mutable QFile file; // for Original, opened on first use
};
