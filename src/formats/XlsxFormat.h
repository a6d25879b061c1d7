#pragma once

#include <QString>

class CDataStorage;
class CImportSink;
struct SFileError;

// The workbook as .xlsx (Office Open XML), one worksheet in the layout of the
// Excel XML 2003 export: every cell a string (so "007", "=1+1" and "TRUE"
// stay text), the columns formatted as text, line breaks wrapped, the marker
// and header rows frozen, group rows styled and merged across the table.
// Refuses, naming the string, what a sheet cannot hold: a character XML
// cannot carry, a text over 32,767 characters, more rows or columns than a
// sheet has.
bool WriteXlsx(const CDataStorage& store, const QString& path, SFileError* error);

// Reads the worksheet of an .xlsx archive that holds the export's marker row
// (else the first) by the workbook layout, and says which sheet it read when
// there are several. Cells that hold no text (error values, dates, booleans)
// and rows or cells the sheet gives twice are left out and named. Refuses,
// with the reason, a damaged, truncated or encrypted archive, a part that is
// not XML or declares a document type, an entry outside the archive's tree,
// two entries of one name, rows out of order and a part that would unpack
// to more than its bound (a zip bomb); a place in a sheet is named as
// "лист «X», ячейка B12".
bool ReadXlsxTranslations(const QString& path, CImportSink& sink, SFileError* error);
