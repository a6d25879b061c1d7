// The project file reader on any bytes, then a save of what was read, a second
// read of that save, both exports read back by the import reader, and deleting
// a group.

#include "CDataStorage.h"
#include "FileError.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDataStorage store;
    store.filePath = WriteScratchFile(data, size);
    SFileError error;
    if (!store.ReadProjectFile(&error)) {
        if (error.reason.isEmpty())
            FuzzFailure("a file that exists was refused without a reason");
        if (!store.filePath.isEmpty())
            FuzzFailure("a refused file keeps its path, so the next save would overwrite it");
        return 0;
    }
    CheckProjectRoundTrip(store);
    SFileError saveError;
    QByteArray saved;
    if (store.SerializeProject(&saved, &saveError))
        CheckExportsReadBack(store);
    if (store.rootGroup && !store.rootGroup->children.isEmpty())
        store.DeleteGroup(store.rootGroup->children.takeFirst());
    CheckProjectRoundTrip(store);
    return 0;
}
