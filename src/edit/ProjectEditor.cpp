/*
 * Turns edits of the project into commands on an undo stack and carries out the changes those
 * commands ask for. An editing function builds a command and pushes it; the stack runs its redo at
 * once, which calls back into the Put, Take, Move and Swap functions, where the store is changed
 * and the views are signalled. BeginStep and EndStep join several pushes into one undo step. Each
 * finished step is measured, and the oldest ones are emptied once the history exceeds its budget.
 * Code that has already changed the project puts the old values back before it pushes, so that
 * redo makes the change.
 */
#include "ProjectEditor.h"

#include "CDataStorage.h"
#include "GroupCommands.h"
#include "GroupWalk.h"
#include "ImportPreview.h"
#include "PluralCommands.h"
#include "PluralKey.h"
#include "PseudoTranslation.h"
#include "ProjectCommands.h"
#include "RefusedCharacter.h"
#include "StringCommands.h"
#include "TextReplace.h"

#include <QUndoStack>

#include <algorithm>
#include <map>
#include <new>
#include <utility>

namespace {

// The strings of a group's whole subtree, each with its group.
SStringList StringsUnder(SGroup* group)
{
    SStringList strings;
    WalkGroupsPreOrder(group, [&](SGroup* g) {
        for (SElement* element : qAsConst(g->elements))
            strings.append({g, element});
    });
    return strings;
}

} // namespace

// The signal follows CanUndo, which also takes the emptied steps into account, and so is sent on
// every index change instead of passing on the stack's own canUndoChanged.
CProjectEditor::CProjectEditor(CDataStorage& store, QObject* parent)
    : QObject(parent)
    , store(store)
    , stack(new QUndoStack(this))
{
    // Steps are bounded by their memory (Account), not by their number.
    connect(stack, &QUndoStack::indexChanged, this, [this] { emit canUndoChanged(CanUndo()); });
}

// A command whose redo() runs out of memory has changed nothing (each undoes
// its part) and never enters the history.
void CProjectEditor::Push(CEditCommand* command)
{
    // The macro is opened by the first push of a step, not by BeginStep, so a step that changes
    // nothing leaves no empty entry in the history.
    if (inStep && !stepOpen) {
        stack->beginMacro(stepText);
        stepOpen = true;
    }
    // The stack runs redo before it takes the command into its list, so when redo throws, the
    // command still belongs to this function.
    try {
        stack->push(command);
    } catch (const std::bad_alloc&) {
        delete command;
        throw;
    }
    // Inside a step the macro is still growing; EndStep measures it once it is complete.
    if (!stepOpen)
        Account();
}

namespace {

qint64 BytesOf(const QUndoCommand* command)
{
    if (const auto* edit = dynamic_cast<const CEditCommand*>(command))
        return edit->Bytes();
    // A macro is a plain QUndoCommand and is counted through its children: two edits of 100 and
    // 200 bytes give 64 + 100 + 200 = 364.
    qint64 bytes = 64;
    for (int i = 0; i < command->childCount(); ++i)
        bytes += BytesOf(command->child(i));
    return bytes;
}

// The stack hands its commands out const; it owns them, and a dropped step
// is never run again, so freeing what it holds changes nothing it shows.
void DropStep(const QUndoCommand* command)
{
    if (auto* edit = dynamic_cast<CEditCommand*>(const_cast<QUndoCommand*>(command)))
        edit->Drop();
    // A macro holds nothing itself, so its edits are reached through its children.
    for (int i = 0; i < command->childCount(); ++i)
        DropStep(command->child(i));
}

} // namespace

// A push drops the steps that were undone; the step just made is the last.
void CProjectEditor::Account()
{
    const int count = stack->count();
    if (count == 0)
        return;
    // stepBytes runs parallel to the stack. With five steps of which two were undone, a push
    // leaves four on the stack: the list is cut to three sizes and the new one is appended.
    stepBytes.resize(count - 1);
    // Emptied steps may have been among those the push discarded; the new step itself is never
    // counted as emptied.
    dropped = qMin(dropped, count - 1);
    stepBytes.append(BytesOf(stack->command(count - 1)));
    qint64 total = HistoryBytes();
    const bool couldUndo = CanUndo();
    // Stops before the latest step, so that one can be undone even if it exceeds the budget alone.
    // With index 4, dropped reaches at most 3 and step 3 stays whole.
    while (total > budget && dropped < stack->index() - 1) {
        DropStep(stack->command(dropped));
        total -= stepBytes[dropped];
        // An emptied step stays on the stack and still has a size, so it is measured again instead
        // of being counted as zero.
        stepBytes[dropped] = BytesOf(stack->command(dropped));
        total += stepBytes[dropped];
        ++dropped;
    }
    if (CanUndo() != couldUndo)
        emit canUndoChanged(CanUndo());
}

