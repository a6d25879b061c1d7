#pragma once

#include "FileError.h"
#include "ImportPreview.h"
#include "TranslationImport.h"

#include <QDialog>

#include <map>

class CImportPreviewModel;
class CProjectEditor;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QTableView;
struct SFileFormat;

// What the import did to one language, one step of the history.
struct SImportedLanguage
{
    QString language;
    int changed = 0; // how many texts of the project received a text
    std::vector<STextChange> previous; // each changed string with its former text
};

// Offers the languages of one translation file and merges the ticked rows of
// every selected language into the project, one language after another. The
// reader keeps the file's content for the dialog's lifetime; nothing of the
// file outlives the dialog.
class ExcelImportWindow : public QDialog
{
    Q_OBJECT

public:
    // The chosen texts go to the project through `editor`; without one,
    // through an editor of the dialog's own.
    explicit ExcelImportWindow(CProjectEditor* editor = nullptr, QWidget* parent = nullptr);
    ~ExcelImportWindow() override;

    // Called once, before the dialog is shown; the offered codes that the
    // project lists start selected (all of them when it lists none).
    void LoadTranslateFile(const QString& path, const SFileFormat& format);

    QListWidget* languageList = nullptr;
    QLabel* fileReport = nullptr; // why the file offers nothing, or codes it could not offer
    QLabel* summary = nullptr;    // what importing the selected languages would do, one paragraph each
    // The strings it would change, each with a tick, and the identifiers the
    // project lacks, to copy.
    QLabel* previewCounts = nullptr;
    QTableView* previewTable = nullptr;
    CImportPreviewModel* previewModel = nullptr;
    QPlainTextEdit* unknownKeys = nullptr;
    std::vector<SImportedLanguage> imported; // in the order of the list

public slots:
    void onImport();
    void onCancel();

private slots:
    void onSelectionChanged();
    void ShowSummary();

private:
    struct SLanguage
    {
        SImportPreview preview;
        QVector<bool> chosen; // one tick per row of the preview
        QVector<SFileError> leftOut; // the texts of the file the import leaves out, with the reason
    };

    void ShowFileReport(const QString& text);
    void ShowSummaryText(const QString& text);
    void FitListHeight();
    QStringList SelectedCodes() const;
    // Computed once per language and kept: the project does not change while
    // the dialog is open. A map, so that the model may point into it.
    SLanguage& LanguageOf(const QString& code);
    void ShowPreviews(const QStringList& codes);
    bool ImportLanguage(const QString& code);
    void Finish(const QStringList& codes);

    QScrollArea* summaryArea = nullptr;
    CProjectEditor* editor;
    CTranslationReader reader;
    std::map<QString, SLanguage> languages;
};
