#pragma once

#include <QString>
#include <QVector>

class CDataStorage;
struct SElement;
struct SFileError;
struct SGroup;

// Which identifiers of a project the game's source tree mentions.
struct SCodeUsage
{
    struct SUnused { const SGroup* group; const SElement* element; };
    struct SMissing { QString key; QString file; int line; };   // the first mention
    QVector<SUnused> unused;     // strings the code never names, in project order
    QVector<SMissing> missing;   // identifiers the code names that the project lacks, by name
    int files = 0;               // text files read
};

// A quoted identifier: "menu_start", 'item.sword', "hud-title".
QString DefaultCodePattern();
// "game.zes" → "game.code-pattern.txt" beside it: its first line that is
// neither empty nor a "#" comment is the project's own pattern.
QString ProjectCodePatternPath(const QString& projectFile);
// The project's own pattern, or the default when it has none; false with the reason for an unreadable file.
bool ProjectCodePattern(const QString& projectFile, QString* pattern, SFileError* error);

// Reads every text file under `sources` (not hidden folders such as .git, nor
// binary files, nor files over 16 MiB) and takes each match of `pattern` (its
// first group, when it has one) as an identifier the code uses. False with
// the reason when the folder cannot be read or the pattern is invalid.
bool FindCodeUsage(const CDataStorage& store, const QString& sources, const QString& pattern,
                   SCodeUsage* usage, SFileError* error);