qint64 CProjectEditor::HistoryBytes() const
{
    qint64 total = 0;
    for (qint64 bytes : stepBytes)
        total += bytes;
    return total;
}

bool CProjectEditor::CanUndo() const
{
    // Steps below `dropped` are empty shells that the stack would still run. With index 3 and
    // dropped 3, the next undo would be step 2, which is empty, so the answer is no.
    return stack->canUndo() && stack->index() > dropped;
}

void CProjectEditor::SetHistoryBudget(qint64 bytes)
{
    // Nothing is freed here; the new budget applies when the next step is measured.
    budget = bytes;
}

void CProjectEditor::EditCell(SGroup* group, SElement* element, EStringField field, const QString& language,
                              const QString& value)
{
    Push(new CCellEditCommand(*this, group, element, field, language, value));
}

void CProjectEditor::SetPlural(SGroup* group, SElement* element, bool plural, const QString& numberPlaceholder)
{
    // The placeholder counts only for a plural string: a single string set to single again makes
    // no step, whatever placeholder is passed.
    if (IsPlural(element) != plural || (plural && NumberPlaceholderOf(element) != numberPlaceholder))
        Push(new CPluralCommand(*this, group, element, plural, numberPlaceholder));
}

void CProjectEditor::EditForm(SGroup* group, SElement* element, const QString& language, EPluralCategory category,
                              const QString& value)
{
    // The Other form is the string's text, so it is edited as a text cell, also for a string that
    // is not plural. The remaining forms need a plural string and a value that differs from the
    // held one.
    if (category == EPluralCategory::Other)
        EditCell(group, element, EStringField::Text, language, value);
    else if (IsPlural(element) && FormOf(element, language, category) != value)
        Push(new CFormEditCommand(*this, group, element, language, category, value));
}

bool CProjectEditor::SetTextState(SGroup* group, SElement* element, const QString& language, ETextState state)
{
    // The reference language takes no state, and neither does a cell without a translation. Only
    // Translated and Approved can be set this way; false means that no step was made.
    const bool reference = !store.languages.isEmpty() && store.languages.first() == language;
    const ETextState held = TextStateOf(element, language);
    if (reference || held == ETextState::Untranslated || held == state
        || (state != ETextState::Translated && state != ETextState::Approved))
        return false;
    Push(new CTextStateCommand(*this, group, element, language, state));
    return true;
}

SElement* CProjectEditor::AddString(SGroup* group)
{
    auto* command = new CAddStringCommand(*this, group);
    Push(command);
    // The command now belongs to the stack but is still there to be asked: Account deletes no
    // commands and does not empty the newest step.
    return command->Element();
}

void CProjectEditor::DeleteStrings(SStringList strings)
{
    if (!strings.isEmpty())
        Push(new CDeleteStringsCommand(*this, std::move(strings)));
}

void CProjectEditor::MoveStrings(SStringList strings, SGroup* target)
{
    if (!strings.isEmpty())
        Push(new CMoveStringsCommand(*this, std::move(strings), target));
}

SGroup* CProjectEditor::NewGroup(SGroup* parent, const QString& name)
{
    auto* command = new CNewGroupCommand(*this, parent, name);
    Push(command);
    return command->Group();
}

void CProjectEditor::RenameGroup(SGroup* group, const QString& name)
{
    Push(new CRenameGroupCommand(*this, group, name));
}

void CProjectEditor::DeleteGroup(SGroup* group)
{
    Push(new CDeleteGroupCommand(*this, group));
}

void CProjectEditor::AddLanguage(const QString& code)
{
    QStringList after = store.languages;
    after.append(code);
    Push(new CLanguagesCommand(*this, after));
}

