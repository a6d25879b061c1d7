/*
 * Edits the table's current string in a form with one field per part, reading and writing through
 * the table's model. Show fills the fields from the row in `shown`, and the Commit methods hand
 * changed fields back with setData when a field is left, the row changes or Step moves on.
 * SetLanguages builds the whole form, and the plural and spelling helpers are attached by building
 * it again. The `committing` flag keeps the signals a commit sets off from refilling or committing
 * a field halfway.
 */
#include "EditorPane.h"
#include "Tints.h"

#include "CDataStorage.h"
#include "ItemData.h"
#include "LengthCheck.h"
#include "LimitField.h"
#include "PluralForms.h"
#include "ProjectEditor.h"
#include "SpellingField.h"
#include "StringTableModel.h"
#include "TextEdit.h"

#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace {


// The window's redo keys: Ctrl+Shift+Z and Ctrl+Y everywhere, and the platform's.
bool IsRedoKey(const QKeyEvent* key)
{
    // The keypad flag is dropped because it would make an otherwise equal key combination compare
    // as different.
    const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    return key->matches(QKeySequence::Redo) || pressed == QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z)
           || pressed == QKeySequence(Qt::CTRL + Qt::Key_Y);
}

} // namespace

CEditorPane::CEditorPane(QTableView* table, QWidget* parent)
    : QWidget(parent)
    , table(table)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* fields = new QWidget;
    form = new QFormLayout(fields);
    scroll->setWidget(fields);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    QAbstractItemModel* model = table->model();
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CEditorPane::Show);
    connect(model, &QAbstractItemModel::modelReset, this, &CEditorPane::Show);
    connect(model, &QAbstractItemModel::layoutChanged, this, &CEditorPane::Show);
    // A change in any column refreshes the pane if its rows cover the shown one: rows 3 to 5 do
    // for row 4.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (shown.isValid() && shown.row() >= topLeft.row() && shown.row() <= bottomRight.row())
                    Show();
            });
    SetLanguages({});
}

CEditorPane::~CEditorPane() = default;

// The limit's own row is made in SetLanguages, so it appears with the next call of that after this
// one; the measures under the texts are refreshed at once.
void CEditorPane::FollowLimits(CProjectEditor* editor)
{
    limitsEditor = editor;
    connect(editor, &CProjectEditor::limitsChanged, this, &CEditorPane::ShowFits);
    ShowFits();
}

void CEditorPane::FollowPlurals(CProjectEditor* editor)
{
    plurals = new CPluralForms(editor, this);
    connect(plurals, &CPluralForms::undoWanted, this, &CEditorPane::undoWanted);
    connect(plurals, &CPluralForms::redoWanted, this, &CEditorPane::redoWanted);
    // The form is rebuilt with the same languages because the plural rows are added only while it
    // is built.
    SetLanguages(languageCodes);
}

void CEditorPane::FollowSpelling(CSpellingSession* session)
{
    spelling = session;
    // Built again so that each text field passes through the other FollowSpelling and gets its
    // checker.
    SetLanguages(languageCodes);
}

void CEditorPane::FollowSpelling(CTextEdit* field, const QString& language)
{
    if (spelling)
        new CSpellingField(field, spelling, language);
}

void CEditorPane::SetLanguages(const QStringList& languages)
{
    // The first language is the reference, shown read-only at the top. Texts, fits and languages
    // share one index: texts[0] is the reference and texts[i] belongs to languages[i].
    languageCodes = languages;
    // Removing a row deletes its widgets, so the lists of pointers to them are emptied right
    // after.
    while (form->rowCount() > 0)
        form->removeRow(0);
    texts.clear();
    fits.clear();
    CTextEdit* reference = languages.isEmpty()
                               ? nullptr
                               : AddTextField(languages.first() + QStringLiteral(" (образец)"),
                                              Model()->TextColumn(languages.first()));
    if (reference) {
        reference->setReadOnly(true);
        reference->setToolTip(QStringLiteral("Текст образца правится в таблице"));
        texts.append(reference);
    }
    key = new QLineEdit;
    key->setAccessibleName(QStringLiteral("ID"));
    key->installEventFilter(this);
    connect(key, &QLineEdit::editingFinished, this, &CEditorPane::CommitKey);
    form->addRow(QStringLiteral("ID"), key);
    // ColumnOf gives a negative number when the table has no comment column; the field carries it
    // as a property, and StoredText then reads the comment from the element.
    comment = AddTextField(QStringLiteral("Комментарий"), Model()->ColumnOf(CStringTableModel::Field::Comment));
    // A table without the comment (the view of one translation) shows it to read.
    comment->setReadOnly(comment->property("column").toInt() < 0);
    limitField = limitsEditor ? new CLimitField(*limitsEditor) : nullptr;
    if (limitField)
        form->addRow(QStringLiteral("Ограничение"), limitField);
    for (int i = 1; i < languages.size(); ++i)
        texts.append(AddTextField(languages[i], Model()->TextColumn(languages[i])));
    // Each text's measure on the row under it.
    fits.resize(texts.size());
    // The row is looked up anew for each text, as every measure inserted moves the rows below it
    // down by one.
    for (int i = 0; i < texts.size(); ++i) {
        auto* fit = new QLabel;
        fit->hide();
        int row = 0;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(texts[i], &row, &role);
        form->insertRow(row + 1, QString(), fit);
        fits[i] = fit;
        // The index captured here stays right because a change of languages replaces the fields
        // and their connections together.
        connect(texts[i], &CTextEdit::textChanged, this, [this, i] { ShowFit(i); });
        FollowSpelling(texts[i], languages[i]);
    }
    // Comes after the fits are filled, since the plural rows are given the text fields and their
    // measures.
    if (plurals) {
        plurals->AddRows(form, key, languages, texts, QVector<QWidget*>(fits.cbegin(), fits.cend()));
        for (int i = 0; i < languages.size(); ++i)
            for (EPluralCategory category : kPluralCategories)
                if (CTextEdit* field = plurals->FormField(i, category))
                    FollowSpelling(field, languages[i]);
    }
    // The new fields hold no typing yet, so they are filled even when the string is the same as
    // before.
    Show();
}

