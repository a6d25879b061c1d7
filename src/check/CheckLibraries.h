#pragma once

#include "Library.h"

// The libraries of the checks: Unicode, shaping, fonts, spelling.
QVector<SLibrary> CheckLibraries();
