/*
 * Joins the plural fields of the editor pane to the project's editor. AddRows builds the header
 * row and a hidden box of fields per language and records them in `languages`; until it has run,
 * Show does nothing. Show fills the fields from the current string, and typed changes travel back
 * through Switch, CommitNumber and CommitForm, which end in SetPlural or EditForm. ShowPreview
 * reads the fields rather than the stored forms, so text not yet handed in is previewed too.
 */
#include "PluralForms.h"

#include "NumberPlaceholder.h"
#include "PluralRules.h"
#include "ProjectEditor.h"
#include "SElement.h"
#include "TextEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Accepts Ctrl+Shift+Z and Ctrl+Y as redo besides the platform's own binding. The keypad modifier
// is masked out because it would make the comparison with those sequences fail. `undo` is written
// in either case: a true result with `undo` false means redo.
bool IsUndoOrRedo(const QKeyEvent* key, bool* undo)
{
    const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    *undo = key->matches(QKeySequence::Undo);
    return *undo || key->matches(QKeySequence::Redo) || pressed == QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z)
           || pressed == QKeySequence(Qt::CTRL + Qt::Key_Y);
}

// "1,5" as a Russian writes it, or "1.5"; none when the field holds no number.
std::optional<double> TypedNumber(const QString& typed)
{
    bool ok = false;
    const double number = QString(typed.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && number >= 0 ? std::optional<double>(number) : std::nullopt;
}

void SetBold(QWidget* label, bool bold)
{
    // A pane field may have no label in its form layout, and then otherLabel is null.
    if (!label)
        return;
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

} // namespace

CPluralForms::CPluralForms(CProjectEditor* editor, QObject* parent)
    : QObject(parent)
    , editor(editor)
{
}

void CPluralForms::AddRows(QFormLayout* form, QWidget* after, const QStringList& languageCodes,
                           const QVector<CTextEdit*>& fields, const QVector<QWidget*>& below)
{
    languages.clear();
    header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    pluralSwitch = new QCheckBox(QStringLiteral("Множественное число"));
    pluralSwitch->setToolTip(QStringLiteral("Строка с числом: по форме на каждую категорию языка (1 монета, 2 монеты, 5 монет)"));
    numberField = new QLineEdit;
    numberField->setMaximumWidth(100);
    numberField->setAccessibleName(QStringLiteral("Число в тексте"));
    numberField->setToolTip(QStringLiteral("Плейсхолдер, в котором игра подставляет число (%d, {count})"));
    preview = new QLineEdit;
    preview->setMaximumWidth(80);
    preview->setAccessibleName(QStringLiteral("Проверить на числе"));
    preview->setPlaceholderText(QStringLiteral("число"));
    preview->setToolTip(QStringLiteral("Введите число: под каждым языком видно, какую форму выберет игра"));
    line->addWidget(pluralSwitch);
    line->addWidget(new QLabel(QStringLiteral("число в тексте:")));
    line->addWidget(numberField);
    line->addWidget(new QLabel(QStringLiteral("проверить на числе:")));
    line->addWidget(preview);
    line->addStretch();
    int row = 0;
    QFormLayout::ItemRole role;
    // The row below `after` is wanted: if `after` stands in row 4, the header becomes row 5 and
    // the later rows move down.
    form->getWidgetPosition(after, &row, &role);
    form->insertRow(row + 1, QStringLiteral("Формы"), header);
    // `clicked` comes only from the user, unlike `toggled`, so the setChecked call in Show does
    // not run Switch and change the project.
    connect(pluralSwitch, &QCheckBox::clicked, this, &CPluralForms::Switch);
    connect(numberField, &QLineEdit::editingFinished, this, &CPluralForms::CommitNumber);
    connect(preview, &QLineEdit::textChanged, this, &CPluralForms::ShowPreview);
    // The three lists run in parallel, entry i of each belonging to one language; the shortest one
    // sets how many are added.
    for (int i = 0; i < languageCodes.size() && i < fields.size() && i < below.size(); ++i)
        AddLanguage(form, below[i], languageCodes[i], fields[i]);
}

void CPluralForms::AddLanguage(QFormLayout* form, QWidget* below, const QString& language, CTextEdit* other)
{
    SLanguageForms added;
    added.language = language;
    added.other = other;
    added.otherLabel = qobject_cast<QLabel*>(form->labelForField(other));
    // The label's text is kept as it was, since ShowPreview rewrites the label and needs the
    // original to build on.
    if (added.otherLabel)
        added.otherText = added.otherLabel->text();
    added.box = new QWidget;
    auto* rows = new QFormLayout(added.box);
    rows->setContentsMargins(0, 0, 0, 0);
    for (EPluralCategory category : PluralCategoriesOf(language)) {
        // Other has no field here because the pane's own field holds it. A language with no
        // further category gets a box with just the preview label.
        if (category == EPluralCategory::Other)
            continue;
        auto* field = new CTextEdit;
        // The field's own undo is off; eventFilter answers the undo keys instead, so that they can
        // reach the project's history.
        field->setUndoRedoEnabled(false);
        field->setFixedHeight(2 * field->fontMetrics().height() + 12);
        field->installEventFilter(this);
        auto* label = new QLabel(QStringLiteral("%1: %2").arg(PluralCategoryName(category),
                                                               PluralExamples(language, category)));
        rows->addRow(label, field);
        // `added` is appended at the end of this method, so the present size is the index it will
        // get. The lambda takes the index and a copy of `made`, not a pointer into a vector that
        // may move as it grows.
        const int index = languages.size();
        const SFormField made{category, field, label};
        added.forms.append(made);
        connect(field, &CTextEdit::confirmed, this, [this, index, made] { CommitForm(index, made); });
        connect(field, &CTextEdit::textChanged, this, &CPluralForms::ShowPreview);
    }
    connect(other, &CTextEdit::textChanged, this, &CPluralForms::ShowPreview);
    added.picked = new QLabel;
    rows->addRow(added.picked);
    added.box->hide();
    int row = 0;
    QFormLayout::ItemRole role;
    // The position is looked up afresh for each language because the boxes inserted before it have
    // pushed the rows down.
    form->getWidgetPosition(below, &row, &role);
    form->insertRow(row + 1, QString(), added.box);
    languages.append(added);
}

// An index out of range is harmless: value() then gives an empty entry, the loop finds nothing and
// the result is null.
CTextEdit* CPluralForms::FormField(int language, EPluralCategory category) const
{
    for (const SFormField& form : languages.value(language).forms)
        if (form.category == category)
            return form.field;
    return nullptr;
}

QLabel* CPluralForms::PreviewLabel(int language) const
{
    return languages.value(language).picked;
}

void CPluralForms::Show(SGroup* shownGroup, SElement* shownElement)
{
    // While CommitForm hands over a text, a Show that comes back from the editor is ignored, so it
    // cannot refill fields in the middle of the commit.
    if (committing || !header)
        return;
    // For the same string, fields with unsaved typing are left alone below. For another string
    // every field is overwritten, so Commit has to run before the switch or the typing is lost. No
    // string counts as a different one.
    const bool sameString = shownElement && shownElement == element;
    group = shownGroup;
    element = shownElement;
    const bool plural = Plural();
    pluralSwitch->setChecked(plural);
    numberField->setEnabled(plural);
    if (!sameString || !numberField->isModified()) {
        numberField->setText(element ? NumberPlaceholderOf(element) : QString());
        numberField->setModified(false);
    }
    for (const SLanguageForms& shown : qAsConst(languages)) {
        shown.box->setVisible(plural);
        for (const SFormField& form : shown.forms)
            if (!sameString || !form.field->IsChanged())
                form.field->SetText(element ? FormOf(element, shown.language, form.category) : QString());
    }
    ShowPreview();
}

bool CPluralForms::Plural() const
{
    return element && IsPlural(element);
}

// Refreshes labels, bold marks and preview lines together, for each language. With "21" typed, a
// category that takes 21 and the form "%d монета" with placeholder "%d", the line ends in «21
// монета».
void CPluralForms::ShowPreview()
{
    const bool plural = Plural();
    // A string that is not plural never gets a number, which clears the bold marks and hides the
    // preview lines below.
    const std::optional<double> number = plural ? TypedNumber(preview->text()) : std::nullopt;
    for (int i = 0; i < languages.size(); ++i) {
        const SLanguageForms& shown = languages[i];
        QLabel* otherLabel = shown.otherLabel;
        // Built from the saved otherText each time, so repeated calls do not pile up "other:"
        // lines.
        if (otherLabel)
            otherLabel->setText(plural ? QStringLiteral("%1\nother: %2").arg(
                                             shown.otherText, PluralExamples(shown.language, EPluralCategory::Other))
                                       : shown.otherText);
        const EPluralCategory category =
            number ? PluralCategoryOf(shown.language, *number) : EPluralCategory::Other;
        // `category` falls back to Other when there is no number, hence the extra test of
        // `number`: without it Other would be bold with nothing typed.
        for (const SFormField& form : shown.forms)
            SetBold(form.label, number && form.category == category);
        SetBold(otherLabel, number && category == EPluralCategory::Other);
        shown.picked->setVisible(bool(number));
        if (!number)
            continue;
        const CTextEdit* field = category == EPluralCategory::Other ? shown.other : FormField(i, category);
        QString text = field ? field->Text() : QString();
        const QString placeholder = NumberPlaceholderOf(element);
        // An empty placeholder must be skipped, as QString::replace would then put the number
        // around every character.
        if (!placeholder.isEmpty())
            text.replace(placeholder, preview->text().trimmed());
        // The three values go into one arg call, which substitutes in a single pass; chained calls
        // would also replace a "%1" inside the translation.
        shown.picked->setText(QStringLiteral("%1 → %2: %3")
                                  .arg(preview->text().trimmed(), PluralCategoryName(category),
                                       text.isEmpty() ? QStringLiteral("(нет текста)") : QStringLiteral("«%1»").arg(text)));
    }
}

void CPluralForms::Switch(bool plural)
{
    // The click has already changed the box, so with no string it is set back.
    if (!element) {
        pluralSwitch->setChecked(false);
        return;
    }
    QString number = numberField->text().trimmed();
    // An empty number field is filled by a guess from the first language's text. Turning the
    // plural off passes an empty placeholder, whatever the field holds.
    if (number.isEmpty() && !languages.isEmpty())
        number = GuessNumberPlaceholder(element->texts.value(languages.first().language));
    // Cleared before the call, so that a Show of the same string is free to load the stored
    // placeholder.
    numberField->setModified(false);
    editor->SetPlural(group, element, plural, plural ? number : QString());
}

void CPluralForms::CommitNumber()
{
    // editingFinished also fires on Return and on leaving an untouched field; the modified flag
    // lets each typed change through once.
    if (!numberField->isModified() || !Plural())
        return;
    numberField->setModified(false);
    editor->SetPlural(group, element, true, numberField->text().trimmed());
}

void CPluralForms::CommitForm(int language, const SFormField& form)
{
    if (committing || !form.field->IsChanged() || !Plural())
        return;
    // The flag also stops a nested CommitForm, for instance from a focus loss during EditForm. The
    // text is read before the call.
    committing = true;
    const QString text = form.field->Text();
    form.field->document()->setModified(false);
    editor->EditForm(group, element, languages[language].language, form.category, text);
    committing = false;
}

// The number goes first; form fields still being changed survive a Show of the same string in
// between. A new number and two changed forms make three calls to the editor.
void CPluralForms::Commit()
{
    CommitNumber();
    for (int i = 0; i < languages.size(); ++i)
        for (const SFormField& form : qAsConst(languages[i].forms))
            CommitForm(i, form);
}

// `language` is written just on a hit. The pointer leads into `languages` and holds until that
// vector changes.
const CPluralForms::SFormField* CPluralForms::FindForm(const CTextEdit* field, int* language) const
{
    for (int i = 0; i < languages.size(); ++i)
        for (const SFormField& form : languages[i].forms)
            if (form.field == field) {
                *language = i;
                return &form;
            }
    return nullptr;
}

QString CPluralForms::StoredForm(const CTextEdit* field) const
{
    int language = 0;
    const SFormField* form = FindForm(field, &language);
    return form && element ? FormOf(element, languages[language].language, form->category) : QString();
}

// As in the pane's own fields: the undo keys take back typing not yet handed
// in, and otherwise are the project's.
bool CPluralForms::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<CTextEdit*>(watched);
    if (field && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        bool undo = false;
        if (IsUndoOrRedo(static_cast<QKeyEvent*>(event), &undo)) {
            // Accepting the ShortcutOverride makes Qt deliver the key to the field as a KeyPress
            // instead of firing a window shortcut. The work is left to that KeyPress, so one
            // stroke acts once.
            event->accept();
            if (event->type() != QEvent::KeyPress)
                return false;
            // In a field with unsaved typing, undo restores the stored form and redo is swallowed
            // without effect.
            if (field->IsChanged()) {
                if (undo)
                    field->SetText(StoredForm(field));
            } else if (undo) {
                emit undoWanted();
            } else {
                emit redoWanted();
            }
            return true;
        }
    }
    if (field && event->type() == QEvent::FocusOut) {
        int language = 0;
        // Leaving the field hands its text in; the event then goes on to the field as usual.
        if (const SFormField* form = FindForm(field, &language))
            CommitForm(language, *form);
    }
    return QObject::eventFilter(watched, event);
}
