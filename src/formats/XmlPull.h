#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A small pull reader of the large parts of an .xlsx package (worksheets,
// shared strings), which unpack to far more than memory should hold: it reads
// its input piece by piece, so memory grows with the largest tag or text, not
// with the part. It checks what the readers of those parts rely on: tags that
// nest and match, quoted attributes, known references; it refuses a
// document type declaration, whose entities could expand or stand for text.
// Names are given without their prefix: writers differ in the prefixes they
// give one namespace ("x:c" or "c").
class CXmlPull
{
public:
    enum class EToken { Start, End, Text, Finished, Failed };
    // Fills `to` with at most `max` bytes: how many, 0 at the end of the
    // input, -1 when the source failed (and has kept its reason).
    using Source = std::function<long long(char* to, long long max)>;

    explicit CXmlPull(Source source);

    EToken Next();
    // The local name of a Start or End token.
    std::string_view Name() const { return name; }
    // The decoded value of a Start token's attribute of that local name;
    // false when the tag has none.
    bool Attribute(const char* localName, std::string* value) const;
    // Appends the characters of a Text token, references decoded.
    void AppendText(std::string& out) const;

    // After Failed: the reason (empty when the source failed), and where,
    // 1-based, in characters.
    const QString& Reason() const { return reason; }
    qint64 Line() const { return line; }
    qint64 Column() const { return column; }

private:
    struct SAttribute
    {
        size_t name;
        size_t nameSize;
        size_t value;
        size_t valueSize;
    };
    enum class EScan { Done, More, Bad };

    bool More();
    EToken Fail(const QString& why, size_t offset);
    EToken ReadMarkup(bool* produced);
    EScan ScanStartTag(size_t* end, bool* selfClosing);
    EToken ReadEndTag();
    bool Find(const char* terminator, size_t from, size_t* found);
    bool CheckReferences(size_t from, size_t to);
    void Locate(size_t offset);

    Source source;
    std::string buffer;
    size_t pos = 0;
    bool atEnd = false;
    bool sourceFailed = false;
    bool failed = false;
    bool started = false;
    bool pendingEnd = false;
    qint64 droppedLines = 0;
    qint64 droppedColumn = 0; // characters after the last line break dropped

    std::string_view name;
    size_t nameSize = 0;
    std::vector<SAttribute> attributes;
    size_t textFrom = 0;
    size_t textSize = 0;
    bool textRaw = false; // CDATA: no references

    std::string openNames; // of the open elements, each followed by '\0'
    std::vector<size_t> openStarts;
    bool rootSeen = false;

    QString reason;
    qint64 line = 0;
    qint64 column = 0;
};
