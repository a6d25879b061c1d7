#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class CTranslationReader;
struct SImportPreview;
struct SFileError;
struct SFileFormat;

// The texts the import dialog shows about its file and the selected language.
QString ReadFailureText(const SFileError& error);
// Empty when every code of the file is offered; otherwise why some are not, and
// why nothing is offered when that is the case.
QString OfferReport(const CTranslationReader& reader, const QString& fileName, const SFileFormat& format);
// From the language's preview, of which `ticked` rows are chosen, and the
// texts of the file the import leaves out: the dialog decides each string
// once for both.
QString SummaryText(const SImportPreview& preview, const QVector<SFileError>& skipped, const QString& code,
                    int ticked);
// "новых текстов: 3, изменённых: 2, без изменений: 40".
QString PreviewCountsText(const SImportPreview& preview);
// The closing note of an import of `codes`, of which the first changed.size()
// were imported, each having changed that many strings.
QString ImportDoneText(const QStringList& codes, const QVector<int>& changed);
