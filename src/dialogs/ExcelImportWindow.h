#pragma once

#include "TranslationImport.h"

#include <QDialog>

class QLabel;
class QListWidget;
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
    int changedTexts = 0;         // how many texts of the project the import changed

public slots:
    void onImport();
    void onCancel();

private slots:
    void onSelectionChanged();

private:
    void ShowFileReport(const QString& text);

    CTranslationReader reader;
};
