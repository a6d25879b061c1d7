#pragma once

#include "CDataStorage.h"
#include "TranslationMerge.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

class CImportSink;
struct SFileError;
struct SFileFormat;

// What merging one language of an import file would do to the project.
struct SImportSummary
{
    int changed = 0;     // strings that receive a new or changed text
    int unchanged = 0;   // strings whose text the file gives as it already is
    int unknownKeys = 0; // identifiers of the file with a text in that language that the project lacks
    int damagedKept = 0; // texts a spreadsheet program damaged; the current text stays
    int refused = 0;     // texts holding a character XML cannot carry (such as U+0001); not imported
    int olderSource = 0; // translations of another source text than the project's; imported as needing review
    int needsReview = 0; // strings whose text comes in as needing review (stale, fuzzy, draft)
    bool outOfMemory = false; // the counts could not be made; all are 0
};

// A translation the file gives for a string whose source text in the
// project is not the one the file says was translated.
struct SOlderSource
{
    SElement* element = nullptr;
    QString language;      // of the source texts
    QString fileSource;    // what the translator translated
    QString projectSource; // the string's text now
};

// A text of the file under an identifier the project lacks, given to the
// strings whose text in the source language is the source it was translated
// from (as gettext's msgmerge matches exact sources).
struct SSourceMatch
{
    QString fileKey;  // the file's identifier (a po2xliff id, a msgid)
    QString source;   // the source text it was translated from
    QStringList keys; // the strings that take its text
};

// Reads a translation file of any importable format once and offers its
// languages; the import dialog and the command-line tool both use it. Only a
// compact copy of the identifiers and texts is kept: the parsed document is
// dropped as soon as it has been walked.
class CTranslationReader
{
public:
    CTranslationReader();
    ~CTranslationReader();
    CTranslationReader(const CTranslationReader&) = delete;
    CTranslationReader& operator=(const CTranslationReader&) = delete;

    // False with a report when the file cannot be read in that format (not
    // XML, a damaged archive); a file of another format may load but offer no
    // language. Replaces what an earlier Load read. `structure`, when given,
    // receives the strings, groups, sources and comments as the file gives
    // them (for a project made from files).
    bool Load(const QString& path, const SFileFormat& format, SFileError* error,
              CImportSink* structure = nullptr);
    // The codes to offer, trimmed, in column order, blanks left out. A code that
    // the project could not store is not offered; see RefusedLanguages.
    QStringList OfferedLanguages() const;
    // What the file lacks when it names no language at all (an XLIFF file
    // without target-language): then its texts are given under any valid
    // code the caller chooses. Empty when the file names a language.
    QString UnnamedLanguage() const;
    // Whether the file gives texts under `code`: an offered code, or any
    // valid code for a file that names no language.
    bool Gives(const QString& code) const;
    // One report per header code (or `language` name) that is not a valid
    // language code even when trimmed, and what the reader chose (see
    // CImportSink::Notice), in file order, for the caller to show.
    QVector<SFileError> RefusedLanguages() const;
    // One report per text of `code` that the file gives but that was left
    // out (see CImportSink::SkipText), in file order, naming its string;
    // then one per text holding a NUL (see NulCharacter.h), then one per
    // ambiguous identifier (rows with different texts).
    QVector<SFileError> SkippedTexts(const QString& code) const;
    // Identifier to text of `code`, each text from its own row or element;
    // identifiers the file gives no text for in that code, or ambiguous ones,
    // are absent. A code the file does not give yields an empty map.
    TranslationMap Assemble(const QString& code) const;
    // The strings of the project whose source text differs from the one the
    // file says its translation of `code` was made from.
    std::vector<SOlderSource> OlderSources(const CDataStorage& store, const QString& code) const;
    // SkippedTexts, the identifiers a spreadsheet rewrote, and for the
    // project's reference language, whose texts have no state, the texts that
    // would need review: every text of `code` the file gives that an import
    // leaves out, with its reason.
    QVector<SFileError> LeftOut(const CDataStorage& store, const QString& code) const;
    // One report per text of `code` that an import brings in as needing
    // review rather than finished, with the reason: the file marks it
    // unfinished, or it is a translation of another source (OlderSources).
    QVector<SFileError> ForReview(const CDataStorage& store, const QString& code) const;
    // Assemble without what an import leaves out: what an import of `code`
    // into this project takes from the file. `older`, when given, receives
    // the translations of older sources; `bySource` the texts given to
    // strings by their source text (SSourceMatch); `states` what the file
    // says of the texts' states, those translations needing review.
    TranslationMap Certain(const CDataStorage& store, const QString& code,
                           std::vector<SOlderSource>* older = nullptr,
                           std::vector<SSourceMatch>* bySource = nullptr,
                           STranslationStates* states = nullptr) const;
    // The texts of `code` that go to strings by their source text.
    std::vector<SSourceMatch> SourceMatches(const CDataStorage& store, const QString& code) const;
    // What Merge would do.
    SImportSummary Summarize(const CDataStorage& store, const QString& code) const;
    // Merges the texts of `code` into the project by the rule of the file's
    // format; `changed` receives the number of strings that received a text.
    // When memory runs out, false with a report, and the project is as it was.
    // `previous`, when given, receives the changed strings with their former texts.
    bool Merge(CDataStorage& store, const QString& code, int* changed, SFileError* error,
               std::vector<STextChange>* previous = nullptr) const;
    // For the next Load of a sheet without the export's layout: the header of
    // its column of identifiers (empty: found by its name, else the first).
    void SetKeyColumn(const QString& header);
    // Whether the file's texts passed through a spreadsheet program.
    EDamageRule DamageRule() const;

private:
    struct SData;
    struct SChosenRows;
    SChosenRows ChooseRows(int slot) const;
    SFileError NulLeftOut(size_t row, int slot) const;
    SChosenRows ChooseFor(const CDataStorage& store, int slot) const;
    bool MatchSources(const CDataStorage& store, SChosenRows& chosen, const std::vector<size_t>& unknown) const;
    std::vector<SOlderSource> OlderOf(const CDataStorage& store, const SChosenRows& chosen) const;
    // Certain, with the texts of the reference language it leaves out for
    // needing review (reasons by identifier).
    TranslationMap Take(const CDataStorage& store, const QString& code, std::vector<SOlderSource>* older,
                        std::vector<SSourceMatch>* bySource, STranslationStates* states,
                        QVector<SFileError>* unfinishedReference) const;
    SData* data;
};

// The readers of the two XML formats, for the table of formats.
bool ReadExcelXmlTranslations(const QString& path, CImportSink& sink, SFileError* error);
bool ReadGameXmlTranslations(const QString& path, CImportSink& sink, SFileError* error);
