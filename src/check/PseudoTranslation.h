#pragma once

#include <QString>

class CDataStorage;

// Pseudo-translation, to see before the translators do whether the game has
// room for longer texts and shows every letter: the reference text with each
// Latin letter accented ("Start" → "Šţåŕţ"), padded with accented filler
// to about 35 % more visible characters and put in brackets, so that a cut
// shows as a missing "]". Placeholders, tags and escapes (what TextShape
// finds) and the white space at both ends stay exactly as they were, and no
// space or line break is added, so the text passes every check against its
// reference.
QString PseudoText(const QString& reference);

// Adds `code` to the project's languages with the pseudo-translation of
// every string's reference text (the first language's). The caller makes
// sure the code is new and valid.
void AddPseudoLanguage(CDataStorage& store, const QString& code);
