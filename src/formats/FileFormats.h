#pragma once

#include "TranslationMerge.h"

#include <QString>
#include <QStringList>
#include <QVector>

class CDataStorage;
class CImportSink;
struct SFileError;

// Writes the project to `path`: every language, or only `language` when the
// format holds one language per file.
using WriteFormatFile = bool (*)(CDataStorage& store, const QString& path, const QString& language,
                                 SFileError* error);
// Reads a translation file into the import: its language codes, then its
// identifiers and their texts. False with a report when the file cannot be read.
using ReadFormatFile = bool (*)(const QString& path, CImportSink& sink, SFileError* error);

// One file format the project travels in: everything the menus, the file
// dialogs, the import dialog and l10n-tool need to know of it.
struct SFileFormat
{
    QString id;        // "excel": l10n-tool's "--from excel" and "export-excel"
    QString label;     // "Excel XML 2003": how the import dialog and its messages name the format
    QString extension; // "xml": completes a path chosen without it
    QString filter;    // "*.xml": the file dialogs' filter
    bool oneLanguage = false; // a file holds one language, chosen at export
    // The spreadsheet program the texts pass through, which damages cells it
    // saves (see IsSpreadsheetDamage); None: no such program.
    EDamageRule damage = EDamageRule::None;
    WriteFormatFile write = nullptr; // null: no export
    ReadFormatFile read = nullptr;   // null: no import

    // The window's export command.
    QString exportMenu;     // the title of the menu that holds it
    QString exportAction;   // "Экспорт в Excel..."
    QString exportShortcut; // in QKeySequence's portable text; empty: none
    QString exportCaption;  // the save dialog's caption
    QString exportDone;
    QString exportFailed;
    // The window's import command, in the "Excel" menu.
    QString importAction;
    QString importShortcut;

    // l10n-tool: "export-<id>" and "import --from <id>".
    QString exportSummary; // one line in the tool's command list
    QString writtenWhat;   // "книгу Excel XML 2003", in "Записывает ... так же, как ..."
    QString fileNoun;      // "книга Excel XML 2003", in the help of --from
};

// Every format, in the order of the menus and the help.
const QVector<SFileFormat>& FileFormats();
// The format with that id, or null.
const SFileFormat* FindFileFormat(const QString& id);
// The ids of the formats that can be imported, in table order.
QStringList ImportFormatIds();
// "excel, game или xlsx": a choice among ids, for messages and the help.
QString ChoiceOfIds(const QStringList& ids);