void CProjectEditor::ReorderLanguages(const QStringList& order)
{
    // Sorted copies are compared, so only a true rearrangement is accepted. With en, de in the
    // project, de, en makes a step, while de, fr and the unchanged en, de are ignored. Moving
    // another code to the front changes the reference language.
    QStringList sorted = order;
    QStringList current = store.languages;
    std::sort(sorted.begin(), sorted.end());
    std::sort(current.begin(), current.end());
    if (order != store.languages && sorted == current)
        Push(new CLanguagesCommand(*this, order));
}

void CProjectEditor::RemoveLanguage(int index)
{
    // The index has to lie within the list; it is not checked here.
    QStringList after = store.languages;
    after.removeAt(index);
    Push(new CLanguagesCommand(*this, after));
}

namespace {

// Whether the rows of the string of row `i` (its neighbours) hold a chosen form.
bool HasFormRow(const SImportPreview& preview, const QVector<bool>& chosen, int i)
{
    // Relies on the rows of one string being adjacent, and looks both ways from row i because the
    // form rows may stand before or after it. An empty `chosen` means every row; a row past its
    // end counts as not chosen.
    for (int j = i; j < preview.rows.size() && preview.rows[j].element == preview.rows[i].element; ++j)
        if (preview.rows[j].category != EPluralCategory::Other && (chosen.isEmpty() || chosen.value(j)))
            return true;
    for (int j = i - 1; j >= 0 && preview.rows[j].element == preview.rows[i].element; --j)
        if (preview.rows[j].category != EPluralCategory::Other && (chosen.isEmpty() || chosen.value(j)))
            return true;
    return false;
}

} // namespace

int CProjectEditor::ImportRows(const SImportPreview& preview, const QVector<bool>& chosen,
                               std::vector<STextChange>* previous)
{
    // A preview that could not be made lists nothing to import: applying it
    // fails the way making it did, so that no caller reports it as done.
    if (preview.outOfMemory)
        throw std::bad_alloc();
    // Holds one entry per string, not per row, as a plural string's rows are merged below. `held`
    // runs parallel to it with the values before the import.
    std::vector<STextChange> texts;
    std::vector<STextChange> held;
    texts.reserve(size_t(preview.rows.size()));
    for (int i = 0; i < preview.rows.size(); ++i) {
        if (!chosen.isEmpty() && !chosen.value(i))
            continue;
        const SPreviewRow& row = preview.rows[i];
        // A plain text with no chosen form beside it needs no extra data, so the string's extra
        // data is left alone when the change is swapped in.
        if (row.category == EPluralCategory::Other && !HasFormRow(preview, chosen, i)) {
            texts.push_back(STextChange{row.element, row.imported});
            if (previous)
                held.push_back(STextChange{row.element, row.hadText ? std::optional<QString>(row.current)
                                                                    : std::nullopt});
            continue;
        }
        // A plural string's forms and text, as one change of its text and extra data.
        const auto text = row.element->texts.constFind(preview.language);
        const std::optional<QString> before =
            text == row.element->texts.cend() ? std::nullopt : std::optional<QString>(*text);
        // Starts from what the string holds now, so that rows which are not chosen keep their
        // values: with only a form chosen, the text goes back in as it was.
        STextChange change{row.element, before, row.element->extra, true};
        // Moves the outer index on through all rows of this string, so that its later rows do not
        // make a second change; CTextsCommand expects each string once per language.
        for (; i < preview.rows.size() && preview.rows[i].element == row.element; ++i) {
            const SPreviewRow& part = preview.rows[i];
            if (!chosen.isEmpty() && !chosen.value(i))
                continue;
            if (part.category == EPluralCategory::Other)
                change.text = part.imported;
            else
                ::PutForm(change.extra, preview.language, part.category, part.imported);
        }
        // The outer loop adds one again. For a string in rows 4 to 6, the inner loop ends at 7,
        // this makes it 6, and the outer loop goes on with 7.
        --i;
        texts.push_back(change);
        if (previous)
            held.push_back(STextChange{row.element, before, row.element->extra, true});
    }
    const int applied = int(texts.size());
    if (applied > 0) {
        std::vector<CTextsCommand::SLanguageTexts> changes;
        changes.emplace_back(preview.language, std::move(texts));
        Push(new CTextsCommand(*this, QStringLiteral("импорт перевода ") + QuotedName(preview.language),
                               std::move(changes)));
    }
    // Set after the push, so the caller's list is untouched if the import runs out of memory. With
    // nothing applied, it becomes empty.
    if (previous)
        *previous = std::move(held);
    return applied;
}

