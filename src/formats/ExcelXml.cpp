// The Excel XML 2003 workbook for translators.

#include "CDataStorage.h"
#include "FileError.h"

bool CDataStorage::WriteExcelXML(const QString& path, SFileError* error)
{
    return Fail(error, path, QStringLiteral("экспорт в Excel ещё не готов"));
}

void CDataStorage::FillExcelRows(SGroup*)
{
}
