// The CSV import reader on any bytes, then every offered language merged into a
// small project that must still save and read back.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzImport(data, size, "csv");
    return 0;
}
