#pragma once

#include <QString>

class CDataStorage;
class CTranslationMemory;
struct SFileError;
struct STmxSkipped;

// Adds every finished translation of the project (a text that is neither
// empty nor waiting for review, of a string whose reference text is not
// empty) under the origin `origin`; returns how many.
qint64 AddProjectToMemory(CTranslationMemory& memory, const CDataStorage& store, const QString& origin);

// Adds a memory file: TMX (".tmx") or another project (".zes"), named by its
// file name. False with the reason when it cannot be read; the memory then
// holds nothing of it.
bool AddMemoryFile(CTranslationMemory& memory, const QString& path, SFileError* error,
                   STmxSkipped* skipped = nullptr);
