#pragma once

#include "Library.h"

// The library that keeps the translation memory.
QVector<SLibrary> MemoryLibraries();