CTextEdit* CEditorPane::AddTextField(const QString& label, int column)
{
    auto* field = new CTextEdit;
    // The field's own history would be a second undo beside the project's.
    field->setUndoRedoEnabled(false);
    // The field remembers its model column, so StoredText and CommitText need no table of fields.
    field->setProperty("column", column);
    field->setMinimumHeight(2 * field->fontMetrics().height() + 12);
    field->installEventFilter(this);
    connect(field, &CTextEdit::confirmed, this, [this, field] { CommitText(field); });
    field->setAccessibleName(label);
    form->addRow(label, field);
    return field;
}

bool CEditorPane::eventFilter(QObject* watched, QEvent* event)
{
    // The fields claim the undo keys for their own history; the pane takes them.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || IsRedoKey(key)) {
            // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress
            // instead of firing a shortcut. That KeyPress comes through here again and is handled
            // by UndoKey, which returns true, so the field never sees it.
            event->accept();
            return event->type() == QEvent::KeyPress ? UndoKey(watched, key) : false;
        }
    }
    // Leaving a text field hands in its text; the identifier does the same through
    // editingFinished.
    if (event->type() == QEvent::FocusOut) {
        if (auto* field = qobject_cast<CTextEdit*>(watched))
            CommitText(field);
    }
    return QWidget::eventFilter(watched, event);
}

// Typing not yet handed in is taken back by showing the stored text again,
// and a redo then has nothing to redo; otherwise the keys are the project's.
bool CEditorPane::UndoKey(QObject* field, const QKeyEvent* key)
{
    const bool undo = key->matches(QKeySequence::Undo);
    auto* line = qobject_cast<QLineEdit*>(field);
    auto* text = qobject_cast<CTextEdit*>(field);
    const bool typed = line ? line->isModified() : text && text->IsChanged();
    if (typed) {
        // The redo is swallowed, so the project does not change under unfinished typing.
        if (!undo)
            return true;
        if (line) {
            line->setText(KeyCell().data(Qt::EditRole).toString());
            line->setModified(false);
        } else {
            text->SetText(StoredText(text));
        }
        return true;
    }
    if (undo)
        emit undoWanted();
    else
        emit redoWanted();
    return true;
}

QModelIndex CEditorPane::Cell(int column) const
{
    // With no string shown this is an invalid index, whose data is empty, so fields filled from it
    // become blank.
    return shown.isValid() ? shown.sibling(shown.row(), column) : QModelIndex();
}

const CStringTableModel* CEditorPane::Model() const
{
    // The cast is unchecked: the table must have a CStringTableModel directly as its model, with
    // no proxy between them.
    return static_cast<const CStringTableModel*>(table->model());
}

QModelIndex CEditorPane::KeyCell() const
{
    return Cell(Model()->ColumnOf(CStringTableModel::Field::Key));
}

// A field without a column is the comment of a table that does not show it.
QString CEditorPane::StoredText(const CTextEdit* field) const
{
    const int column = field->property("column").toInt();
    if (column >= 0)
        return Cell(column).data(Qt::EditRole).toString();
    const SElement* element = ElementOf(Cell(0).data(Qt::UserRole));
    return element && field == comment ? element->comment : QString();
}

