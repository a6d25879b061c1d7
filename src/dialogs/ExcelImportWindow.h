#pragma once

#include "ImportPreview.h"
#include "TranslationImport.h"

#include <QDialog>
#include <QHash>

class CImportPreviewModel;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTableView;
struct SFileFormat;

// Offers the languages of one translation file and merges the texts of the
// chosen one into the project. The reader keeps the file's content for
// the dialog's lifetime; nothing of the file outlives the dialog.
class ExcelImportWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ExcelImportWindow(QWidget* parent = nullptr);
    ~ExcelImportWindow() override;

    // Called once, before the dialog is shown; every offered code starts selected.
    void LoadTranslateFile(const QString& path, const SFileFormat& format);

    QListWidget* languageList = nullptr;
    QLabel* fileReport = nullptr; // why the file offers nothing, or codes it could not offer
    QLabel* summary = nullptr;    // what importing the selected language would do
    // The strings it would change, each with a tick, and the identifiers the
    // project lacks, to copy.
    QLabel* previewCounts = nullptr;
    QTableView* previewTable = nullptr;
    CImportPreviewModel* previewModel = nullptr;
    QPlainTextEdit* unknownKeys = nullptr;
    int changedTexts = 0;         // how many texts of the project the import changed
    QString importedLanguage;     // the code merged, and each changed string with its former text
    std::vector<STextChange> previousTexts;

public slots:
    void onImport();
    void onImportChosen();
    void onCancel();

private slots:
    void onSelectionChanged();

private:
    void ShowFileReport(const QString& text);
    // Computed once per language and kept: the project does not change while
    // the dialog is open.
    const SImportPreview& PreviewOf(const QString& code);
    void ShowPreview(const QString& code);
    void ImportRows(const SImportPreview& preview, const QVector<bool>& chosen);
    void Finish();

    CTranslationReader reader;
    QHash<QString, SImportPreview> previews;
    QHash<QString, QString> summaries;
};
