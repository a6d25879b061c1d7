#pragma once

#include <QtGlobal>

#include <string>

// Byte-level pieces of the project file reader: UTF-8 and XML character rules
// on raw bytes, sixteen at a time where the machine allows.
namespace XmlChars {

bool IsSpace(char c);
bool IsNameStartByte(uchar c);
bool IsNameByte(uchar c);
bool IsXmlCodePoint(uint c);

// The length of the UTF-8 sequence of an XML character at p (lead byte 0x80 or
// above); 0 when it is malformed, overlong, a surrogate, U+FFFE, U+FFFF or
// beyond U+10FFFF; -1 when it is cut off by the end of what is available.
int Utf8Length(const uchar* p, int available);
// The first offset at or after `i` whose byte is not printable ASCII.
int SkipPlainAscii(const uchar* p, int i, int size);
// The first offset at or after `i` whose byte is '<', '&' or a control character.
int SkipPlainValue(const char* p, int i, int size);
// The first offset at or after `i` of the lead byte of U+FFFE or U+FFFF, or `size`.
int FindNonCharacter(const char* p, int i, int size);
qint64 CountNewlines(const char* begin, const char* end);

// Parses the reference that starts with '&' at p[0]: returns its length with
// the ';' and sets the character, or returns 0 when XML does not allow it.
int ParseReference(const char* p, int available, uint* character);
// Whether the `size` bytes at p, starting with '&', may be the start of a
// reference that the bytes after them complete.
bool CouldBeCutReference(const char* p, int size);
void AppendUtf8(std::string& out, uint c);

} // namespace XmlChars
