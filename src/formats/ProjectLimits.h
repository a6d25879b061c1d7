#pragma once

#include "LengthLimit.h"

class CXmlScanner;
class CXmlWriter;

// A length limit in the project file: a `limit` element, first child of its
// string's `s` or its group's `group`, such as
// <limit characters="40" font="fonts/Main.ttf" size="16" width="300" lines="2"/>
// (the box's four attributes come together or not at all).

// False when the font's name holds a character XML cannot carry.
bool WriteLengthLimit(CXmlWriter& out, const SLengthLimit& limit);
// Reads the attributes of the `limit` element the reader stands on; false,
// with why in Russian, at one this program does not know or a bad value.
bool ReadLengthLimit(const CXmlScanner& reader, SLengthLimit* limit, QString* why);
