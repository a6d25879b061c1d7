#pragma once

#include <QString>

#include <optional>
#include <string>

class CDataStorage;
class CImportSink;
struct SFileError;

// gettext PO, the file of translation platforms and PO editors: one language
// per file. msgctxt is the identifier (so two strings with the same source
// text stay two entries), msgid the text of the project's first language,
// msgstr the translation, "#." the comment and "#:" the group path. An entry
// msgfmt would refuse for its line breaks is written fuzzy, with the reason.
//
// A project made from a catalog names each message as gettext does, by
// msgctxt and msgid together (GettextKey); such an identifier is written
// back as the entry it came from (EntryContext), so that the catalog and the
// project's exports pair entry for entry.

// The identifier of a gettext message: its msgid, or "msgctxt|msgid" when it
// has a msgctxt (an empty one too: gettext tells it from none). UTF-8.
std::string GettextKey(const std::string& context, const std::string& msgid, bool hasContext);
// The msgctxt a string's entry is written with: none when the identifier is
// the source text itself, the part before "|" when it is "context|source",
// else the identifier.
std::optional<QString> EntryContext(const QString& key, const QString& source);
bool WritePoFile(CDataStorage& store, const QString& path, const QString& language, SFileError* error);
// The template (POT): the same entries with every msgstr empty.
bool WritePotFile(CDataStorage& store, const QString& path, const QString& language, SFileError* error);
// Reads a PO file with libgettextpo, the parser of gettext's own tools: the
// msgstr of every entry by its msgctxt, with its msgid as the source text
// that was translated, in the language the file names (see AddPoLanguage),
// decoded from the header's charset (UTF-8 when it names none) as gettext
// decodes it. Fuzzy entries and entries whose msgctxt another entry shares are
// left out and reported; obsolete ones are ignored.
bool ReadPoTranslations(const QString& path, CImportSink& sink, SFileError* error);