void CProjectEditor::ImportMerged(const QString& language, std::vector<STextChange> previous)
{
    if (previous.empty())
        return;
    // Back to what the project held, quietly: no view saw the merge's texts.
    for (STextChange& change : previous) {
        // Each assignment exchanges the two sides. If the project holds B and the list A, the
        // project goes back to A and the list then holds B, which is what the command's redo has
        // to put in.
        change.text = store.SetText(change.element, language, std::move(change.text));
        if (change.carriesExtra)
            change.element->extra.swap(change.extra);
    }
    // By now the list holds the merged values, so the push repeats the merge, this time with
    // signals and as a step that can be undone.
    std::vector<CTextsCommand::SLanguageTexts> changes;
    changes.emplace_back(language, std::move(previous));
    Push(new CTextsCommand(*this, QStringLiteral("импорт перевода ") + QuotedName(language), std::move(changes)));
}

void CProjectEditor::AddPseudoLanguage(const QString& code)
{
    const QString reference = store.languages.value(0);
    std::vector<STextChange> texts;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (SElement* element : qAsConst(group->elements)) {
            const QString text = element->texts.value(reference);
            // Strings without a reference text get no pseudo text and stay without one in the new
            // language.
            if (!text.isEmpty())
                texts.push_back(STextChange{element, PseudoText(text)});
        }
    });
    // One step for both commands, so a single undo takes away the texts and the language together.
    BeginStep(QStringLiteral("псевдоперевод ") + QuotedName(code));
    AddLanguage(code);
    if (!texts.empty()) {
        std::vector<CTextsCommand::SLanguageTexts> changes;
        changes.emplace_back(code, std::move(texts));
        Push(new CTextsCommand(*this, QStringLiteral("псевдоперевод ") + QuotedName(code), std::move(changes)));
    }
    EndStep();
}

void CProjectEditor::FillTexts(const QString& language, const QString& stepText,
                               const std::vector<SFilledText>& texts)
{
    if (texts.empty())
        return;
    std::vector<STextChange> changes;
    for (const SFilledText& filled : texts) {
        // A shared copy: writing to it detaches it, so the string keeps its own data until the
        // command runs.
        QSharedDataPointer<SStringExtra> extra = filled.element->extra;
        if (filled.extra) {
            if (!extra)
                extra = new SStringExtra;
            // Replaces this language's entry alone; what the string holds for other languages goes
            // along unchanged.
            extra->languages.insert(language, *filled.extra);
        } else if (extra && extra->languages.contains(language)) {
            // A text filled without extra data drops the entry that belonged to the text it
            // replaces.
            extra->languages.remove(language);
            // Data with nothing left in it is stored as a null pointer, the same as for a string
            // that never had extra data.
            if (extra->IsEmpty())
                extra = QSharedDataPointer<SStringExtra>();
        }
        changes.emplace_back(filled.element, filled.text, std::move(extra), true);
    }
    std::vector<CTextsCommand::SLanguageTexts> all;
    all.emplace_back(language, std::move(changes));
    Push(new CTextsCommand(*this, stepText, std::move(all)));
}

