// The commands of the main window that open the languages and import dialogs.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "EditHistory.h"
#include "ExcelImportWindow.h"
#include "Extension.h"
#include "FileFormats.h"
#include "LanguagesWindow.h"
#include "ProblemsDock.h"
#include "Prompt.h"
#include "TranslationStatus.h"

namespace {

// Asks for the file and lets the user import from it; returns how many texts
// of the project the import changed, -1 when no file was chosen. Each
// imported language is one step of the history.
int RunImportDialog(const SFileFormat& format, CEditHistory& history)
{
    const QString path = CPrompt::Current().OpenFileName(
        nullptr, QStringLiteral("Импортировать перевод из формата %1").arg(format.label), format.filter);
    if (path.isEmpty())
        return -1;
    ExcelImportWindow dialog;
    dialog.LoadTranslateFile(CompleteExtension(path, format.extension), format);
    dialog.exec();
    int changed = 0;
    for (SImportedLanguage& language : dialog.imported) {
        history.PushImport(language.language, std::move(language.previous));
        changed += language.changed;
    }
    return changed;
}

} // namespace

void MainWindow::ShowLanguagesWindow()
{
    CommitCellEdit();
    const QStringList before = CDataStorage::GetInstance()->languages;
    languageByColumn.clear();
    {
        LanguagesWindow dialog;
        dialog.exec();
    }
    const bool changed = CDataStorage::GetInstance()->languages != before;
    history->PushLanguages(before);
    RebuildColumns();
    RefreshTable();
    if (changed)
        problemsDock->ProjectChanged();
}

void MainWindow::ImportFrom(const SFileFormat& format)
{
    CommitCellEdit();
    const int changed = RunImportDialog(format, *history);
    if (changed < 0)
        return;
    translationStatus->Recount(*CDataStorage::GetInstance());
    RefreshTable();
    if (changed > 0)
        problemsDock->ProjectChanged();
}

void MainWindow::ImportExcel()
{
    ImportFrom(*FindFileFormat(QStringLiteral("excel")));
}

void MainWindow::ImportGame()
{
    ImportFrom(*FindFileFormat(QStringLiteral("game")));
}
