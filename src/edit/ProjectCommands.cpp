#include "ProjectCommands.h"

#include <algorithm>

CLanguagesCommand::CLanguagesCommand(CDataStorage& store, const QStringList& before)
    : CEditCommand(store, QStringLiteral("изменение списка языков"))
    , before(before)
    , after(store.languages)
{
    done = true;
    for (const QString& code : qAsConst(after)) {
        if (before.contains(code))
            continue;
        std::vector<const SElement*> held;
        for (const SElement* element : qAsConst(store.allElements))
            if (element->texts.contains(code))
                held.push_back(element);
        std::sort(held.begin(), held.end());
        heldBefore.emplace_back(code, std::move(held));
    }
}

// Pushed done: the first redo, the push's, finds the change made.
void CLanguagesCommand::redo()
{
    if (done)
        return;
    store.languages = after;
    done = true;
}

void CLanguagesCommand::undo()
{
    store.languages = before;
    DropShownEmptyTexts();
    done = false;
}

// Every edit of an added language's texts was undone before this undo, so
// an empty text of it on a string that had none is the table's doing.
void CLanguagesCommand::DropShownEmptyTexts()
{
    for (const auto& [code, held] : heldBefore)
        for (SElement* element : qAsConst(store.allElements)) {
            const auto text = element->texts.find(code);
            if (text != element->texts.end() && text->isEmpty()
                && !std::binary_search(held.begin(), held.end(), element))
                element->texts.erase(text);
        }
}

SEditPlace CLanguagesCommand::Place() const
{
    SEditPlace place;
    place.columnsChanged = true;
    return place;
}

CImportCommand::CImportCommand(CDataStorage& store, const QString& language,
                               std::vector<STextChange> changes)
    : CEditCommand(store, QStringLiteral("импорт перевода ") + QuotedName(language))
    , language(language)
    , changes(std::move(changes))
{
    done = true;
}

void CImportCommand::redo()
{
    if (done)
        return;
    Swap();
    done = true;
}

void CImportCommand::undo()
{
    Swap();
    done = false;
}

// In reverse on undo would matter only if a string were listed twice; the
// merge lists each once.
void CImportCommand::Swap()
{
    for (STextChange& change : changes)
        change.text = store.SetText(change.element, language, std::move(change.text));
}

SEditPlace CImportCommand::Place() const
{
    SEditPlace place;
    place.textsChanged = true;
    return place;
}