bool CProjectEditor::RemoveUnwritable()
{
    // A copy of every name and value before the repair, as RemoveUnwritableCharacters changes the
    // project in place. An entry with a group carries only a name; the others carry a string's
    // values.
    std::vector<SValues> before;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        SValues values;
        values.group = group;
        values.name = group->name;
        before.push_back(std::move(values));
        for (SElement* element : qAsConst(group->elements))
            before.push_back(SValues{nullptr, element, QString(), element->key, element->comment,
                                     element->texts, element->extra});
    });
    // Nothing was removed, so the project is unchanged and no step is made.
    if (RemoveUnwritableCharacters(store) == 0)
        return false;
    // The repaired values go into the command and the project is as it was
    // (the identifier index never saw the repaired identifiers), for the
    // command's redo to make the change.
    std::vector<SValues> repaired;
    // Compares each copy with the repaired project and keeps the entries that differ. After the
    // swap the project has the old value and the entry the repaired one: for a name "a" that was
    // "a?" before, the project gets "a?" back and the entry keeps "a".
    for (SValues& old : before) {
        if (old.group) {
            if (old.group->name == old.name)
                continue;
            std::swap(old.group->name, old.name);
        } else {
            SElement* e = old.element;
            if (e->key == old.key && e->comment == old.comment && e->texts == old.texts
                && e->extra.constData() == old.extra.constData())
                continue;
            std::swap(e->key, old.key);
            std::swap(e->comment, old.comment);
            std::swap(e->texts, old.texts);
            std::swap(e->extra, old.extra);
        }
        repaired.push_back(std::move(old));
    }
    Push(new CValuesCommand(*this, std::move(repaired)));
    return true;
}

bool CProjectEditor::Export(const std::function<bool()>& write)
{
    // The cells with no text before the export, so that texts which appear during write() can be
    // told apart. Having no text and having an empty one are different states here.
    QVector<QPair<SElement*, int>> missing;
    for (SElement* element : qAsConst(store.allElements))
        for (int i = 0; i < store.languages.size(); ++i)
            if (!element->texts.contains(store.languages[i]))
                missing.append({element, i});
    // A copy, because the numbers in `missing` are positions in this list and have to stay valid
    // after write() has run.
    const QStringList languages = store.languages;
    const bool written = write();
    std::vector<CTextsCommand::SLanguageTexts> added;
    // One list per language, even if it stays empty, so that a language's number is also its
    // index; the empty ones are removed only after the lists are filled.
    for (const QString& code : languages)
        added.emplace_back(code, std::vector<STextChange>());
    for (const auto& [element, language] : qAsConst(missing)) {
        const auto text = element->texts.find(languages[language]);
        if (text == element->texts.end())
            continue;
        // Taken out again so that the command's redo is what adds the text, and its undo leaves
        // the cell without one.
        element->texts.erase(text);
        added[size_t(language)].second.push_back(STextChange{element, QString()});
    }
    added.erase(std::remove_if(added.begin(), added.end(), [](const auto& entry) { return entry.second.empty(); }),
                added.end());
    // An export leaves `modified` as it was, as it always has.
    const bool wasClean = stack->isClean();
    if (!added.empty())
        Push(new CTextsCommand(*this, QStringLiteral("пустые тексты экспорта"), std::move(added)));
    if (wasClean)
        stack->setClean();
    // The result is that of write(). The texts it added are recorded even when it failed, as they
    // are in the project either way.
    return written;
}

void CProjectEditor::GroupShown(SGroup* group)
{
    // Gathers codes over time: a group shown with en, and later with en and de, holds both, and a
    // language removed since then stays in its list.
    QStringList& codes = shownWith[group];
    for (const QString& code : qAsConst(store.languages))
        if (!codes.contains(code))
            codes.append(code);
}

void CProjectEditor::GiveShownEmptyTexts()
{
    // Leaves shownWith as it is. A later call finds only cells that still lack a text, so
    // repeating it makes no second step unless something is missing again.
    if (shownWith.isEmpty())
        return;
    // Only groups in the project now; a deleted one waits in the history.
    std::map<QString, std::vector<STextChange>> missing;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        const auto codes = shownWith.constFind(group);
        // Leaves this group only; the walk goes on with the others.
        if (codes == shownWith.cend())
            return;
        for (SElement* element : qAsConst(group->elements))
            for (const QString& code : *codes)
                if (!element->texts.contains(code))
                    missing[code].push_back(STextChange{element, QString()});
    });
    if (missing.empty())
        return;
    std::vector<CTextsCommand::SLanguageTexts> changes;
    for (auto& [code, texts] : missing)
        changes.emplace_back(code, std::move(texts));
    Push(new CTextsCommand(*this, QStringLiteral("пустые тексты показанных строк"), std::move(changes)));
}

void CProjectEditor::ReplaceTexts(const QString& text, const QVector<SReplaceChange>& changes)
{
    // All replacements become one undo step, and an empty list makes none. A change without a
    // language is one of the comment.
    BeginStep(text);
    for (const SReplaceChange& change : changes)
        EditCell(change.group, change.element, change.language.isEmpty() ? EStringField::Comment : EStringField::Text,
                 change.language, change.after);
    EndStep();
}

