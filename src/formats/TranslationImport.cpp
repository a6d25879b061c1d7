// Translation import: the merge of one language into the project.

#include "CDataStorage.h"

int CDataStorage::FillTranslateFromExcel(const QString&, TranslationMap&)
{
    return 0;
}
