#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <vector>

class CDataStorage;
struct SElement;
struct SGroup;

// The one layout of every workbook export (Excel XML 2003, .xlsx, CSV): a
// marker row, a header row "Key", "Comment" and the language codes, then a
// row per group followed by a row per string of that group with an identifier.
extern const QLatin1String kWorkbookMarker;

// The name of the one worksheet, from the root group's name: Excel refuses
// sheet names with the characters :\/?*[], longer than 31 UTF-16 units,
// empty, or starting or ending with an apostrophe.
QString SheetName(const QString& groupName);

// A row below the header: a group row (element null) or a string row.
struct SSheetRow
{
    const SGroup* group = nullptr;
    const SElement* element = nullptr;
};

// The rows below the header in the order every writer walks the tree.
std::vector<SSheetRow> SheetRows(const SGroup* root);
// The header row's cells; `states`: the languages with a state column
// after the texts (SheetStates.h).
QStringList HeaderCells(const QStringList& languages, const QStringList& states = QStringList());
// The cells of a string row: identifier, comment and a text per language,
// empty where the string holds none, then the state of each of `states`.
QStringList StringCells(const SElement& element, const QStringList& languages,
                        const QStringList& states = QStringList());

// The note on a group row of a group below a child of the root (`depth` 2
// and more), which the Excel XML workbook carries as the group cell's
// comment: "Внутри «Меню», уровень вложенности 2". The depth is what gives
// the tree back; the parent's name is for the translator.
QString GroupDepthNote(const QString& parentName, int depth);
// The depth such a note names, or 0 when it names none.
int DepthOfGroupNote(const QString& note);
