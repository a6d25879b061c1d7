#include "ExcelImportWindow.h"

#include "CDataStorage.h"
#include "ColumnLayout.h"
#include "FileError.h"
#include "ImportPreviewModel.h"
#include "ImportTexts.h"
#include "ListSelection.h"
#include "ProgressDialog.h"
#include "Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

#include <new>

namespace {

QLabel* NewNote()
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

} // namespace

ExcelImportWindow::ExcelImportWindow(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    languageList = new QListWidget;
    fileReport = NewNote();
    summary = NewNote();
    previewCounts = NewNote();
    previewModel = new CImportPreviewModel(this);
    previewTable = new QTableView;
    previewTable->setModel(previewModel);
    previewTable->setItemDelegate(new CDiffDelegate(previewTable));
    previewTable->setMinimumSize(760, 300);
    previewTable->verticalHeader()->setDefaultSectionSize(previewTable->fontMetrics().height() + 8);
    previewTable->horizontalHeader()->setStretchLastSection(true);
    previewTable->setColumnWidth(CImportPreviewModel::Tick, 60);
    previewTable->setColumnWidth(CImportPreviewModel::Group, 150);
    previewTable->setColumnWidth(CImportPreviewModel::Key, 130);
    previewTable->setColumnWidth(CImportPreviewModel::Current, 200);
    unknownKeys = new QPlainTextEdit;
    unknownKeys->setReadOnly(true);
    unknownKeys->setFixedHeight(70);
    unknownKeys->hide();
    auto* import = new QPushButton(QStringLiteral("Import"));
    import->setToolTip(QStringLiteral("Импортировать все изменения выбранного языка"));
    auto* importChosen = new QPushButton(QStringLiteral("Импортировать выбранное"));
    importChosen->setToolTip(QStringLiteral("Импортировать только отмеченные строки"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(languageList);
    left->addWidget(summary);
    left->addWidget(fileReport);
    left->addWidget(previewCounts);
    left->addWidget(previewTable);
    left->addWidget(unknownKeys);
    auto* right = new QVBoxLayout;
    right->addWidget(import);
    right->addWidget(importChosen);
    right->addWidget(cancel);
    LayOutColumns(this, left, right);

    connect(import, SIGNAL(released()), this, SLOT(onImport()));
    connect(importChosen, SIGNAL(released()), this, SLOT(onImportChosen()));
    connect(cancel, SIGNAL(released()), this, SLOT(onCancel()));
    connect(languageList, SIGNAL(itemSelectionChanged()), this, SLOT(onSelectionChanged()));
}

// The preview table outlives the previews it shows (the dialog's children go
// after its members), and hiding a dialog still open asks it for its rows.
ExcelImportWindow::~ExcelImportWindow()
{
    previewModel->Show(nullptr);
}

void ExcelImportWindow::LoadTranslateFile(const QString& path, const SFileFormat& format)
{
    SFileError error;
    const bool loaded = reader.Load(path, format, &error);
    {
        const QSignalBlocker blocker(languageList);
        // The texts of a file that names no language are of the project's
        // language the user picks; none is taken for granted.
        if (reader.UnnamedLanguage().isEmpty()) {
            languageList->addItems(reader.OfferedLanguages());
            SelectAllEntries(languageList);
        } else {
            languageList->addItems(CDataStorage::GetInstance()->languages);
        }
    }
    onSelectionChanged();
    if (!loaded)
        ShowFileReport(ReadFailureText(error));
    else
        ShowFileReport(OfferReport(reader, QFileInfo(path).fileName(), format));
}

void ExcelImportWindow::onImport()
{
    const QListWidgetItem* selected = FirstSelectedItem(languageList);
    if (!selected) {
        // An empty list is already explained by the report of the file.
        if (languageList->count() > 0) {
            summary->setText(QStringLiteral("Выберите язык, перевод которого нужно импортировать."));
            summary->show();
        }
        return;
    }
    // The preview on screen already holds every change: importing all of it
    // is the merge without deciding every string again.
    const SImportPreview& preview = PreviewOf(selected->text());
    if (!preview.outOfMemory) {
        ImportRows(preview, {});
        return;
    }
    SFileError error;
    if (!reader.Merge(*CDataStorage::GetInstance(), selected->text(), &changedTexts, &error,
                      &previousTexts)) {
        CPrompt::Current().Message(this, CPrompt::Kind::Critical, QStringLiteral("Error!"), error.ToText(),
                                   CPrompt::Ok);
        return;
    }
    importedLanguage = selected->text().trimmed();
    Finish();
}

// Only the ticked rows of the preview, by the decision the preview shows.
void ExcelImportWindow::onImportChosen()
{
    const QListWidgetItem* selected = FirstSelectedItem(languageList);
    if (!selected)
        return onImport();
    ImportRows(PreviewOf(selected->text()), previewModel->Chosen());
}

void ExcelImportWindow::ImportRows(const SImportPreview& preview, const QVector<bool>& chosen)
{
    try {
        changedTexts = ApplyPreviewRows(preview, chosen, &previousTexts);
    } catch (const std::bad_alloc&) {
        CPrompt::Current().Message(this, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                                   QStringLiteral("Не хватает памяти, чтобы импортировать перевод «%1»; "
                                                  "проект не изменён.")
                                       .arg(preview.language),
                                   CPrompt::Ok);
        return;
    }
    importedLanguage = preview.language;
    Finish();
}

void ExcelImportWindow::Finish()
{
    CPrompt::Current().Message(nullptr, CPrompt::Kind::Information, QStringLiteral("Info"),
                               QStringLiteral("Перевод импортирован успешно!"), CPrompt::Ok);
    close();
}

void ExcelImportWindow::onCancel()
{
    close();
}

void ExcelImportWindow::onSelectionChanged()
{
    const QListWidgetItem* selected = FirstSelectedItem(languageList);
    if (!selected) {
        summary->clear();
        summary->hide();
        previewCounts->hide();
        previewModel->Show(nullptr);
        unknownKeys->hide();
        return;
    }
    ShowPreview(selected->text());
}

const SImportPreview& ExcelImportWindow::PreviewOf(const QString& code)
{
    auto cached = previews.find(code);
    if (cached == previews.end()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cached = previews.insert(code, PreviewImport(reader, *CDataStorage::GetInstance(), code));
        summaries.insert(code, SummaryText(reader, *cached, code));
        QApplication::restoreOverrideCursor();
    }
    return *cached;
}

void ExcelImportWindow::ShowPreview(const QString& code)
{
    const SImportPreview& preview = PreviewOf(code);
    summary->setText(summaries.value(code));
    summary->show();
    previewCounts->setText(PreviewCountsText(preview));
    previewCounts->show();
    previewModel->Show(&preview);
    unknownKeys->setPlainText(QStringLiteral("Нет в проекте, не будут импортированы:\n")
                              + preview.unknownKeys.join(QLatin1Char('\n')));
    unknownKeys->setVisible(!preview.unknownKeys.isEmpty());
}

void ExcelImportWindow::ShowFileReport(const QString& text)
{
    fileReport->setText(text);
    fileReport->setVisible(!text.isEmpty());
}
