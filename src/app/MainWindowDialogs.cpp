// The commands of the main window that open the languages and import dialogs.

#include "MainWindow.h"

#include "ExcelImportWindow.h"
#include "Extension.h"
#include "LanguagesWindow.h"
#include "Prompt.h"


namespace {

// Asks for the file and lets the user import from it; false when no file was chosen.
bool RunImportDialog(const QString& caption, bool excel)
{
    const QString path =
        CPrompt::Current().OpenFileName(nullptr, caption, QStringLiteral("*.xml"));
    if (path.isEmpty())
        return false;
    ExcelImportWindow dialog;
    dialog.LoadTranslateFile(CompleteExtension(path, QStringLiteral("xml")), excel);
    dialog.exec();
    return true;
}

} // namespace

void MainWindow::ShowLanguagesWindow()
{
    languageByColumn.clear();
    {
        LanguagesWindow dialog;
        dialog.exec();
    }
    RebuildColumns();
    SelectGroup(currentGroup);
    SetModified(true);
}

void MainWindow::ImportExcel()
{
    if (!RunImportDialog(QStringLiteral("Импортировать перевод из формата Excel XML 2003"), true))
        return;
    SelectGroup(currentGroup);
    SetModified(true);
}

void MainWindow::ImportGame()
{
    if (!RunImportDialog(QStringLiteral("Импортировать перевод из формата ZEM game"), false))
        return;
    SelectGroup(currentGroup);
    SetModified(true);
}
