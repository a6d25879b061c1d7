#pragma once

#include "FileError.h"

#include <QString>
#include <QStringList>

// The project dictionary: the names of characters, places and items that no
// Hunspell dictionary has, one plain UTF-8 file for all the languages beside
// the project ("game.zes" → "game.words.txt"), so that git shares it with
// the project. One word a line; blank lines and lines starting with '#' are
// left alone. A name is written in each script it appears in ("Эльдрин",
// "Eldrin"), and lowercase where it may stand at a sentence's start too.
QString ProjectWordsPath(const QString& projectFile);

// The words of the file at `path`; a file that does not exist holds none.
bool ReadProjectWords(const QString& path, QStringList* words, SFileError* error);

// Adds `word` to the file (made when missing) in its alphabetical place among
// the words, every other line kept: two people adding words rarely touch
// the same line, so git merges their files.
bool AddProjectWord(const QString& path, const QString& word, SFileError* error);
