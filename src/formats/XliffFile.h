#pragma once

#include <QString>

class CDataStorage;
class CImportSink;
struct SFileError;

// XLIFF, the exchange format of translators' CAT tools: one target language
// per file, the project's first language as the source.
bool WriteXliffFile(CDataStorage& store, const QString& path, const QString& language, SFileError* error);
// Reads XLIFF 1.2 and 2.0: the target texts by resname (name), else by id.
bool ReadXliffTranslations(const QString& path, CImportSink& sink, SFileError* error);

// An identifier as an XML name for the `id` attribute: one made of letters,
// digits, '_' and '-' (not starting with a digit or '-') as it is; any other
// behind the mark "l10n-editor.", with every other UTF-16 unit as ".HHHH".
// Distinct identifiers give distinct ids. The export also writes the
// identifier as resname, which the import reads first: the id counts only
// for tools that keep no resname.
QString XliffId(const QString& key);
// The identifier an escaped `id` of XliffId stands for; any other id (a
// foreign tool's "quest.0020", an unmarked id of an earlier export) is the
// identifier as written.
QString KeyOfXliffId(const QString& id);