void CProjectEditor::BeginStep(const QString& text)
{
    // Only notes the step; the first Push opens it. Steps do not nest: a second BeginStep before
    // EndStep would forget that a macro is open.
    stepText = text;
    inStep = true;
    stepOpen = false;
}

void CProjectEditor::EndStep()
{
    if (stepOpen) {
        // The macro has to be closed before it is measured: closing it advances the stack's index,
        // which Account compares with the number of emptied steps.
        stack->endMacro();
        stepOpen = false;
        Account();
    }
    inStep = false;
    stepOpen = false;
}

// A step of several changes shows its first one's place, and everything it
// touched is counted again.
SEditPlace CProjectEditor::PlaceOf(int index) const
{
    const QUndoCommand* command = stack->command(index);
    if (const auto* edit = dynamic_cast<const CEditCommand*>(command))
        return edit->Place();
    SEditPlace place;
    if (command->childCount() > 0)
        if (const auto* first = dynamic_cast<const CEditCommand*>(command->child(0)))
            place = first->Place();
    place.textsChanged = true;
    return place;
}

void CProjectEditor::Undo()
{
    if (!CanUndo())
        return;
    // Taken before the undo moves the index. With index 3, step 2 is undone and the index is 2
    // afterwards; in Redo the index itself is the step to run.
    const int index = stack->index() - 1;
    stack->undo();
    emit undoneOrRedone(PlaceOf(index));
}

void CProjectEditor::Redo()
{
    if (!stack->canRedo())
        return;
    const int index = stack->index();
    stack->redo();
    emit undoneOrRedone(PlaceOf(index));
}

void CProjectEditor::MarkSaved()
{
    stack->setClean();
}

void CProjectEditor::MarkUnsaved()
{
    // Afterwards no position in the history counts as saved, so undoing cannot make the project
    // look unmodified until the next MarkSaved.
    stack->resetClean();
}

void CProjectEditor::ProjectReplaced()
{
    // Commands and the keys of shownWith are pointers into the old project, so both have to go
    // before the new one is worked on.
    stack->clear();
    stepBytes.clear();
    dropped = 0;
    emit canUndoChanged(false);
    shownWith.clear();
    emit projectReplaced();
}

std::optional<QString> CProjectEditor::PutCell(const SEditCell& cell, std::optional<QString> value)
{
    // Sent while the old value is still in place; cellChanged follows when the new one can be
    // read.
    emit cellAboutToChange(cell);
    std::optional<QString> previous;
    switch (cell.field) {
    case EStringField::Key:
        previous = cell.element->key;
        // Goes through the store, not straight to the field, so that the identifier index follows
        // the change. Identifiers and comments have no "none" state: a missing value becomes an
        // empty string.
        store.SetKey(cell.element, value.value_or(QString()));
        break;
    case EStringField::Comment:
        previous = std::exchange(cell.element->comment, value.value_or(QString()));
        break;
    case EStringField::Text:
        // Here a missing value matters: it means no text in that language, and the result tells
        // undo whether there was one.
        previous = store.SetText(cell.element, cell.language, std::move(value));
        break;
    }
    emit cellChanged(cell);
    return previous;
}

QSharedDataPointer<SStringExtra> CProjectEditor::PutPlural(SGroup* group, SElement* element, bool plural,
                                                            const QString& numberPlaceholder)
{
    emit formsAboutToChange(element);
    QSharedDataPointer<SStringExtra> before = store.SetPlural(element, plural, numberPlaceholder);
    emit formsChanged(group, element);
    return before;
}

void CProjectEditor::PutExtra(SGroup* group, SElement* element, QSharedDataPointer<SStringExtra> extra)
{
    emit formsAboutToChange(element);
    // Puts back the data that PutPlural returned, with the same pair of signals, so views treat
    // undo as they do redo.
    store.RestoreExtra(element, std::move(extra));
    emit formsChanged(group, element);
}

