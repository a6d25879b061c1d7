#pragma once

#include "GroupPath.h"

#include <QString>

class CDataStorage;
struct SElement;
struct SGroup;
struct SFileError;

// Refuses a write because a string holds a character that XML cannot carry,
// naming the group, the identifier, the field (a language code for a text)
// and the character, so that the user can find and fix it. Returns false.
bool RefuseCharacter(SFileError* error, const SGroup* group, const SElement* element,
                     const QString& field, uint character);
// The same for a group name.
bool RefuseGroupNameCharacter(SFileError* error, const SGroup* group, uint character);
// The same for a language code.
bool RefuseLanguageCodeCharacter(SFileError* error, const QString& code, uint character);

// Whether `value` holds a character XML cannot carry (a control character
// other than tab, line feed and carriage return, U+FFFE, U+FFFF, an unpaired
// surrogate); the first one goes to `character`.
bool FindUnwritableCharacter(const QString& value, uint* character);

// The values (identifiers, comments, texts, group names) that hold a
// character XML cannot carry, so that a save would be refused.
int CountUnwritableValues(CDataStorage& store);
// Removes those characters from every value: the repair the window offers
// when a save is refused for them. Returns how many values changed.
int RemoveUnwritableCharacters(CDataStorage& store);
