#include "ExcelImportWindow.h"

#include "CDataStorage.h"
#include "ColumnLayout.h"
#include "FileError.h"
#include "ImportTexts.h"
#include "ListSelection.h"
#include "ProgressDialog.h"
#include "Prompt.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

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
    auto* import = new QPushButton(QStringLiteral("Import"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(languageList);
    left->addWidget(summary);
    left->addWidget(fileReport);
    auto* right = new QVBoxLayout;
    right->addWidget(import);
    right->addWidget(cancel);
    LayOutColumns(this, left, right);

    connect(import, SIGNAL(released()), this, SLOT(onImport()));
    connect(cancel, SIGNAL(released()), this, SLOT(onCancel()));
    connect(languageList, SIGNAL(itemSelectionChanged()), this, SLOT(onSelectionChanged()));
}

ExcelImportWindow::~ExcelImportWindow() = default;

void ExcelImportWindow::LoadTranslateFile(const QString& path, const SFileFormat& format)
{
    SFileError error;
    const bool loaded = reader.Load(path, format, &error);
    {
        const QSignalBlocker blocker(languageList);
        languageList->addItems(reader.OfferedLanguages());
        SelectAllEntries(languageList);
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
    SFileError error;
    if (!reader.Merge(*CDataStorage::GetInstance(), selected->text(), &changedTexts, &error)) {
        CPrompt::Current().Message(this, CPrompt::Kind::Critical, QStringLiteral("Error!"), error.ToText(),
                                   CPrompt::Ok);
        return;
    }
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
    summary->setText(selected ? SummaryText(reader, selected->text()) : QString());
    summary->setVisible(selected != nullptr);
}

void ExcelImportWindow::ShowFileReport(const QString& text)
{
    fileReport->setText(text);
    fileReport->setVisible(!text.isEmpty());
}