std::optional<QString> CProjectEditor::PutForm(const SEditCell& cell, EPluralCategory category,
                                               std::optional<QString> value)
{
    // The Other form lives among the texts, not in the extra data, so it takes the text cell's
    // path and signals.
    if (category == EPluralCategory::Other)
        return PutCell(cell, std::move(value));
    emit formsAboutToChange(cell.element);
    std::optional<QString> previous = store.SetForm(cell.element, cell.language, category, std::move(value));
    emit formsChanged(cell.group, cell.element);
    return previous;
}

QString CProjectEditor::PutGroupName(SGroup* group, QString name)
{
    std::swap(group->name, name);
    emit groupRenamed(group);
    return name;
}

void CProjectEditor::PutString(SGroup* group, SElement* element, const SElementPlace& place)
{
    store.PutElement(group, element, place);
    emit stringsInserted({{group, element}});
}

SElementPlace CProjectEditor::TakeString(SGroup* group, SElement* element)
{
    // Sent while the strings are still in their group, so that a view can find their rows;
    // stringsRemoved follows when they are gone. The other removals keep this order too.
    emit stringsAboutToBeRemoved({{group, element}});
    const SElementPlace place = store.TakeElement(group, element);
    emit stringsRemoved({{group, element}});
    return place;
}

SDetachedStrings CProjectEditor::TakeStrings(const SStringList& strings)
{
    emit stringsAboutToBeRemoved(strings);
    SDetachedStrings detached = store.TakeElements(strings);
    emit stringsRemoved(strings);
    return detached;
}

void CProjectEditor::PutStrings(const SDetachedStrings& detached, const SStringList& strings)
{
    // `strings` has to name the same strings as `detached`; the views are told from the former,
    // the store works from the latter.
    store.PutElements(detached);
    emit stringsInserted(strings);
}

SMovedStrings CProjectEditor::MoveStringsTo(const SStringList& strings, SGroup* target)
{
    emit stringsAboutToBeRemoved(strings);
    SMovedStrings moved = store.MoveElementsTo(strings, target);
    emit stringsRemoved(strings);
    // Views see a move as a removal from the old groups followed by an insertion into the target,
    // so the same strings are listed again with their new group. stringsMoved comes last and still
    // carries the old groups.
    SStringList arrived;
    for (const auto& string : strings)
        arrived.append({target, string.second});
    emit stringsInserted(arrived);
    emit stringsMoved(strings, target);
    return moved;
}

void CProjectEditor::MoveStringsBack(const SMovedStrings& moved, const SStringList& strings, SGroup* target)
{
    // `strings` names the groups the strings go back to, so the list for the removal is built with
    // the group they are in now.
    SStringList leaving;
    for (const auto& string : strings)
        leaving.append({target, string.second});
    emit stringsAboutToBeRemoved(leaving);
    store.MoveElementsBack(moved, target);
    emit stringsRemoved(leaving);
    emit stringsInserted(strings);
    emit stringsMoved(strings, target);
}

SDetachedGroup CProjectEditor::TakeGroup(SGroup* group)
{
    // Collected before the group leaves the project, because the first signal has to name every
    // string of the subtree. A group without strings sends only the group signal.
    const SStringList strings = StringsUnder(group);
    if (!strings.isEmpty())
        emit stringsAboutToBeRemoved(strings);
    // Read before the store takes the group out, so that groupRemoved can name the parent it left.
    SGroup* parent = group->parent;
    SDetachedGroup detached = store.TakeGroup(group);
    if (!strings.isEmpty())
        emit stringsRemoved(strings);
    emit groupRemoved(group, parent);
    return detached;
}

void CProjectEditor::PutGroup(const SDetachedGroup& detached)
{
    store.PutGroup(detached);
    // Can be collected only from the detached root, whose subtree comes back as a whole; the
    // strings are announced before the group.
    const SStringList strings = StringsUnder(detached.group);
    if (!strings.isEmpty())
        emit stringsInserted(strings);
    emit groupInserted(detached.group);
}

void CProjectEditor::PutLanguages(const QStringList& languages)
{
    // Only the list changes. The texts of a removed language stay in their strings, so putting the
    // list back is enough to undo the removal.
    store.languages = languages;
    emit languagesChanged();
}

