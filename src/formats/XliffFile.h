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

// An identifier as an XML name for the `id` attribute: letters, digits, '_'
// and '-' stay, every other UTF-16 unit becomes ".HHHH", and a first unit
// that cannot start a name (or a '_' before an escaped unit) is escaped
// behind a '_'. Distinct identifiers give distinct ids.
QString XliffId(const QString& key);
// The identifier an `id` of XliffId stands for; any other id as it is.
QString KeyOfXliffId(const QString& id);
