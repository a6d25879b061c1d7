/*
 * Builds the find-and-replace dialog and runs it in two stages. ShowPreview() turns the inputs
 * into a query, has the changes planned and fills the table; Replace() hands the ticked ones to
 * the editor and closes the dialog. Editing an input calls Forget(), which empties the table, so
 * that old changes are not applied to a new question. The status line and the replace button
 * follow the model: its chosenChanged signal runs ShowCount(), which reads `previewed`, so that
 * flag has to be right before the model is filled.
 */
#include "ReplaceWindow.h"

#include "CDataStorage.h"
#include "GroupPath.h"
#include "ImportPreviewModel.h"
#include "ProjectEditor.h"
#include "ReplacePreviewModel.h"
#include "TextReplace.h"
#include "Tints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// These labels double as values: Query() compares the combo box's text with them, so the items and
// the comparisons must share the same constants.
const QString allFields = QStringLiteral("тексты всех языков и комментарии");
const QString allTexts = QStringLiteral("тексты всех языков");
const QString commentsOnly = QStringLiteral("комментарии");

} // namespace

CReplaceWindow::CReplaceWindow(CProjectEditor& editor, SGroup* group, QWidget* parent)
    : QDialog(parent)
    , editor(editor)
    , group(group)
    , find(new QLineEdit)
    , replacement(new QLineEdit)
    , pattern(new QCheckBox(QStringLiteral("Регулярное выражение (\\1 в замене — первая группа)")))
    , caseSensitive(new QCheckBox(QStringLiteral("С учётом регистра")))
    , insideTokens(new QCheckBox(QStringLiteral("Менять и внутри плейсхолдеров, тегов и \\n")))
    , field(new QComboBox)
    , scope(new QComboBox)
    , status(new QLabel)
    , preview(new CReplacePreviewModel(this))
{
    setWindowTitle(QStringLiteral("Найти и заменить"));
    find->setObjectName(QStringLiteral("replaceFind"));
    replacement->setObjectName(QStringLiteral("replaceWith"));
    field->setObjectName(QStringLiteral("replaceField"));
    scope->setObjectName(QStringLiteral("replaceScope"));
    caseSensitive->setChecked(true);
    field->addItems(QStringList{allFields, allTexts, commentsOnly} + editor.Store().languages);
    scope->addItem(QStringLiteral("во всём проекте"));
    // Without a group the combo box has a single entry, so index 1 in ShowPreview() implies that
    // there is a group.
    if (group)
        scope->addItem(QStringLiteral("в группе «%1»").arg(GroupPath(group)));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Найти"), find);
    form->addRow(QStringLiteral("Заменить на"), replacement);
    form->addRow(QString(), pattern);
    form->addRow(QString(), caseSensitive);
    form->addRow(QString(), insideTokens);
    form->addRow(QStringLiteral("Где"), field);
    form->addRow(QStringLiteral("В каких строках"), scope);
    find->setAccessibleName(QStringLiteral("Найти"));
    replacement->setAccessibleName(QStringLiteral("Заменить на"));
    field->setAccessibleName(QStringLiteral("Где"));
    scope->setAccessibleName(QStringLiteral("В каких строках"));
    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("replacePreview"));
    table->setAccessibleName(QStringLiteral("Замены"));
    table->setModel(preview);
    table->setItemDelegateForColumn(CImportPreviewModel::Current, new CDiffDelegate(table));
    table->setItemDelegateForColumn(CImportPreviewModel::Imported, new CDiffDelegate(table));
    table->horizontalHeader()->setSectionResizeMode(CImportPreviewModel::Current, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(CImportPreviewModel::Imported, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(CImportPreviewModel::Tick, QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox;
    QPushButton* show = buttons->addButton(QStringLiteral("Показать замены"), QDialogButtonBox::ActionRole);
    replaceButton = buttons->addButton(QStringLiteral("Заменить отмеченные"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Close);
    // Enter in the dialog shows the changes; it does not make them.
    show->setDefault(true);
    replaceButton->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(table, 1);
    layout->addWidget(status);
    layout->addWidget(buttons);
    // Connected after the widgets are filled: the first item added to a combo box changes its
    // index, and the Forget() this would run leads on to ShowCount(), which needs replaceButton.
    connect(show, &QPushButton::clicked, this, &CReplaceWindow::ShowPreview);
    // Replace() calls accept() itself, as the button box's accepted signal is not connected; with
    // nothing ticked the dialog stays open.
    connect(replaceButton, &QPushButton::clicked, this, &CReplaceWindow::Replace);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(preview, &CReplacePreviewModel::chosenChanged, this, &CReplaceWindow::ShowCount);
    // A changed question makes the shown changes stale.
    for (QLineEdit* line : {find, replacement}) {
        // textEdited reports typing but not setText(), so a text set from code does not empty the
        // table.
        connect(line, &QLineEdit::textEdited, this, [this] { Forget(); });
        connect(line, &QLineEdit::returnPressed, this, &CReplaceWindow::ShowPreview);
    }
    for (QCheckBox* box : {pattern, caseSensitive, insideTokens})
        connect(box, &QCheckBox::toggled, this, &CReplaceWindow::Forget);
    for (QComboBox* box : {field, scope})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &CReplaceWindow::Forget);
    resize(980, 620);
}

SReplaceQuery CReplaceWindow::Query() const
{
    SReplaceQuery query;
    query.find = find->text();
    query.replacement = replacement->text();
    query.pattern = pattern->isChecked();
    query.caseSensitive = caseSensitive->isChecked();
    query.insideTokens = insideTokens->isChecked();
    const QString chosen = field->currentText();
    query.comments = chosen == allFields || chosen == commentsOnly;
    // The first label takes the comments and all languages, the second the languages alone, and
    // commentsOnly leaves the language list empty. Other entries are language codes: "ru" gives
    // that one language without comments.
    if (chosen == allFields || chosen == allTexts)
        query.languages = editor.Store().languages;
    else if (chosen != commentsOnly)
        query.languages = QStringList{chosen};
    return query;
}

void CReplaceWindow::ShowPreview()
{
    const SReplaceQuery query = Query();
    const QRegularExpression expression = ReplaceExpression(query);
    if (!expression.isValid()) {
        // Emptied before the message is set: Show() runs ShowCount(), which writes to the status
        // line and would replace the error.
        preview->Show({});
        previewed = false;
        status->setStyleSheet(TintedTextStyle(ETint::Error));
        // The offset counts from 0 and the message from 1, so an error at the first character
        // reads as position 1.
        status->setText(QStringLiteral("Ошибка в выражении: %1 (позиция %2)")
                            .arg(expression.errorString())
                            .arg(expression.patternErrorOffset() + 1));
        return;
    }
    status->setStyleSheet(QString());
    // Set before Show(), whose signal runs ShowCount() at once; with the flag still false the
    // count would be cleared instead of shown.
    previewed = true;
    preview->Show(PlanReplace(editor.Store(), scope->currentIndex() == 1 ? group : nullptr, query));
}

void CReplaceWindow::Forget()
{
    // Reset first, so that the ShowCount() run by the emptied model clears the status line instead
    // of reporting that there is nothing to replace.
    previewed = false;
    status->setStyleSheet(QString());
    preview->Show({});
}

void CReplaceWindow::ShowCount()
{
    const int all = preview->Changes().size();
    const int ticked = preview->Chosen().size();
    // With 5 changes and 2 of them unticked, the line tells 5 and 3 and the button is enabled; an
    // empty table or no ticks disable it.
    replaceButton->setEnabled(ticked > 0);
    if (!previewed) {
        status->clear();
        return;
    }
    status->setText(all == 0 ? QStringLiteral("Заменять нечего")
                             : QStringLiteral("Замен: %1, отмечено: %2").arg(all).arg(ticked));
}

void CReplaceWindow::Replace()
{
    const QVector<SReplaceChange> chosen = preview->Chosen();
    if (chosen.isEmpty())
        return;
    // Both texts go in through one arg() call, so a "%2" typed into the search field is not taken
    // for a placeholder.
    editor.ReplaceTexts(QStringLiteral("замена «%1» на «%2»").arg(find->text(), replacement->text()), chosen);
    replaced = chosen.size();
    accept();
}
