// The file commands: open, save and the two exports, and the question before
// unsaved changes would be lost.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "Extension.h"
#include "FileError.h"
#include "Prompt.h"

#include <QCloseEvent>

namespace {

// Handed to the dialogs as bare patterns; a name typed without an extension is completed
// afterwards by CompleteExtension, not by the filter.
const QString projectFilter = QStringLiteral("*.zes");
const QString xmlFilter = QStringLiteral("*.xml");

} // namespace

// Each step may end the command: the question about unsaved changes, the file dialog, then the
// read itself. The widgets are refilled after the read has succeeded, and the flag is cleared
// last, so it ends up clear whatever the refill did.
void MainWindow::Open()
{
    if (modified
        && !AskToSave(QStringLiteral("У вас есть не сохранённые данные. Желаете ли вы их сохранить "
                                     "перед открытием другого проекта?")))
        return;
    const QString path =
        CPrompt::Current().OpenFileName(nullptr, QStringLiteral("Открыть проект"), projectFilter);
    if (path.isEmpty())
        return;
    SFileError error;
    if (!CDataStorage::GetInstance()->OpenProject(path, &error)) {
        ShowReadFailure(path, error);
        return;
    }
    InitWidgets();
    SetModified(false);
}

void MainWindow::Save()
{
    // An empty path means no new name was chosen: the storage goes by its own path, and SaveTo
    // names that path in a failure message.
    SaveTo(QString());
}

void MainWindow::SaveAs()
{
    const QString path =
        CPrompt::Current().SaveFileName(nullptr, QStringLiteral("Сохранить проект"), projectFilter);
    // A cancelled dialog gives an empty path, which SaveTo would take for a plain save, so it has
    // to be stopped here.
    if (!path.isEmpty())
        SaveTo(CompleteExtension(path, QStringLiteral("zes")));
}

void MainWindow::SaveGameXML()
{
    Export(QStringLiteral("Сохранить файл в формате игры"), &CDataStorage::WriteGameXML,
           QStringLiteral("Файл для игры сохранён!"), QStringLiteral("Не удалось сохранить файл для игры"));
}

void MainWindow::ExportExcel()
{
    Export(QStringLiteral("Сохранить файл в формате Excel XML 2003"), &CDataStorage::WriteExcelXML,
           QStringLiteral("Данные экспортированы в формат Excel XML 2003!"),
           QStringLiteral("Не удалось экспортировать данные в формат Excel XML 2003"));
}

// The two exports: ask for the path, complete it with ".xml", write, and tell
// the truth about the outcome. Neither the file path nor `modified` changes.
void MainWindow::Export(const QString& caption, ExportWriter write, const QString& done,
                        const QString& failed)
{
    const QString chosen = CPrompt::Current().SaveFileName(nullptr, caption, xmlFilter);
    if (chosen.isEmpty())
        return;
    const QString path = CompleteExtension(chosen, QStringLiteral("xml"));
    SFileError error;
    // The writer is a pointer to a member of CDataStorage, called on the single instance; this
    // lets both exports share one sequence and differ in texts and writer alone.
    if ((CDataStorage::GetInstance()->*write)(path, &error))
        ShowInfo(done);
    else
        ShowFailure(failed, path, error);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // With nothing modified the question is skipped. An ignored event keeps the window open, which
    // is how Cancel or a failed save stops the exit.
    if (!modified
        || AskToSave(QStringLiteral("У вас есть не сохранённые данные. Желаете ли вы их сохранить "
                                    "перед выходом?")))
        event->accept();
    else
        event->ignore();
}

// Yes saves and goes on only when the project reached its file; No goes on
// without saving; anything else stops the command.
bool MainWindow::AskToSave(const QString& text)
{
    const CPrompt::Button answer = CPrompt::Current().Message(
        this, CPrompt::Kind::Question, QStringLiteral("Сохранить изменения"), text,
        CPrompt::Yes | CPrompt::No | CPrompt::Cancel);
    if (answer == CPrompt::Yes) {
        Save();
        // Save returns nothing, so the flag tells the outcome: SaveTo clears it on success and
        // leaves it set after a failure or a cancelled name question. Returning true regardless
        // would let Open or closeEvent lose the changes.
        return !modified;
    }
    return answer == CPrompt::No;
}

void MainWindow::SaveTo(const QString& path)
{
    CDataStorage* storage = CDataStorage::GetInstance();
    SFileError error;
    if (storage->SaveProject(path, &error)) {
        SetModified(false);
        ShowInfo(QStringLiteral("Файл сохранён!"));
    } else if (!error.reason.isEmpty()) {
        // An empty reason: the user cancelled the name question.
        ShowFailure(QStringLiteral("Не удалось сохранить проект"),
                    path.isEmpty() ? storage->filePath : path, error);
    }
    // Runs after success, failure and cancellation alike.
    ShowProjectName();
}

void MainWindow::ShowReadFailure(const QString& path, const SFileError& error)
{
    // Works on a copy because the error is const. Unlike in SaveTo, an empty reason is not a
    // cancellation here; it is reported as a file that was not found.
    SFileError shown = error;
    if (shown.reason.isEmpty())
        shown.reason = QStringLiteral("файл не найден");
    ShowFailure(QStringLiteral("Не удалось открыть проект"), path, shown);
}

void MainWindow::ShowFailure(const QString& what, const QString& path, const SFileError& error)
{
    SFileError shown = error;
    // The error may already name a file; the path of the command fills in only when it does not.
    if (shown.file.isEmpty())
        shown.file = path;
    CPrompt::Current().Message(nullptr, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                               what + QStringLiteral(":\n") + shown.ToText(), CPrompt::Ok);
}

void MainWindow::ShowInfo(const QString& text)
{
    CPrompt::Current().Message(nullptr, CPrompt::Kind::Information, QStringLiteral("Info"), text,
                               CPrompt::Ok);
}
