#pragma once

#include <QString>
#include <QStringList>

struct SFileError;

// A language code becomes an attribute name in the project file and the game
// XML, so it must be an XML name without a colon (a colon would need a
// namespace) and must not collide with the attributes "key", "group" and
// "comment" of a string; nor may it hold white space of any kind, so that
// trimming, as the import does, never turns one code into another.
bool IsValidLanguageCode(const QString& code);

// Russian explanation of what a language code may contain, for messages.
QString LanguageCodeRule();

// Refuses a list that holds a code the files cannot carry, naming the code.
bool CheckLanguageCode(const QString& code, SFileError* error);
bool CheckLanguageCodes(const QStringList& codes, SFileError* error);
