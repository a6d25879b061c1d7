/*
 * Undoable commands that edit a string's cells, mark the state of a translation, and add, move or
 * delete strings. Each changes the project in redo() and reverses it in undo() through the
 * editor's primitives, keeping in its members whatever the project does not hold at the moment.
 * The flag done tells which side a command stands on: where strings enter or leave the project,
 * Place() and the destructors read it to choose what to show and who must free the elements.
 * Commands rely on being undone in reverse order, because the places and pointers they keep
 * describe the project as it was at their own step.
 */
#include "StringCommands.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "RussianCount.h"
#include "TextStateRules.h"

namespace {

QString CellEditText(const SElement* element, EStringField field, const QString& language)
{
    const QString name = QuotedName(element->key);
    switch (field) {
    case EStringField::Key:
        return QStringLiteral("изменение идентификатора ") + name;
    case EStringField::Comment:
        return QStringLiteral("изменение комментария строки ") + name;
    case EStringField::Text:
        break;
    }
    return QStringLiteral("изменение текста ") + QuotedName(language) + QStringLiteral(" строки ") + name;
}

} // namespace

CCellEditCommand::CCellEditCommand(CProjectEditor& editor, SGroup* group, SElement* element,
                                   EStringField field, const QString& language,
                                   std::optional<QString> value)
    : CEditCommand(editor, CellEditText(element, field, language))
    , group(group)
    , element(element)
    , field(field)
    , language(language)
    , other(std::move(value))
{
}

void CCellEditCommand::redo()
{
    // The text goes in first: the rules below need the element with its new text, and after the
    // swap other holds the text it replaced.
    Swap();
    if (field == EStringField::Text && !statesWorkedOut) {
        // Worked out on the first redo only. From then on otherExtra holds the side not in use,
        // and a later redo just swaps it in again.
        statesWorkedOut = true;
        otherExtra = ExtraAfterEdit(store, *element, language, other.value_or(QString()));
        // Extra data is shared until changed, so equal pointers mean the edit left the states
        // alone, and both redo() and undo() then skip PutStates.
        statesChange = otherExtra.constData() != element->extra.constData();
    }
    if (statesChange)
        otherExtra = editor.PutStates(group, element, std::move(otherExtra));
    done = true;
}

void CCellEditCommand::undo()
{
    // The reverse of redo(): the states go back first, then the text.
    if (statesChange)
        otherExtra = editor.PutStates(group, element, std::move(otherExtra));
    Swap();
    done = false;
}

void CCellEditCommand::Swap()
{
    // PutCell returns what the cell held, so one call serves both directions. With A in the cell
    // and B in other, redo leaves B in the cell and A in other, and undo turns them round again.
    other = editor.PutCell({group, element, field, language}, std::move(other));
}

SEditPlace CCellEditCommand::Place() const
{
    SEditPlace place;
    place.group = group;
    place.element = element;
    place.field = field;
    place.language = language;
    return place;
}

// The marked extra data is computed here from the string as it stands, without touching it, so the
// command has to be pushed before anything else changes that string's extra data.
CTextStateCommand::CTextStateCommand(CProjectEditor& editor, SGroup* group, SElement* element,
                                     const QString& language, ETextState state)
    : CEditCommand(editor, QStringLiteral("отметка «%1» текста %2 строки %3")
                               .arg(TextStateName(state), QuotedName(language), QuotedName(element->key)))
    , group(group)
    , element(element)
    , language(language)
    , other(ExtraWithState(store, *element, language, state))
{
}

void CTextStateCommand::redo()
{
    other = editor.PutStates(group, element, std::move(other));
    done = true;
}

void CTextStateCommand::undo()
{
    other = editor.PutStates(group, element, std::move(other));
    done = false;
}

SEditPlace CTextStateCommand::Place() const
{
    SEditPlace place;
    place.group = group;
    place.element = element;
    place.field = EStringField::Text;
    place.language = language;
    return place;
}

CAddStringCommand::CAddStringCommand(CProjectEditor& editor, SGroup* group)
    : CEditCommand(editor, QStringLiteral("добавление строки"))
    , group(group)
    , element(new SElement)
{
    for (const QString& code : qAsConst(store.languages))
        element->texts.insert(code, QString());
    // The current sizes are the positions just past the end. In a group of 3 strings within a
    // project of 10, the new string gets 3 and 10.
    place.inGroup = group->elements.size();
    place.inProject = store.allElements.size();
}

