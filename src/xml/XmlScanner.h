#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <string>
#include <string_view>
#include <unordered_set>

class QIODevice;
class QTextCodec;

// A fast, strict pull reader for the project file. It reads the document in
// chunks (1 MiB unless a test asks for fewer bytes, so that every construct
// straddles a refill), so memory stays bounded by the largest single tag, and it
// checks well-formedness as XML 1.0 requires: UTF-8 of allowed characters
// only, matching tags, unique attributes, known references. It refuses what a
// project file never needs: a document type declaration (so no entity of the
// file can expand or reach outside the file) and encodings other than UTF-8.
// Element text is checked and skipped, since no element of the project file
// carries text.
class CXmlScanner
{
public:
    static constexpr int kDefaultChunk = 1 << 20;

    explicit CXmlScanner(QIODevice* device, int chunk = kDefaultChunk);

    // Reads raw control characters other than NUL in attribute values instead
    // of refusing the document (an earlier writer of project files wrote them);
    // ControlCharacter() tells which value held one.
    void TolerateControlCharacters() { tolerateControls = true; }
    // The caller has transcoded the document to UTF-8: its declaration may
    // name the encoding it was written in.
    void AcceptDeclaredEncoding() { anyEncoding = true; }

    // Like QXmlStreamReader: true at the next child start element; false at
    // the end of the current element, the end of the document or an error.
    bool NextStartElement();
    void SkipCurrentElement();
    // Reads what the current element contains, calling `onStart` at each
    // nested start element and `onEnd` at each nested end element.
    template <typename Start, typename End>
    void ReadSubtree(Start&& onStart, End&& onEnd);

    bool ElementNameIs(const char* name) const;
    QString ElementName() const;

    // The attributes of the current start element, valid until the next read.
    int AttributeCount() const { return attributeCount; }
    bool AttributeNameIs(int index, const char* name) const;
    std::string_view AttributeName(int index) const;
    QString AttributeValue(int index) const { return attributes[index].value; }
    // The first control character the value held, when tolerated; 0 when none.
    uint ControlCharacter(int index) const { return attributes[index].controlCharacter; }
    // The value of the attribute named `name`; empty when there is none.
    QString Value(const char* name) const;

    bool HasError() const { return !error.isEmpty(); }
    QString ErrorString() const { return error; }
    qint64 LineNumber() const;
    qint64 ColumnNumber() const;

private:
    enum class Token { StartElement, EndElement, End, Error, Skipped };
    struct SAttribute { int name = 0; int nameSize = 0; QString value; uint controlCharacter = 0; };

    Token Next();
    void StartDocument();
    Token ReadMarkup();
    Token ReadStartTag();
    Token ReadEndTag();
    bool SkipText();
    bool SkipUntil(int opener, const char* terminator, const char* what);
    bool ReadProcessingInstruction(bool atStart);
    int FindTagEnd();
    bool ReadName(int& i, const char* what);
    bool ParseAttributes(int i, int end);
    bool IsRepeatedName(int name, int nameSize);
    bool ReadValue(int from, int to, SAttribute* attribute);
    bool CheckRange(int from, int to);
    bool Refill();
    bool Fail(const QString& reason, int offset);
    Token Failed(const QString& reason) { Fail(reason, pos); return Token::Error; }
    QString OpenName() const;

    QIODevice* device;
    int chunk;
    QTextCodec* utf8;
    QByteArray buffer;
    int pos = 0;
    bool started = false;
    bool tolerateControls = false;
    bool anyEncoding = false;
    bool atEnd = false;
    qint64 droppedBytes = 0;
    qint64 droppedLines = 0;
    mutable int countedOffset = 0;
    mutable qint64 countedLines = 0;
    qint64 droppedColumn = 0;
    int errorOffset = -1;
    QString error;

    int tagName = 0;
    int tagNameSize = 0;
    QVector<SAttribute> attributes;
    std::unordered_set<std::string_view> attributeNames; // of a tag with many attributes
    int attributeCount = 0;
    std::string openNames;
    QVector<int> openStarts;
    std::string decoded;
    bool pendingEnd = false;
    bool rootSeen = false;
};

template <typename Start, typename End>
void CXmlScanner::ReadSubtree(Start&& onStart, End&& onEnd)
{
    for (int depth = 1; depth > 0;) {
        const Token token = Next();
        if (token == Token::StartElement) {
            ++depth;
            onStart();
        } else if (token == Token::EndElement) {
            if (--depth > 0)
                onEnd();
        } else {
            return;
        }
    }
}
