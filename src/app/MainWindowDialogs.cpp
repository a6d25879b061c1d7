// The commands of the main window that open the languages and import dialogs.

#include "MainWindow.h"

#include "ExcelImportWindow.h"
#include "Extension.h"
#include "FileFormats.h"
#include "LanguagesWindow.h"
#include "Prompt.h"

namespace {

// Asks for the file and lets the user import from it; false when no file was chosen.
bool RunImportDialog(const SFileFormat& format)
{
    const QString path = CPrompt::Current().OpenFileName(
        nullptr, QStringLiteral("Импортировать перевод из формата %1").arg(format.label), format.filter);
    if (path.isEmpty())
        return false;
    ExcelImportWindow dialog;
    dialog.LoadTranslateFile(CompleteExtension(path, format.extension), format);
    dialog.exec();
    return true;
}

} // namespace

void MainWindow::ShowLanguagesWindow()
{
    CommitCellEdit();
    languageByColumn.clear();
    {
        LanguagesWindow dialog;
        dialog.exec();
    }
    RebuildColumns();
    SelectGroup(currentGroup);
    SetModified(true);
}

void MainWindow::ImportFrom(const SFileFormat& format)
{
    CommitCellEdit();
    if (!RunImportDialog(format))
        return;
    SelectGroup(currentGroup);
    SetModified(true);
}

void MainWindow::ImportExcel()
{
    ImportFrom(*FindFileFormat(QStringLiteral("excel")));
}

void MainWindow::ImportGame()
{
    ImportFrom(*FindFileFormat(QStringLiteral("game")));
}
