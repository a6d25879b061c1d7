#include "FileCommands.h"

#include "CDataStorage.h"
#include "CreateProjectWindow.h"
#include "DeferredFree.h"
#include "FileError.h"
#include "FileFormats.h"
#include "OpenFindings.h"
#include "ProgressDialog.h"
#include "ProjectEditor.h"
#include "RecentProjects.h"
#include "Prompt.h"
#include "SaveQuestions.h"
#include "UnwritableRepair.h"

#include <QDialog>
#include <QFileInfo>
#include <QWidget>

#include <memory>

namespace {

const QString projectFilter = QStringLiteral("*.zes");

} // namespace

CFileCommands::CFileCommands(QWidget* window, CProjectEditor& editor, std::function<bool()> modified)
    : QObject(window)
    , window(window)
    , editor(editor)
    , modified(std::move(modified))
{
}

void CFileCommands::NewProject()
{
    if (modified()
        && !AskToSave(QStringLiteral("У вас есть не сохранённые данные. Желаете ли вы их сохранить "
                                     "перед созданием нового проекта?")))
        return;
    auto fresh = std::make_unique<CDataStorage>();
    fresh->CreateDefaultProject();
    CDataStorage::GetInstance()->Swap(*fresh); // `fresh` now holds the replaced project
    projectStamp = SFileStamp();
    emit replaced();
    // The history's commands point into the replaced project.
    editor.ProjectReplaced();
    emit nameChanged();
    FreeInBackground(std::move(fresh));
}

