#pragma once

#include "OutputFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

class QIODevice;
struct SFileError;

// Streaming XML serializer that writes exactly the layout of Qt's DOM
// serializer at an indentation of one space per level (one element per line,
// "<a/>" for an element without content, text content inline), but with the
// attributes in the order they are given and every line feed inside an
// attribute value written as "&#10;"; levels deeper than 64 are indented as
// level 64. Output goes to the device in chunks of
// about 1 MiB, so a document of any size costs no extra memory.
//
// Characters that XML 1.0 cannot carry (control characters other than tab,
// line feed and carriage return, U+FFFE, U+FFFF, unpaired surrogates) are
// refused: Attribute() and Text() return false and InvalidCharacter() tells
// which one, so that the caller can name the string that holds it.
class CXmlWriter
{
public:
    // `depth`: for a fragment of a larger document, how deep its elements stand.
    explicit CXmlWriter(QIODevice* device, int depth = 0);
    ~CXmlWriter();
    CXmlWriter(const CXmlWriter&) = delete;
    CXmlWriter& operator=(const CXmlWriter&) = delete;

    void Raw(QLatin1String bytes);
    void StartElement(QLatin1String name);
    bool Attribute(QLatin1String name, const QString& value);
    bool Attribute(const QString& name, const QString& value);
    // Element text. Line feeds stay raw unless `lineFeedsAsReferences`.
    bool Text(const QString& text, bool lineFeedsAsReferences = false);
    void EndElement();
    // Writes the children [0, count) of the current element, `build` writing
    // those of [begin, end) into a writer of its own; blocks of them are built
    // on worker threads and written in order, a few blocks in memory at a
    // time. `build` must only read shared data and returns the first child it
    // could not write, or -1. Returns the first failing child, or -1.
    // Reports the children written to the thread's CProgress; when it asks to
    // stop, writes no more children and Cancelled() turns true.
    using BuildRange = std::function<int(CXmlWriter& out, int begin, int end)>;
    int WriteInParallel(int count, const BuildRange& build);
    bool Cancelled() const { return cancelled; }
    // Flushes what is buffered; false when the device refused bytes.
    bool Finish();

    uint InvalidCharacter() const { return invalidCharacter; }

private:
    enum class Escape { Attribute, Text, TextWithLineFeedReferences };

    bool Escaped(const QString& value, Escape mode);
    bool EscapedPiece(const QString& value, int start, int end, Escape mode);
    char* Room(int size);
    void Flush();

    QIODevice* device;
    QByteArray buffer;
    char* data = nullptr;
    int used = 0;
    std::vector<QLatin1String> openElements; // names are literals that outlive the writer
    bool startTagOpen = false;
    bool lastChildWasText = false;
    bool deviceFailed = false;
    bool cancelled = false;
    uint invalidCharacter = 0;
};

// A writer into memory that is thrown away: a piece that failed in a parallel
// write is written again alone into one, to learn what was refused.
class CScratchXmlWriter
{
public:
    CScratchXmlWriter();
    CXmlWriter& Writer() { return writer; }

private:
    QByteArray bytes;
    QBuffer device;
    CXmlWriter writer;
};

// Builds a document into the writer; false (with `error` filled) stops the write.
using BuildXml = std::function<bool(CXmlWriter& out, SFileError* error)>;

// Writes the document through COutputFile: the file at `path` is replaced only
// when every byte was written and committed; otherwise it stays as it was.
// Stopped through the thread's CProgress, the write fails with an empty reason.
bool WriteXmlFile(const QString& path, const BuildXml& build, SFileError* error,
                  COutputFile::EFlush flush = COutputFile::EFlush::ToDisk);
bool WriteXmlToBuffer(QByteArray* out, const BuildXml& build, SFileError* error);

// "U+0001" for messages about refused characters.
QString CharacterName(uint character);
