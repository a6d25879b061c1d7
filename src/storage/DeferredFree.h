#pragma once

#include <memory>

class CDataStorage;

// Frees a replaced project on a worker thread that does nothing else, so that
// the caller goes on at once: freeing a million strings takes seconds. The
// project must be out of every other hand (no widget points into it). What is
// pending when the program ends is freed before it ends.
void FreeInBackground(std::unique_ptr<CDataStorage> project);
// Returns once every project handed over so far has been freed.
void WaitForBackgroundFrees();
