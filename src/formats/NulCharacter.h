#pragma once

#include <QString>

#include <cstddef>

// A NUL (U+0000) cannot be in a text of the project (XML cannot carry it), and
// a text cut at one would not be the whole translation: an imported text that
// holds one is left out and named, never cut silently.

// Overwrites every character reference to U+0000 ("&#0;", "&#x00;") in the
// UTF-8 text of an XML file with as many 0xFF bytes, which UTF-8 never holds:
// pugixml would decode it to a NUL and so end the text there unseen. The
// offsets of everything else stay as they were.
void MarkNulReferences(char* xml, size_t size);

// The offset of the first NUL, or of the mark of a reference to one, in the
// UTF-8 `text`; `size` when there is none.
size_t FindNul(const char* text, size_t size);

// Why a text with a NUL at byte `at` is left out, quoting what comes before it.
QString NulLeftOutReason(const char* text, size_t at);

// The place (1-based line and column) of the first escape of a NUL ("\0",
// "\x00") in a quoted string of a PO file, outside comments; false when there
// is none (a file not in UTF-8 is not looked at). gettext's parser ends the
// string there without a word, and which entry it belongs to it does not say,
// so such a file is refused.
bool FindPoNulEscape(const QByteArray& po, qint64* line, qint64* column);
