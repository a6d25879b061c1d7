#pragma once

#include <QString>

class CTranslationReader;
struct SImportPreview;
struct SFileError;
struct SFileFormat;

// The texts the import dialog shows about its file and the selected language.
QString ReadFailureText(const SFileError& error);
// Empty when every code of the file is offered; otherwise why some are not, and
// why nothing is offered when that is the case.
QString OfferReport(const CTranslationReader& reader, const QString& fileName, const SFileFormat& format);
// From the language's preview: the dialog decides each string once for both.
QString SummaryText(const CTranslationReader& reader, const SImportPreview& preview, const QString& code);
// "новых текстов: 3, изменённых: 2, без изменений: 40".
QString PreviewCountsText(const SImportPreview& preview);
