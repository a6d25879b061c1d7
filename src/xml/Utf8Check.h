#pragma once

#include <QtGlobal>

#include <cstddef>

// The offset of the first byte that is not well-formed UTF-8, or -1: what
// QString::fromUtf8 would turn into U+FFFD (a byte that starts no sequence, a
// sequence cut short, an overlong form, a surrogate, a code point beyond
// U+10FFFF). Sixteen bytes at a time where the machine allows: import files
// are checked whole before they are parsed.
qint64 FirstInvalidUtf8(const char* text, size_t size);
