#pragma once

#include <QString>

class CDataStorage;
class CImportSink;
struct SFileError;

// The workbook's table as CSV: UTF-8 with a byte-order mark (so that Excel
// opens it as UTF-8), comma-separated, records ended by CR LF, fields quoted
// by RFC 4180 where they hold a quote, a separator, a line break or white
// space at an end.
bool WriteCsv(const CDataStorage& store, const QString& path, SFileError* error);
// Reads such a table; also separated by semicolons (what Excel writes in many
// locales) and without the byte-order mark (what Google Sheets downloads).
// Refuses a file that is not UTF-8 and a quote that is never closed, with the
// line and column.
bool ReadCsvTranslations(const QString& path, CImportSink& sink, SFileError* error);