// Whole or not at all: when memory runs out half-way, the texts set so far
// are swapped back (which allocates nothing) and bad_alloc passes on.
void CProjectEditor::SwapTexts(const QString& language, std::vector<STextChange>& changes)
{
    size_t done = 0;
    try {
        // Copied, not moved: a text that fails to go in stays in the list.
        for (; done < changes.size(); ++done) {
            // Each pass exchanges list and project, so a second call with the same list restores
            // the first state. Extra data goes along only where the change carries it; elsewhere
            // the string's own stays untouched.
            changes[done].text = store.SetText(changes[done].element, language, changes[done].text);
            if (changes[done].carriesExtra)
                changes[done].element->extra.swap(changes[done].extra);
        }
    } catch (const std::bad_alloc&) {
        // `done` is the number of finished changes. If the one at index 3 fails, those at 2, 1 and
        // 0 are swapped back and index 3 was never exchanged.
        while (done-- > 0) {
            changes[done].text = store.SetText(changes[done].element, language, std::move(changes[done].text));
            if (changes[done].carriesExtra)
                changes[done].element->extra.swap(changes[done].extra);
        }
        throw;
    }
    // Not reached when the swap failed, so views hear nothing about a change that was taken back.
    emit textsChanged();
}

QSharedDataPointer<SStringExtra> CProjectEditor::PutStates(SGroup* group, SElement* element,
                                                           QSharedDataPointer<SStringExtra> extra)
{
    emit textStatesAboutToChange(element);
    // Returns the replaced data, which the caller passes in again to go the other way.
    std::swap(element->extra, extra);
    emit textStatesChanged(group, element);
    return extra;
}

void CProjectEditor::SwapExtras(std::vector<SExtraChange>& changes)
{
    // Running it twice with the same list restores the first state, which is how CTextsCommand
    // uses it for redo and undo.
    for (SExtraChange& change : changes)
        std::swap(change.element->extra, change.extra);
    emit textsChanged();
}

void CProjectEditor::SetLengthLimits(const SStringList& strings, std::optional<SLengthLimit> limit)
{
    // An empty limit and no limit mean the same, so they are made equal before the comparison and
    // clearing a limit that is not there makes no step.
    if (limit && limit->IsEmpty())
        limit.reset();
    std::vector<SLimitChange> changes;
    for (const auto& string : strings) {
        // Read through a const pointer, so that looking at the shared extra data does not detach
        // it.
        const SElement* element = string.second;
        const std::optional<SLengthLimit> held = element->extra ? element->extra->limit : std::nullopt;
        if (held != limit)
            changes.push_back({string.first, string.second, limit});
    }
    // The command holds only the strings whose limit differs and needs at least one of them for
    // its label and its place.
    if (!changes.empty())
        Push(new CLimitsCommand(*this, std::move(changes)));
}

void CProjectEditor::SetGroupLimit(SGroup* group, std::optional<SLengthLimit> limit)
{
    if (limit && limit->IsEmpty())
        limit.reset();
    // A null element marks the entry as the limit of the group itself; SwapLimits and the
    // command's label go by it.
    if (group->limit != limit)
        Push(new CLimitsCommand(*this, {{group, nullptr, std::move(limit)}}));
}

void CProjectEditor::SwapLimits(std::vector<SLimitChange>& changes)
{
    // The setters return the limit they replaced, so the list is ready for the opposite direction
    // afterwards.
    for (SLimitChange& change : changes)
        change.limit = change.element ? store.SetLengthLimit(change.element, std::move(change.limit))
                                      : store.SetGroupLimit(change.group, std::move(change.limit));
    emit limitsChanged();
}

void CProjectEditor::SwapValues(std::vector<SValues>& values)
{
    for (SValues& v : values) {
        // An entry for a group holds only its name; its string fields are not used.
        if (v.group) {
            std::swap(v.group->name, v.name);
            continue;
        }
        // The identifier is copied first and set through the store, so that the identifier index
        // follows; the other fields are exchanged directly.
        QString key = v.element->key;
        store.SetKey(v.element, v.key);
        v.key = std::move(key);
        std::swap(v.element->comment, v.comment);
        std::swap(v.element->texts, v.texts);
        std::swap(v.element->extra, v.extra);
    }
    // The list can mix groups and strings, so both signals are sent, once each after all values
    // are in.
    emit textsChanged();
    emit groupNamesChanged();
}
