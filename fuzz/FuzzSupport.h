#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

class CDataStorage;

// Writes the input to this process's scratch file and returns its path; the
// readers read files by path, as the program does.
QString WriteScratchFile(const uint8_t* data, size_t size);
// This process's scratch file with the given suffix.
QString ScratchPath(const char* suffix);

// Saves the project to memory, reads the bytes back and saves again: our own
// output must always read back, and to the same bytes. Aborts otherwise, so
// that libFuzzer keeps the input. A project that was read from a file or
// received an import must always save: whatever was accepted must be writable.
// The one exception is a project file that itself names a language code the
// files cannot carry: the save refuses it by name, as it must.
void CheckProjectRoundTrip(CDataStorage& store);

// Aborts with a message; libFuzzer reports it as a crash with the input.
[[noreturn]] void FuzzFailure(const char* what, const QString& detail = QString());

// Reads the input as an import file of the format with id `formatId`, then for every offered
// language assembles, summarises and merges it into a small project, which
// must still save and read back.
void FuzzImport(const uint8_t* data, size_t size, const char* formatId);

// Exports the project in every format that holds all languages and can be
// imported, and reads each back: every non-empty text of a listed language
// must come back under its identifier.
// Checked only where the files can say it unambiguously: unique identifiers
// and a language list without repeats.
void CheckExportsReadBack(CDataStorage& store);
