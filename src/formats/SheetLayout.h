#pragma once

#include "PluralCategory.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class CDataStorage;
class CImportSink;
struct SElement;
struct SGroup;

// The one layout of every workbook export (Excel XML 2003, .xlsx, CSV): a
// marker row, a header row "Key", "Comment" and the language codes, then a
// row per group followed by a row per string of that group with an identifier.
// A project with length limits has a last column "Limit": the limit that
// holds for each string, its group's too, written as LimitAsText writes it.
extern const QLatin1String kWorkbookMarker;
extern const QLatin1String kLimitHeader;

// The name of the one worksheet, from the root group's name: Excel refuses
// sheet names with the characters :\/?*[], longer than 31 UTF-16 units,
// empty, or starting or ending with an apostrophe.
QString SheetName(const QString& groupName);

// A row below the header: a group row (element null) or a string row.
struct SSheetRow
{
    const SGroup* group = nullptr;
    const SElement* element = nullptr;
    // Other: the string's own row; else a row of a form of a plural string
    // (FormRowKey in PluralKey.h).
    EPluralCategory form = EPluralCategory::Other;
};

// The rows below the header in the order every writer walks the tree; a
// plural string's row is followed by one per further category that any of
// `languages` has.
std::vector<SSheetRow> SheetRows(const SGroup* root, const QStringList& languages);
// Those categories, in CLDR order.
std::vector<EPluralCategory> FormRowsOf(const QStringList& languages);
// The header row's cells; `states`: the languages with a state column
// after the texts (SheetStates.h).
QStringList HeaderCells(const QStringList& languages, const QStringList& states = QStringList());
// The cells of a string row: identifier, comment and a text per language,
// empty where the string holds none, then the state of each of `states`; of
// a form's row (`form` not Other), the form of each language, and no states.
QStringList StringCells(const SElement& element, const QStringList& languages,
                        const QStringList& states = QStringList(), EPluralCategory form = EPluralCategory::Other);
// Whether any string or group below `root` has a length limit.
bool HasLengthLimits(const SGroup* root);
// The cells of a row below the header: a group's name alone, or a string's
// cells, with `limits` its limit last.
QStringList SheetRowCells(const SSheetRow& row, const QStringList& languages, const QStringList& states,
                          bool limits);
// The limit that holds for a string as its cell shows it; empty: none.
QString LimitCell(const SGroup* group, const SElement* element);
// Hands the current string's limit cell (UTF-8) to `sink`; a cell that reads
// as no limit is named with `where` ("столбец 4, строка «start»") and left out.
void ReadLimitCell(CImportSink& sink, const std::string& text, const QString& where);

// The note on a group row of a group below a child of the root (`depth` 2
// and more), which the Excel XML workbook carries as the group cell's
// comment: "Внутри «Меню», уровень вложенности 2". The depth is what gives
// the tree back; the parent's name is for the translator.
QString GroupDepthNote(const QString& parentName, int depth);
// The depth such a note names, or 0 when it names none.
int DepthOfGroupNote(const QString& note);
