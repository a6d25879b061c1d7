#pragma once

#include "CDataStorage.h"

#include <QString>

#include <functional>

// Where the imported texts have been. A spreadsheet program that saves a
// workbook damages the white space of cells it never touched (see
// IsSpreadsheetDamage); a game XML file passes through no such program.
enum class EDamageRule { None, Spreadsheet };

// Whether `imported` is `current` as a spreadsheet program is known to save a
// cell: line breaks removed or CR LF turned into CR, tabs removed, runs of two
// or more spaces grown by one, each throughout the text. Any other
// difference is the translator's edit.
bool IsSpreadsheetDamage(const QString& current, const QString& imported);

// The merge's decision for one string: the same rule serves the merge and the
// summary. `current` is null when the string holds no text in that language;
// an empty text for such a string changes nothing. Refused: the text holds a
// character XML cannot carry, which would make the project unsavable; the
// current text stays. DamageKept: spreadsheet damage under that rule.
enum class EImportOutcome { Unchanged, Changed, DamageKept, Refused };
EImportOutcome DecideImportedText(const QString* current, const QString& imported, EDamageRule rule);

using VisitImportedText = std::function<void(SElement* element, TranslationMap::const_iterator found,
                                             const QString& imported, EImportOutcome outcome)>;

// Calls `visit` for every string of the tree under `root` whose identifier
// the map holds, with the text it would receive in `language`.
void ForEachImportedText(SGroup* root, const QString& language, const TranslationMap& translation,
                         EDamageRule rule, const VisitImportedText& visit);
