#pragma once

#include "CatalogNotes.h"
#include "LengthLimit.h"
#include "TextState.h"

#include <QString>

#include <cstddef>
#include <string_view>

// What the reader of one translation file format hands to the import: first
// the language codes of the file, then, string by string, an identifier and
// its texts. The import keeps them, pairs them by identifier and merges them
// by one rule whatever the format.
class CImportSink
{
public:
    virtual ~CImportSink() = default;
    // The slot of a language code (UTF-8, NUL-terminated, untrimmed), or -1
    // when it is blank, refused (then reported with `where`, e.g. "столбец 3")
    // or named before.
    virtual int AddCode(const char* utf8, const QString& where) = 0;
    // The slot of the one language of a file that names none (an XLIFF file
    // without target-language, a PO file without a Language header):
    // `missing` says what the file lacks. The caller chooses the language
    // (the tool's --language, the dialog's choice); until then the texts of
    // this slot are offered under no code.
    virtual int AddUnnamedLanguage(const QString& missing) = 0;
    // Starts the next string; the texts that follow belong to it. A string
    // the file starts twice whose texts of a language differ is ambiguous:
    // neither text of that language is imported.
    virtual void StartString(std::string_view key) = 0;
    // The text (UTF-8) of the current string in a slot; the first one counts.
    virtual void SetText(int slot, const char* text, size_t size) = 0;
    // The source text (UTF-8) the current string's texts were translated
    // from, in `language` (empty: the project's first language, which the
    // exports write as the source). A translation of another source than the
    // project's text of that string is not imported.
    virtual void SetSource(const QString& language, const char* text, size_t size) = 0;
    // What the file says of the text just given for the current string in a
    // slot beyond the text itself: NeedsReview for a translation it marks
    // unfinished (a PO entry marked fuzzy, an XLIFF draft), which comes in as
    // needing review, with the source it was made from when the file names
    // it (PO's "#| msgid"; UTF-8, null when it names none); Approved for an
    // approved one. A text without a state is a finished translation.
    virtual void SetState(int /*slot*/, ETextState /*state*/, const char* /*previousSource*/ = nullptr,
                          size_t /*size*/ = 0)
    {
    }
    // The file tells the state of every text it gives in a slot (PO, XLIFF,
    // a workbook with a state column for that language): a text without
    // SetState is then the translator's finished word, and a text the project
    // holds already takes the state the file gives it. Without, such a text
    // keeps its state.
    virtual void TellsStates(int /*slot*/) {}
    // The file gives a text of the current string in a slot that cannot be
    // imported as it stands (markup without its original text): it is left out, and `where` (naming the string) and
    // `reason` are reported with the import's summary.
    virtual void SkipText(int slot, const QString& where, const QString& reason) = 0;
    // What the reader chose that the user should know, reported with the
    // file's languages (which sheet of a workbook was read).
    virtual void Notice(const QString& text) = 0;

    // The header of the column that holds the identifiers in a sheet without
    // the export's layout, as the user chose it; empty: the reader looks for
    // one headed like "key" or "id", else takes the first.
    virtual QString KeyColumn() const { return QString(); }

    // What a file says of its strings beyond their texts, which a project
    // made from files keeps (ProjectFromFiles.h) and an import ignores.
    // The strings that follow belong to a group of that name (an XLIFF
    // <file>, a workbook's group row), `depth` levels below the project's
    // root group (1: a child of it) as a workbook of ours says; 0: unknown.
    virtual void EnterGroup(const QString& /*name*/, int /*depth*/ = 0) {}
    // The note for translators (UTF-8) of the current string.
    virtual void SetComment(const char* /*text*/, size_t /*size*/) {}
    // What a gettext catalog says of the current string's message beyond its
    // texts and extracted comment: references, flags, translator's comment
    // (under "": the reader does not know which language it is for).
    virtual void SetCatalogNotes(const SCatalogNotes& /*notes*/) {}
    // The room the current string's texts have in the game (XLIFF's maxwidth).
    virtual void SetLengthLimit(const SLengthLimit& /*limit*/) {}
    // The current string is plural: its source (SetSource) is the form
    // Other, and `singular` (UTF-8) the source's form One (a PO entry's msgid
    // beside msgid_plural). Its further forms come as strings of their own
    // under FormKey (PluralKey.h), which name no string.
    virtual void SetPlural(const char* /*singular*/, size_t /*size*/) {}
    // The identifier the current string has in a project made from this
    // file, where StartString gave another one: a gettext entry is named by
    // its msgctxt alone in the project's own exports and by msgctxt and
    // msgid together in a project made from a catalog (PoFile.h). An import
    // takes it for a string the project lacks under the first identifier.
    virtual void SetCatalogKey(std::string_view /*key*/) {}
};
