#pragma once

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
    // Starts the next string; the texts that follow belong to it.
    virtual void StartString(std::string_view key) = 0;
    // The text (UTF-8) of the current string in a slot; the first one counts.
    virtual void SetText(int slot, const char* text, size_t size) = 0;
    // The file gives a text of the current string in a slot that cannot be
    // imported as it stands (markup without its original text, a translation
    // marked unfinished): it is left out, and `where` (naming the string) and
    // `reason` are reported with the import's summary.
    virtual void SkipText(int slot, const QString& where, const QString& reason) = 0;
};
