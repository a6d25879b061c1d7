#pragma once

#include "CDataStorage.h"

#include <QString>
#include <QStringList>

struct SFileError;

enum class EImportFormat { Excel, Game };

// What merging one language of an import file would do to the project.
struct SImportSummary
{
    int changed = 0;     // strings that receive a new or changed text
    int unknownKeys = 0; // identifiers of the file that the project lacks
    int damagedKept = 0; // texts a spreadsheet program damaged; the current text stays
};

// Reads a workbook or a game XML file once and offers its languages; the
// import dialog and the command-line tool both use it.
class CTranslationReader
{
public:
    CTranslationReader();
    ~CTranslationReader();
    CTranslationReader(const CTranslationReader&) = delete;
    CTranslationReader& operator=(const CTranslationReader&) = delete;

    // False with a report when the file cannot be read or is not XML; a file of
    // the other format loads but offers no language.
    bool Load(const QString& path, EImportFormat format, SFileError* error);
    // The codes to offer, trimmed, in column order, blanks left out.
    QStringList OfferedLanguages() const;
    // Identifier to text of `code`, each text from its own row or element;
    // identifiers the file gives no text for in that code are absent.
    TranslationMap Assemble(const QString& code) const;
    SImportSummary Summarize(const CDataStorage& store, const QString& code) const;

private:
    struct SData;
    SData* data;
};
