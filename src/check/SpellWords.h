#pragma once

#include "TextShape.h"

#include <vector>

// One word of a text that the spelling check looks up.
struct SWordSpan
{
    int start;
    int length;
};

// The words of `shape.text` worth looking up in a dictionary, in text order.
// What the scan found (placeholders, tags, escapes) separates words and is
// never read. Of the rest, a run of characters between white space is left
// out whole when it is a URL or an address ("://", "www.", "@") or a name of a
// file, a domain or an identifier (a '.', '/' or '\' between two letters or
// digits: "ui.png", "т.е."). A word is letters and marks, joined by a hyphen
// or an apostrophe between two letters ("кто-то", "don't"); it is skipped
// when it has a digit or '_' in it or beside it ("x2", "MP3", "hp_bar"), when
// it is one letter, when it has no lowercase letter ("OK", "HP") and when a
// capital follows a letter inside it ("iPhone", "DarkSouls"): such words are
// abbreviations, identifiers and invented names, not prose.
void FindSpellWords(const STextShape& shape, std::vector<SWordSpan>* words);
