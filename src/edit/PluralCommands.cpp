/*
 * Undoable edits of a string's plural data: switching it between single and plural, and changing
 * one form in one language. Both go through the editor's Put functions, which signal the change
 * and return the value they replaced. A command keeps that value for the opposite direction, so
 * redo and undo have to alternate, beginning with redo.
 */
#include "PluralCommands.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "TextStateRules.h"

CPluralCommand::CPluralCommand(CProjectEditor& editor, SGroup* group, SElement* element, bool plural,
                               const QString& numberPlaceholder)
    : CEditCommand(editor, plural ? QStringLiteral("формы множественного числа строки %1").arg(QuotedName(element->key))
                                  : QStringLiteral("одна форма строки %1").arg(QuotedName(element->key)))
    , group(group)
    , element(element)
    , plural(plural)
    , numberPlaceholder(numberPlaceholder)
{
}

void CPluralCommand::redo()
{
    // Undo needs the whole earlier extra data, since the opposite flag alone would not say which
    // forms and placeholder the string had. Redo needs only the flag and the placeholder and works
    // the change out anew each time.
    before = editor.PutPlural(group, element, plural, numberPlaceholder);
    done = true;
}

void CPluralCommand::undo()
{
    editor.PutExtra(group, element, before);
    before = nullptr;
    done = false;
}

SEditPlace CPluralCommand::Place() const
{
    SEditPlace place;
    place.group = group;
    place.element = element;
    return place;
}

CFormEditCommand::CFormEditCommand(CProjectEditor& editor, SGroup* group, SElement* element,
                                   const QString& language, EPluralCategory category,
                                   std::optional<QString> value)
    : CEditCommand(editor, QStringLiteral("форма «%1» строки %2 (%3)")
                               .arg(PluralCategoryName(category), QuotedName(element->key), language))
    , group(group)
    , element(element)
    , language(language)
    , category(category)
    , other(std::move(value))
{
}

// A form typed into a translation is the translator's work as its text is
// (ExtraAfterEdit); the reference's Other text, which review compares, stays.
void CFormEditCommand::redo()
{
    Swap();
    // Done after the first Swap, because ExtraAfterEdit has to see the string with the new form in
    // it. Later redos only exchange the stored result.
    if (!statesWorkedOut) {
        statesWorkedOut = true;
        otherExtra = ExtraAfterEdit(store, *element, language, element->texts.value(language));
        // Compares the pointers, not the contents: the same pointer means the edit changes no
        // state, and PutStates is skipped both ways.
        statesChange = otherExtra.constData() != element->extra.constData();
    }
    if (statesChange)
        otherExtra = editor.PutStates(group, element, std::move(otherExtra));
    done = true;
}

void CFormEditCommand::undo()
{
    // Reverse order of redo. Swapping the form first would take it out of the extra data about to
    // be replaced, and the data coming back would still hold the new form.
    if (statesChange)
        otherExtra = editor.PutStates(group, element, std::move(otherExtra));
    Swap();
    done = false;
}

void CFormEditCommand::Swap()
{
    other = editor.PutForm({group, element, EStringField::Text, language}, category, std::move(other));
}

SEditPlace CFormEditCommand::Place() const
{
    SEditPlace place;
    place.group = group;
    place.element = element;
    place.field = EStringField::Text;
    place.language = language;
    return place;
}
