// The commands of the main window that open the languages and import dialogs.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "ExcelImportWindow.h"
#include "Extension.h"
#include "FileFormats.h"
#include "LanguagesWindow.h"
#include "Prompt.h"

namespace {

// Asks for the file and lets the user import from it; returns how many texts
// of the project the import changed, -1 when no file was chosen. Each
// imported language is one step of the history.
int RunImportDialog(const SFileFormat& format, CProjectEditor& editor)
{
    const QString path = CPrompt::Current().OpenFileName(
        nullptr, QStringLiteral("Импортировать перевод из формата %1").arg(format.label), format.filter);
    if (path.isEmpty())
        return -1;
    ExcelImportWindow dialog(&editor);
    dialog.LoadTranslateFile(CompleteExtension(path, format.extension), format);
    dialog.exec();
    int changed = 0;
    for (const SImportedLanguage& language : dialog.imported)
        changed += language.changed;
    return changed;
}

} // namespace

void MainWindow::ShowLanguagesWindow()
{
    CommitCellEdit();
    languageByColumn.clear();
    {
        // One opening is one step of the history, however many codes it changed.
        editor->BeginStep(QStringLiteral("изменение списка языков"));
        LanguagesWindow dialog(editor);
        dialog.exec();
        editor->EndStep();
    }
    // Also after no change: the table shows the store as it is.
    RebuildColumns();
    RefreshTable();
}

void MainWindow::ImportFrom(const SFileFormat& format)
{
    CommitCellEdit();
    RunImportDialog(format, *editor);
}

void MainWindow::ImportExcel()
{
    ImportFrom(*FindFileFormat(QStringLiteral("excel")));
}

void MainWindow::ImportGame()
{
    ImportFrom(*FindFileFormat(QStringLiteral("game")));
}
