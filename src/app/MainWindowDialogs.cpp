// The window's commands that reach the file commands, and those that open
// the languages and import dialogs. An open cell editor's text is handed in
// first: it is a change too.

#include "MainWindow.h"

#include "Autosave.h"
#include "ReplaceWindow.h"
#include "WindowSettings.h"
#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "ExcelImportWindow.h"
#include "Extension.h"
#include "FileCommands.h"
#include "FileFormats.h"
#include "LanguagesWindow.h"
#include "Prompt.h"

#include <QCloseEvent>
#include <QStatusBar>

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

void MainWindow::NewProject()
{
    CommitCellEdit();
    files->NewProject();
}

void MainWindow::CreateFromFiles()
{
    CommitCellEdit();
    files->CreateFromFiles();
}

void MainWindow::Open()
{
    CommitCellEdit();
    files->Open();
}

void MainWindow::Save()
{
    CommitCellEdit();
    files->Save();
}

void MainWindow::SaveAs()
{
    CommitCellEdit();
    files->SaveAs();
}

void MainWindow::ExportTo(const SFileFormat& format)
{
    CommitCellEdit();
    files->ExportTo(format);
}

void MainWindow::SaveGameXML()
{
    ExportTo(*FindFileFormat(QStringLiteral("game")));
}

void MainWindow::ExportExcel()
{
    ExportTo(*FindFileFormat(QStringLiteral("excel")));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    CommitCellEdit();
    if (files->MayClose()) {
        // Saved, or the user let the changes go: their copy has no use.
        autosave->Discard();
        SaveWindowSettings(this);
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::Replace()
{
    CommitCellEdit();
    CReplaceWindow dialog(*editor, currentGroup, this);
    if (dialog.exec() == QDialog::Accepted)
        statusBar()->showMessage(QStringLiteral("Заменено: %1").arg(dialog.Replaced()), 5000);
}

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
