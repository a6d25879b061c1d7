#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

struct SFileError;

// A zip archive from outside (an .xlsx workbook), opened for reading its
// parts into memory, never onto the disk. Opening refuses a damaged or
// truncated archive, an encrypted one, one with an entry whose name
// leads outside the archive's tree ("../x", "/x", "C:x") and one with two
// entries of one name (compared without regard to case); reading a part
// refuses one whose content fails its checksum or would unpack to more than
// its bound (a zip bomb). Every refusal names the archive and the part.
class CZipArchive
{
public:
    CZipArchive();
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    bool Open(const QString& path, SFileError* error);
    // Part names compare without regard to case, as in Office Open XML.
    bool Contains(const QString& name) const;
    bool Read(const QString& name, QByteArray* content, SFileError* error);
    // A part piece by piece, one part at a time: opening refuses what Read
    // refuses before unpacking; each read gives up to `size` bytes and
    // returns how many, 0 at the part's end (its checksum checked) or -1 with
    // the report. Opening another part or closing ends the one open.
    bool OpenPart(const QString& name, SFileError* error);
    long long ReadPart(char* to, long long size, SFileError* error);
    void ClosePart();
    // Every part's name, in no particular order.
    QStringList Names() const;

    // The most a part may unpack to: 100 times its packed size, at least
    // 64 MiB, never more than 1 GiB.
    static qint64 PartBound(qint64 packedSize);

private:
    bool TooLarge(SFileError* error);
    struct SState;
    std::unique_ptr<SState> state;
};

// "xl/worksheets/sheet1.xml" from the folder of the part that refers
// ("xl/") and a relationship's target ("worksheets/sheet1.xml",
// "/xl/worksheets/sheet1.xml", "../xl/x.xml"); empty when the target leads
// outside the archive.
QString ResolvePartName(const QString& fromFolder, const QString& target);
