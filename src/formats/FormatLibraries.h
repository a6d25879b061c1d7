#pragma once

#include "Library.h"

// The libraries that read and write the file formats.
QVector<SLibrary> FormatLibraries();
