/*
 * Lists SQLite with the version the linked library itself reports.
 */
#include "MemoryLibraries.h"

#include <sqlite3.h>

QVector<SLibrary> MemoryLibraries()
{
    return {{QStringLiteral("SQLite"), QString::fromLatin1(sqlite3_libversion()), QStringLiteral("общественное достояние")}};
}