CAddStringCommand::~CAddStringCommand()
{
    // An undone string is in no group and belongs to this command alone; a done one belongs to the
    // project and must not be freed here.
    if (!done)
        delete element;
}

void CAddStringCommand::redo()
{
    editor.PutString(group, element, place);
    done = true;
}

void CAddStringCommand::undo()
{
    // The place it was taken from is kept, so that a redo puts it back in the same position.
    place = editor.TakeString(group, element);
    done = false;
}

SEditPlace CAddStringCommand::Place() const
{
    SEditPlace shown;
    shown.group = group;
    shown.element = done ? element : nullptr;
    shown.stringsChanged = true;
    return shown;
}

namespace {

QString DeleteText(const QVector<QPair<SGroup*, SElement*>>& strings)
{
    if (strings.size() == 1)
        return QStringLiteral("удаление строки ") + QuotedName(strings.first().second->key);
    return QStringLiteral("удаление ")
           + RussianCount(strings.size(), QStringLiteral("строки"), QStringLiteral("строк"),
                          QStringLiteral("строк"));
}

} // namespace

// The base class is initialised before the members, so the step's text counts the list before it
// is moved into strings.
CMoveStringsCommand::CMoveStringsCommand(CProjectEditor& editor, QVector<QPair<SGroup*, SElement*>> strings,
                                         SGroup* target)
    : CEditCommand(editor, QStringLiteral("перемещение ")
                              + RussianCount(strings.size(), QStringLiteral("строки"), QStringLiteral("строк"),
                                             QStringLiteral("строк"))
                              + QStringLiteral(" в группу ") + QuotedName(target->name))
    , strings(std::move(strings))
    , target(target)
{
}

void CMoveStringsCommand::redo()
{
    moved = editor.MoveStringsTo(strings, target);
    done = true;
}

void CMoveStringsCommand::undo()
{
    editor.MoveStringsBack(moved, strings, target);
    // The record of old places is used up here; the next redo() makes a new one.
    moved.clear();
    done = false;
}

SEditPlace CMoveStringsCommand::Place() const
{
    SEditPlace shown;
    // The list keeps the groups the strings came from even after the move, so its first pair names
    // the source once undone. The list must not be empty.
    shown.group = done ? target : strings.first().first;
    shown.element = strings.first().second;
    shown.stringsChanged = true;
    shown.treeChanged = true;   // both groups' counts
    return shown;
}

CDeleteStringsCommand::CDeleteStringsCommand(CProjectEditor& editor, QVector<QPair<SGroup*, SElement*>> strings)
    : CEditCommand(editor, DeleteText(strings))
    , strings(std::move(strings))
{
}

CDeleteStringsCommand::~CDeleteStringsCommand()
{
    // Ownership is the reverse of adding: while done, the deleted strings are held only by this
    // command; once undone, they are back in the project.
    if (done)
        for (const auto& string : qAsConst(strings))
            delete string.second;
}

qint64 CDeleteStringsCommand::Bytes() const
{
    // A flat 48 for each list entry comes on top of the contents: 10 strings add 480 plus their
    // StringBytes.
    qint64 bytes = CEditCommand::Bytes() + 48 * strings.size();
    for (const auto& string : strings)
        bytes += StringBytes(string.second);
    return bytes;
}

// The deleted strings are out of the project for good.
void CDeleteStringsCommand::Drop()
{
    if (!done)
        return;
    for (const auto& string : qAsConst(strings))
        delete string.second;
    // With the list empty and done false, the destructor finds nothing to free a second time.
    strings.clear();
    detached = SDetachedStrings();
    done = false;
}

void CDeleteStringsCommand::redo()
{
    detached = editor.TakeStrings(strings);
    done = true;
}

void CDeleteStringsCommand::undo()
{
    editor.PutStrings(detached, strings);
    detached = SDetachedStrings();
    done = false;
}

SEditPlace CDeleteStringsCommand::Place() const
{
    SEditPlace shown;
    shown.group = strings.first().first;
    shown.element = done ? nullptr : strings.first().second;
    shown.stringsChanged = true;
    return shown;
}
