/*
 * Wraps a QUndoStack: the push functions build a command and hand it over, and the stack owns it
 * from then on and runs its redo() at once. Undo() and Redo() emit the affected place before and
 * after the step, so that a listener can prepare and then refresh. Pushes that would change
 * nothing are skipped, because even an empty step would discard the steps waiting for redo and
 * alter the clean state.
 */
#include "EditHistory.h"

#include "GroupCommands.h"
#include "ProjectCommands.h"

#include <QUndoStack>

CEditHistory::CEditHistory(CDataStorage& store, QObject* parent)
    : QObject(parent)
    , store(store)
    , stack(new QUndoStack(this))
{
    // QUndoStack accepts a limit only while it is empty, so it is set here.
    stack->setUndoLimit(stepLimit);
}

void CEditHistory::PushCellEdit(SGroup* group, SElement* element, EStringField field,
                                const QString& language, const QString& value)
{
    stack->push(new CCellEditCommand(store, group, element, field, language, value));
}

SElement* CEditHistory::PushAddString(SGroup* group)
{
    auto* command = new CAddStringCommand(store, group);
    stack->push(command);
    // The stack owns the command now; the caller gets the string it added.
    return command->Element();
}

void CEditHistory::PushDeleteString(SGroup* group, SElement* element)
{
    PushDeleteStrings({{group, element}});
}

void CEditHistory::PushMoveStrings(QVector<QPair<SGroup*, SElement*>> strings, SGroup* target)
{
    if (!strings.isEmpty())
        stack->push(new CMoveStringsCommand(store, std::move(strings), target));
}

void CEditHistory::PushDeleteStrings(QVector<QPair<SGroup*, SElement*>> strings)
{
    if (!strings.isEmpty())
        stack->push(new CDeleteStringsCommand(store, std::move(strings)));
}

SGroup* CEditHistory::PushNewGroup(SGroup* parent, const QString& name)
{
    auto* command = new CNewGroupCommand(store, parent, name);
    stack->push(command);
    return command->Group();
}

void CEditHistory::PushRenameGroup(SGroup* group, const QString& name)
{
    stack->push(new CRenameGroupCommand(store, group, name));
}

void CEditHistory::PushDeleteGroup(SGroup* group)
{
    stack->push(new CDeleteGroupCommand(store, group));
}

void CEditHistory::PushLanguages(const QStringList& before)
{
    // The store already holds the new list, so an equal `before` means that nothing changed.
    if (store.languages != before)
        stack->push(new CLanguagesCommand(store, before));
}

void CEditHistory::PushImport(const QString& language, std::vector<STextChange> previous)
{
    if (!previous.empty())
        stack->push(new CImportCommand(store, language, std::move(previous)));
}

void CEditHistory::BeginStep(const QString& text)
{
    // Needs a matching EndStep(): while the macro is open the stack reports that it can neither
    // undo nor redo, and Undo() and Redo() return without effect.
    stack->beginMacro(text);
}

void CEditHistory::EndStep()
{
    stack->endMacro();
}

// A step of several changes shows its first one's place, and everything it
// touched is counted again.
SEditPlace CEditHistory::PlaceOf(int index) const
{
    const QUndoCommand* command = stack->command(index);
    // A step made by beginMacro() is a plain QUndoCommand, so this cast fails for it and its
    // children are looked at instead.
    if (const auto* edit = dynamic_cast<const CEditCommand*>(command))
        return edit->Place();
    SEditPlace place;
    if (command->childCount() > 0)
        if (const auto* first = dynamic_cast<const CEditCommand*>(command->child(0)))
            place = first->Place();
    place.textsChanged = true;
    return place;
}

void CEditHistory::Undo()
{
    if (!stack->canUndo())
        return;
    // index() is the next step to redo, so the one to undo lies before it: at index 3, Undo()
    // takes step 2 and Redo() step 3.
    const int index = stack->index() - 1;
    emit aboutToChange(PlaceOf(index));
    stack->undo();
    // Asked again, since a place can depend on the direction: undoing a new group names that group
    // before and its parent after.
    emit changed(PlaceOf(index));
}

void CEditHistory::Redo()
{
    if (!stack->canRedo())
        return;
    const int index = stack->index();
    emit aboutToChange(PlaceOf(index));
    stack->redo();
    emit changed(PlaceOf(index));
}

void CEditHistory::MarkSaved()
{
    stack->setClean();
}

void CEditHistory::Clear()
{
    stack->clear();
}