void CFileCommands::CreateFromFiles()
{
    if (modified()
        && !AskToSave(QStringLiteral("У вас есть не сохранённые данные. Желаете ли вы их сохранить "
                                     "перед созданием нового проекта?")))
        return;
    CreateProjectWindow dialog(window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::unique_ptr<CDataStorage> made = dialog.TakeProject();
    if (!made)
        return;
    CDataStorage::GetInstance()->Swap(*made); // `made` now holds the replaced project
    projectStamp = SFileStamp();
    emit replaced();
    editor.ProjectReplaced();
    // The project is in no file yet: closing the window asks to save it.
    editor.MarkUnsaved();
    emit nameChanged();
    FreeInBackground(std::move(made));
}

bool CFileCommands::MayOpenAnother()
{
    return !modified()
           || AskToSave(QStringLiteral("У вас есть не сохранённые данные. Желаете ли вы их сохранить "
                                       "перед открытием другого проекта?"));
}

void CFileCommands::Open()
{
    if (!MayOpenAnother())
        return;
    const QString path =
        CPrompt::Current().OpenFileName(nullptr, QStringLiteral("Открыть проект"), projectFilter);
    if (!path.isEmpty())
        Read(path);
}

void CFileCommands::OpenPath(const QString& path)
{
    if (!MayOpenAnother())
        return;
    Read(path);
}

void CFileCommands::Read(const QString& path)
{
    auto opened = std::make_unique<CDataStorage>();
    SFileError error;
    FindingList findings;
    const SFileStamp stamp = FileStampOf(path);
    bool read = false;
    {
        CProgressDialog progress(window, QStringLiteral("Открытие"), path, CProgressDialog::EStop::NotOffered);
        read = opened->OpenProject(path, &error, &findings);
    }
    if (!read) {
        if (!QFileInfo::exists(path))
            CRecentProjects::Remove(path);
        ShowReadFailure(path, error);
        return;
    }
    CRecentProjects::Add(path);
    CDataStorage::GetInstance()->Swap(*opened); // `opened` now holds the replaced project
    projectStamp = stamp;
    emit replaced();
    // The history's commands point into the replaced project.
    editor.ProjectReplaced();
    emit nameChanged();
    // Only now does no widget point into the replaced project; freeing it
    // takes about as long as reading one, so it is not waited for.
    FreeInBackground(std::move(opened));
    ShowOpenFindings(window, path, findings);
    emit projectOpened(path);
}

void CFileCommands::AdoptUnsaved(std::unique_ptr<CDataStorage> project)
{
    CDataStorage::GetInstance()->Swap(*project); // `project` now holds the replaced one
    projectStamp = FileStampOf(CDataStorage::GetInstance()->filePath);
    emit replaced();
    editor.ProjectReplaced();
    editor.MarkUnsaved();
    emit nameChanged();
    FreeInBackground(std::move(project));
}

void CFileCommands::Save()
{
    const QString path = CDataStorage::GetInstance()->filePath;
    SaveTo(path.isEmpty() ? AskProjectPath() : path);
}

void CFileCommands::SaveAs()
{
    SaveTo(AskProjectPath());
}

QString CFileCommands::AskProjectPath()
{
    return AskSavePath(window, QStringLiteral("Сохранить проект"), projectFilter, QStringLiteral("zes"));
}

// Asks for the path (and the language, for a format of one language per
// file), completes the path with the format's extension, writes, and tells the
// truth about the outcome. Neither the file path nor `modified` changes.
void CFileCommands::ExportTo(const SFileFormat& format)
{
    const QString path = AskSavePath(window, format.exportCaption, format.filter, format.extension);
    if (path.isEmpty())
        return;
    QString language;
    if (format.oneLanguage && !AskExportLanguage(&language))
        return;
    SFileError error;
    bool written = false;
    {
        CProgressDialog progress(window, QStringLiteral("Экспорт"), path, CProgressDialog::EStop::Offered);
        written = editor.Export(
            [&] { return format.write(*CDataStorage::GetInstance(), path, language, &error); });
    }
    if (written)
        ShowInfo(format.exportDone);
    else if (!error.reason.isEmpty()) // an empty reason: the user stopped the export
        ShowFailure(format.exportFailed, path, error);
}

// A code of the project's language list; false when the user cancelled or
// named another code, which is then refused.
bool CFileCommands::AskExportLanguage(QString* language)
{
    const QStringList& codes = CDataStorage::GetInstance()->languages;
    QString answer;
    if (!CPrompt::Current().Text(nullptr, QStringLiteral("Язык файла"),
                                 QStringLiteral("Код языка (%1):").arg(codes.join(QStringLiteral(", "))),
                                 codes.value(0), &answer))
        return false;
    *language = answer.trimmed();
    if (codes.contains(*language))
        return true;
    CPrompt::Current().Message(nullptr, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                               QStringLiteral("Языка «%1» нет в проекте").arg(*language), CPrompt::Ok);
    return false;
}

bool CFileCommands::MayClose()
{
    return !modified()
           || AskToSave(QStringLiteral("У вас есть не сохранённые данные. Желаете ли вы их сохранить "
                                       "перед выходом?"));
}

// Yes saves and goes on only when the project reached its file; No goes on
// without saving; anything else stops the command.
bool CFileCommands::AskToSave(const QString& text)
{
    const CPrompt::Button answer = CPrompt::Current().Message(
        window, CPrompt::Kind::Question, QStringLiteral("Сохранить изменения"), text,
        CPrompt::Yes | CPrompt::No | CPrompt::Cancel);
    if (answer == CPrompt::Yes) {
        Save();
        return !modified();
    }
    return answer == CPrompt::No;
}

// Writes the project to `path` (empty: the user cancelled the name question)
// once nothing would be lost without the user's word.
void CFileCommands::SaveTo(const QString& path)
{
    CDataStorage* storage = CDataStorage::GetInstance();
    if (path.isEmpty() || !ConfirmStringsWithoutKey(window, *storage))
        return;
    QString target = path;
    while (ChangedOnDisk(target)) {
        const EChangedOnDisk answer = AskChangedOnDisk(window, target);
        if (answer == EChangedOnDisk::Replace)
            break;
        target = answer == EChangedOnDisk::SaveElsewhere ? AskProjectPath() : QString();
        if (target.isEmpty())
            return;
    }
    // The empty texts the table showed reach the file, as one step.
    editor.GiveShownEmptyTexts();
    WriteProjectTo(target);
    emit nameChanged();
}

// A save refused for characters XML cannot carry may remove them and write again.
void CFileCommands::WriteProjectTo(const QString& target)
{
    CDataStorage* storage = CDataStorage::GetInstance();
    SFileError error;
    bool saved = false;
    {
        CProgressDialog progress(window, QStringLiteral("Сохранение"), target, CProgressDialog::EStop::NotOffered);
        saved = storage->SaveProject(target, &error);
    }
    if (saved) {
        projectStamp = FileStampOf(target);
        editor.MarkSaved();
        CRecentProjects::Add(target);
        ShowInfo(QStringLiteral("Файл сохранён!"));
        return;
    }
    SFileError shown = error;
    if (shown.file.isEmpty())
        shown.file = target;
    const QString refusal = QStringLiteral("Не удалось сохранить проект:\n") + shown.ToText();
    const ERepair repair = OfferToRemoveUnwritable(window, refusal, editor);
    if (repair == ERepair::NotOffered)
        ShowFailure(QStringLiteral("Не удалось сохранить проект"), shown.file, shown);
    if (repair == ERepair::Removed)
        WriteProjectTo(target);
}

// Only the open project file has a stamp to compare; a file that is gone
// holds nothing a save could destroy.
bool CFileCommands::ChangedOnDisk(const QString& path) const
{
    const QString open = CDataStorage::GetInstance()->filePath;
    if (open.isEmpty() || QFileInfo(path) != QFileInfo(open))
        return false;
    const SFileStamp now = FileStampOf(path);
    return now.exists && now != projectStamp;
}

void CFileCommands::ShowReadFailure(const QString& path, const SFileError& error)
{
    SFileError shown = error;
    if (shown.reason.isEmpty())
        shown.reason = QStringLiteral("файл не найден");
    ShowFailure(QStringLiteral("Не удалось открыть проект"), path, shown);
}

void CFileCommands::ShowFailure(const QString& what, const QString& path, const SFileError& error)
{
    SFileError shown = error;
    if (shown.file.isEmpty())
        shown.file = path;
    CPrompt::Current().Message(nullptr, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                               what + QStringLiteral(":\n") + shown.ToText(), CPrompt::Ok);
}

void CFileCommands::ShowInfo(const QString& text)
{
    CPrompt::Current().Message(nullptr, CPrompt::Kind::Information, QStringLiteral("Info"), text,
                               CPrompt::Ok);
}
