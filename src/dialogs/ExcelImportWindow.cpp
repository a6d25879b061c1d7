#include "ExcelImportWindow.h"

#include "CDataStorage.h"
#include "ColumnLayout.h"
#include "FileError.h"
#include "ImportPreviewModel.h"
#include "ImportTexts.h"
#include "ProjectEditor.h"
#include "Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>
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

ExcelImportWindow::ExcelImportWindow(CProjectEditor* editor, QWidget* parent)
    : QDialog(parent)
    , editor(editor ? editor : new CProjectEditor(*CDataStorage::GetInstance(), this))
{
    setModal(true);
    languageList = new QListWidget;
    // A click chooses one language, Ctrl and Shift add more: every selected
    // one is imported.
    languageList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    languageList->setToolTip(QStringLiteral("Импортируются все выделенные языки; Ctrl+щелчок добавляет "
                                            "язык или снимает выделение"));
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
    previewTable->setColumnWidth(CImportPreviewModel::Language, 50);
    previewTable->setColumnWidth(CImportPreviewModel::Group, 150);
    previewTable->setColumnWidth(CImportPreviewModel::Key, 130);
    previewTable->setColumnWidth(CImportPreviewModel::Current, 200);
    unknownKeys = new QPlainTextEdit;
    unknownKeys->setReadOnly(true);
    unknownKeys->setFixedHeight(70);
    unknownKeys->hide();
    auto* import = new QPushButton(QStringLiteral("Import"));
    import->setToolTip(QStringLiteral("Импортировать отмеченные строки всех выделенных языков"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(languageList);
    // A paragraph per selected language: many of them scroll rather than
    // push the preview off the screen.
    summaryArea = new QScrollArea;
    summaryArea->setWidget(summary);
    summaryArea->setWidgetResizable(true);
    summaryArea->setFrameShape(QFrame::NoFrame);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summaryArea->hide();
    left->addWidget(summaryArea);
    left->addWidget(fileReport);
    left->addWidget(previewCounts);
    left->addWidget(previewTable);
    left->addWidget(unknownKeys);
    auto* right = new QVBoxLayout;
    right->addWidget(import);
    right->addWidget(cancel);
    LayOutColumns(this, left, right);

    connect(import, SIGNAL(released()), this, SLOT(onImport()));
    connect(cancel, SIGNAL(released()), this, SLOT(onCancel()));
    connect(languageList, SIGNAL(itemSelectionChanged()), this, SLOT(onSelectionChanged()));
    connect(previewModel, SIGNAL(chosenChanged()), this, SLOT(ShowSummary()));
}

// The preview table outlives the previews it shows (the dialog's children go
// after its members), and hiding a dialog still open asks it for its rows.
ExcelImportWindow::~ExcelImportWindow()
{
    previewModel->Show({});
}

void ExcelImportWindow::LoadTranslateFile(const QString& path, const SFileFormat& format)
{
    SFileError error;
    const bool loaded = reader.Load(path, format, &error);
    {
        const QSignalBlocker blocker(languageList);
        if (reader.UnnamedLanguage().isEmpty()) {
            const QStringList offered = reader.OfferedLanguages();
            languageList->addItems(offered);
            // A language the project does not list is imported only when asked
            // for: its texts would not show in the table.
            const QStringList& listed = CDataStorage::GetInstance()->languages;
            const bool anyListed = std::any_of(offered.begin(), offered.end(),
                                               [&](const QString& code) { return listed.contains(code); });
            for (int row = 0; row < languageList->count(); ++row)
                languageList->item(row)->setSelected(!anyListed || listed.contains(offered[row]));
        } else {
            // The texts of a file that names no language are of the one
            // project language the user picks; none is taken for granted.
            languageList->setSelectionMode(QAbstractItemView::SingleSelection);
            languageList->setToolTip(QString());
            languageList->addItems(CDataStorage::GetInstance()->languages);
        }
        FitListHeight();
    }
    onSelectionChanged();
    if (!loaded)
        ShowFileReport(ReadFailureText(error));
    else
        ShowFileReport(OfferReport(reader, QFileInfo(path).fileName(), format));
}

// As tall as its entries, up to six: the room below is the preview's.
void ExcelImportWindow::FitListHeight()
{
    const int rows = qBound(1, languageList->count(), 6);
    languageList->setFixedHeight(rows * qMax(languageList->sizeHintForRow(0), fontMetrics().height())
                                 + 2 * languageList->frameWidth());
}

QStringList ExcelImportWindow::SelectedCodes() const
{
    QStringList codes;
    for (int row = 0; row < languageList->count(); ++row)
        if (languageList->item(row)->isSelected())
            codes << languageList->item(row)->text();
    return codes;
}

// Each selected language as the dialog shows it, one history step each: a
// language that cannot be imported stops the import, and the languages before
// it stay imported; the closing note names what became of each one.
void ExcelImportWindow::onImport()
{
    const QStringList codes = SelectedCodes();
    if (codes.isEmpty()) {
        // An empty list is already explained by the report of the file.
        if (languageList->count() > 0) {
            ShowSummaryText(QStringLiteral("Выберите язык, перевод которого нужно импортировать."));
        }
        return;
    }
    imported.reserve(size_t(codes.size()));
    for (const QString& code : codes)
        if (!ImportLanguage(code))
            break;
    // Nothing imported: the previews still hold, and the user may try again.
    if (!imported.empty())
        Finish(codes);
}

bool ExcelImportWindow::ImportLanguage(const QString& code)
{
    SLanguage& language = LanguageOf(code);
    SImportedLanguage done{language.preview.language, 0, {}};
    SFileError error;
    if (language.preview.outOfMemory) {
        // No rows to tick: the merge decides without the preview.
        if (!reader.Merge(*CDataStorage::GetInstance(), code, &done.changed, &error, &done.previous)) {
            CPrompt::Current().Message(this, CPrompt::Kind::Critical, QStringLiteral("Error!"), error.ToText(),
                                       CPrompt::Ok);
            return false;
        }
        editor->ImportMerged(done.language, done.previous);
    } else {
        try {
            done.changed = editor->ImportRows(language.preview, language.chosen, &done.previous);
        } catch (const std::bad_alloc&) {
            CPrompt::Current().Message(this, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                                       QStringLiteral("Не хватает памяти, чтобы импортировать перевод «%1»; "
                                                      "его тексты в проекте не изменены.")
                                           .arg(done.language),
                                       CPrompt::Ok);
            return false;
        }
    }
    imported.push_back(std::move(done));
    return true;
}

void ExcelImportWindow::Finish(const QStringList& codes)
{
    QVector<int> changed;
    for (const SImportedLanguage& language : imported)
        changed << language.changed;
    CPrompt::Current().Message(nullptr, CPrompt::Kind::Information, QStringLiteral("Info"),
                               ImportDoneText(codes, changed), CPrompt::Ok);
    close();
}

void ExcelImportWindow::onCancel()
{
    close();
}

void ExcelImportWindow::onSelectionChanged()
{
    const QStringList codes = SelectedCodes();
    if (codes.isEmpty()) {
        ShowSummaryText(QString());
        previewCounts->hide();
        previewModel->Show({});
        unknownKeys->hide();
        return;
    }
    ShowPreviews(codes);
}

ExcelImportWindow::SLanguage& ExcelImportWindow::LanguageOf(const QString& code)
{
    auto cached = languages.find(code);
    if (cached == languages.end()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const CDataStorage& store = *CDataStorage::GetInstance();
        SLanguage computed{PreviewImport(reader, store, code), {}, reader.LeftOut(store, code)};
        computed.chosen.fill(true, computed.preview.rows.size());
        cached = languages.emplace(code, std::move(computed)).first;
        QApplication::restoreOverrideCursor();
    }
    return cached->second;
}

void ExcelImportWindow::ShowPreviews(const QStringList& codes)
{
    QVector<CImportPreviewModel::SShown> shown;
    QStringList counts;
    QStringList unknown;
    for (const QString& code : codes) {
        SLanguage& language = LanguageOf(code);
        shown.append({&language.preview, &language.chosen});
        counts << QStringLiteral("«%1»: ").arg(code) + PreviewCountsText(language.preview);
        for (const QString& key : language.preview.unknownKeys)
            if (!unknown.contains(key))
                unknown << key;
    }
    previewModel->Show(shown);
    ShowSummary();
    previewCounts->setText(counts.join(QLatin1Char('\n')));
    previewCounts->show();
    unknownKeys->setPlainText(QStringLiteral("Нет в проекте, не будут импортированы:\n")
                              + unknown.join(QLatin1Char('\n')));
    unknownKeys->setVisible(!unknown.isEmpty());
}

// Counts only the ticked rows: the summary tells what "Import" will do.
void ExcelImportWindow::ShowSummary()
{
    QStringList paragraphs;
    for (const QString& code : SelectedCodes()) {
        const SLanguage& language = LanguageOf(code);
        paragraphs << SummaryText(language.preview, language.leftOut, code,
                                  int(std::count(language.chosen.begin(), language.chosen.end(), true)));
    }
    ShowSummaryText(paragraphs.join(QStringLiteral("\n\n")));
}

void ExcelImportWindow::ShowSummaryText(const QString& text)
{
    summary->setText(text);
    summary->setVisible(!text.isEmpty());
    summaryArea->setVisible(!text.isEmpty());
    // The area keeps the size its text first had: it is set to the text's
    // height, up to fourteen lines.
    const int width = qMax(summaryArea->viewport()->width(), previewTable->minimumWidth());
    summaryArea->setFixedHeight(qMin(summary->heightForWidth(width), summary->fontMetrics().lineSpacing() * 14));
}

void ExcelImportWindow::ShowFileReport(const QString& text)
{
    fileReport->setText(text);
    fileReport->setVisible(!text.isEmpty());
}
