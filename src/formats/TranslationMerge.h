#pragma once

#include "CDataStorage.h"

#include <QString>

#include <functional>

// The merge's decision for one string: the same rule serves the merge and the
// summary. `current` is null when the string holds no text in that language.
// Refused: the text holds a character XML cannot carry, which would make the
// project unsavable; the current text stays.
enum class EImportOutcome { Unchanged, Changed, DamageKept, Refused };
EImportOutcome DecideImportedText(const QString* current, const QString& imported);

using VisitImportedText = std::function<void(SElement* element, TranslationMap::const_iterator found,
                                             const QString& imported, EImportOutcome outcome)>;

// Calls `visit` for every string of the tree under `root` whose identifier
// the map holds, with the text it would receive in `language`.
void ForEachImportedText(SGroup* root, const QString& language, const TranslationMap& translation,
                         const VisitImportedText& visit);
