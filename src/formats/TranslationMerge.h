#pragma once

#include "CDataStorage.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>

// Where the imported texts have been: the format a translator's spreadsheet
// program (LibreOffice) saved them in, and so the damage it does to every cell
// it saves, touched or not (see IsSpreadsheetDamage). A game XML file passes
// through no such program.
enum class EDamageRule { None, ExcelXml, Xlsx, Csv };

// Whether `imported` is `current` as LibreOffice saves a cell it did not touch
// in `rule`'s format, straight from the file or through its own .ods, where a
// cell loses its tabs. Excel XML 2003: line feeds and tabs removed (a CR
// stays), a run of two or more spaces at the start grown by one, and a run
// of three or more elsewhere. .xlsx: in a text with a line feed, CR LF and
// CR turned into LF. CSV: every line break turned into LF, and a text that
// reads as a value written back as LibreOffice shows that value
// (IsRenderedValue). Any other difference is the translator's edit.
bool IsSpreadsheetDamage(const QString& current, const QString& imported, EDamageRule rule);

// The merge's decision for one string: the same rule serves the merge and the
// summary. `current` is null when the string holds no text in that language;
// an empty text for such a string changes nothing. Refused: the text holds a
// character XML cannot carry, which would make the project unsavable; the
// current text stays. DamageKept: the damage of `rule`'s route.
enum class EImportOutcome { Unchanged, Changed, DamageKept, Refused };
EImportOutcome DecideImportedText(const QString* current, const QString& imported, EDamageRule rule);

// `state`: what the text's extra data becomes (a finished translation: an
// extra that IsPlain), or null when the import leaves it as it is.
// `category`: Other for the string's text, else the form of a plural string
// that the map holds under FormKey (PluralKey.h).
using VisitImportedText = std::function<void(SElement* element, EPluralCategory category,
                                             TranslationMap::const_iterator found,
                                             const QString& imported, EImportOutcome outcome,
                                             const STextExtra* state)>;

// Calls `visit` for every string of the project whose identifier the map
// holds, with the text it would receive in `language` and, by `states`
// (null: none), its state. A text the string holds already is Changed when
// the file gives it another state; the reference language has none.
void ForEachImportedText(const CDataStorage& store, const QString& language, const TranslationMap& translation,
                         EDamageRule rule, const STranslationStates* states, const VisitImportedText& visit);

// The state `states` gives the imported text of `key`, or null when it says
// nothing of it.
const STextExtra* ImportedState(const STranslationStates* states, const std::string& key);

// `text` in UTF-8, in `buffer`: identifiers are nearly always ASCII, and
// then no allocation is made for each string.
std::string_view Utf8Of(const QString& text, std::string& buffer);