// A string left with changes in the pane gets them first; on the same string,
// fields the user is changing keep their text and the others show the store.
void CEditorPane::Show()
{
    if (committing)   // the field handing in its text shows it already
        return;
    const QModelIndex current = table->currentIndex();
    const QModelIndex wanted = current.isValid() ? current.sibling(current.row(), 0) : QModelIndex();
    const bool sameString = shown.isValid() && wanted == QModelIndex(shown);
    // Must run before `shown` moves on, because the commits write to the row in `shown`;
    // afterwards the old text would land in the new string.
    if (!sameString)
        Commit();
    shown = wanted;
    setEnabled(shown.isValid());
    // On another string the old typing is already handed in, so the field is overwritten whatever
    // its state.
    if (!sameString || !key->isModified()) {
        key->setText(KeyCell().data(Qt::EditRole).toString());
        key->setModified(false);
    }
    auto fill = [this, sameString](CTextEdit* field) {
        if (!sameString || !field->IsChanged())
            field->SetText(StoredText(field));
    };
    fill(comment);
    for (CTextEdit* field : qAsConst(texts))
        fill(field);
    if (limitField)
        limitField->Show(GroupOf(Cell(0).data(CStringTableModel::GroupRole)), ElementOf(Cell(0).data(Qt::UserRole)));
    if (plurals)
        plurals->Show(GroupOf(Cell(0).data(CStringTableModel::GroupRole)), ElementOf(Cell(0).data(Qt::UserRole)));
    ShowFits();
}

void CEditorPane::ShowFits()
{
    for (int i = 0; i < texts.size(); ++i)
        ShowFit(i);
}

void CEditorPane::ShowFit(int language)
{
    // An index outside the list gives null here, which covers a call made before the measures
    // exist.
    QLabel* fit = fits.value(language);
    if (!fit)
        return;
    // Null when no limit applies to the string, when no row is shown or when FollowLimits was not
    // called; the measure is then hidden.
    const SLengthLimit* limit =
        limitsEditor && shown.isValid()
            ? LengthLimitOf(GroupOf(Cell(0).data(CStringTableModel::GroupRole)), ElementOf(Cell(0).data(Qt::UserRole)))
            : nullptr;
    fit->setVisible(limit);
    if (!limit)
        return;
    const QString& project = limitsEditor->Store().filePath;
    const QString folder = project.isEmpty() ? QString() : QFileInfo(project).absolutePath();
    // The checker is kept between keystrokes and made again only when the project's folder
    // changes, as on opening or saving elsewhere. A project in no file uses an empty folder.
    if (!lengths || folder != lengthsFolder) {
        lengths = std::make_unique<CLengthCheck>(folder);
        lengthsFolder = folder;
    }
    const SLengthVerdict verdict = lengths->Measure(*limit, texts[language]->Text());
    fit->setText(LengthVerdictText(*limit, verdict));
    fit->setStyleSheet(verdict.fits ? QString() : TintedTextStyle(ETint::Error));
}

void CEditorPane::Commit()
{
    CommitKey();
    CommitText(comment);
    if (limitField)
        limitField->Commit();
    for (CTextEdit* field : qAsConst(texts))
        CommitText(field);
    if (plurals)
        plurals->Commit();
}

// A refused identifier shows the stored one again; the question the refusal
// opens takes the focus, which must not hand the same text in twice.
void CEditorPane::CommitKey()
{
    // Only typing by the user counts: setText clears the modified flag, so text filled in by Show
    // is not written back.
    if (committing || !key->isModified() || !shown.isValid())
        return;
    committing = true;
    // Cleared before setData, so that an unchanged field is not handed in again when it next loses
    // the focus.
    key->setModified(false);
    if (!table->model()->setData(KeyCell(), key->text(), Qt::EditRole))
        key->setText(KeyCell().data(Qt::EditRole).toString());
    committing = false;
}

void CEditorPane::CommitText(CTextEdit* field)
{
    // The read-only test also covers the comment without a column, so its negative column never
    // reaches setData.
    if (committing || !field->IsChanged() || field->isReadOnly() || !shown.isValid())
        return;
    committing = true;
    const QString text = field->Text();
    field->document()->setModified(false);
    table->model()->setData(Cell(field->property("column").toInt()), text, Qt::EditRole);
    committing = false;
}

// Moves the current row by delta after handing in what was typed; the move itself brings the new
// string in through currentRowChanged.
void CEditorPane::Step(int delta)
{
    Commit();
    const QModelIndex current = table->currentIndex();
    const int rows = table->model()->rowCount();
    if (rows == 0)
        return;
    // Clamped at both ends: with 10 rows, row 9 and delta 1 stay on 9, and row 0 with delta -1
    // stays on 0. With no current cell it starts at the first row and column. The early return for
    // an empty table keeps the upper bound from being -1.
    const int row = current.isValid() ? qBound(0, current.row() + delta, rows - 1) : 0;
    const QModelIndex target = table->model()->index(row, current.isValid() ? current.column() : 0);
    table->setCurrentIndex(target);
    table->scrollTo(target);
}
