#pragma once

#include "CDataStorage.h"
#include "TranslationImport.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class CTranslationReader;
struct SElement;
struct SGroup;

// One string an import would change.
struct SPreviewRow
{
    SGroup* group = nullptr;
    SElement* element = nullptr;
    bool hadText = false; // false: the string holds no text in that language
    QString current;
    QString imported;
    // The file's identifier when the string was found by its source text
    // (the file names no string of the project); empty when found by its own.
    QString bySource;
    // What the text's state becomes, unless the import leaves it alone.
    std::optional<STextExtra> state;
    // Other: the string's text; else the form of a plural string that
    // `current` and `imported` are (the string's rows are neighbours).
    EPluralCategory category = EPluralCategory::Other;
};

// What merging one language of a translation file would do, decided by the
// merge's own rule (ForEachImportedText), before anything changes.
struct SImportPreview
{
    QString language;
    QString reference; // the project's reference language when the preview was made
    QVector<SPreviewRow> rows; // the strings that would change, in the order of the project file
    int newTexts = 0;          // rows whose string has no text, or an empty one, yet
    int changedTexts = 0;      // rows that replace a text
    int unchanged = 0;         // strings whose text the file gives as it is
    int damagedKept = 0;       // texts a spreadsheet program damaged; the current text stays
    int refused = 0;           // texts holding a character XML cannot carry; not imported
    int olderSource = 0;       // translations of another source text than the project's; imported as needing review
    int needsReview = 0;       // rows whose text comes in as needing review (stale, fuzzy, draft)
    QStringList unknownKeys;   // identifiers of the file with a text in that language that the project lacks
    std::vector<SSourceMatch> bySource; // texts given to strings by their source text
    bool outOfMemory = false;  // the preview could not be made; everything else is empty
};

SImportPreview PreviewImport(const CTranslationReader& reader, const CDataStorage& store, const QString& code);

// Sets the imported text (and state) of every row whose `chosen` entry is
// true (all rows when `chosen` is empty), a text of the reference language
// marking the string's translations for review, whole or not at all: when memory runs out
// half-way the project is left as it was and bad_alloc propagates, as it
// does for a preview that ran out of memory. Returns how many strings
// received a text; `previous`, when given, each of them with the text and
// extra data it held before.
int ApplyPreviewRows(const SImportPreview& preview, const QVector<bool>& chosen,
                     std::vector<STextChange>* previous = nullptr);
