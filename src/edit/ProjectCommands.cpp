/*
 * Undoable commands that touch many strings or the project as a whole: the language list, texts by
 * language, length limits and repaired values. The language command keeps both lists; the others
 * hold one set of values and exchange it with the project's, so the same swap serves redo and
 * undo. The set holds whichever side is not in the project, so the calls have to alternate,
 * beginning with redo.
 */
#include "ProjectCommands.h"

#include "TextStateRules.h"

CLanguagesCommand::CLanguagesCommand(CProjectEditor& editor, const QStringList& after)
    : CEditCommand(editor, QStringLiteral("изменение списка языков"))
    , before(editor.Store().languages)
    , after(after)
{
}

void CLanguagesCommand::redo()
{
    editor.PutLanguages(after);
    done = true;
}

void CLanguagesCommand::undo()
{
    editor.PutLanguages(before);
    done = false;
}

SEditPlace CLanguagesCommand::Place() const
{
    SEditPlace place;
    place.columnsChanged = true;
    return place;
}

CTextsCommand::CTextsCommand(CProjectEditor& editor, const QString& text, std::vector<SLanguageTexts> changes)
    : CEditCommand(editor, text)
    , changes(std::move(changes))
{
}

qint64 CTextsCommand::Bytes() const
{
    // An estimate for the history budget, with two bytes per UTF-16 unit of text. A change with a
    // text of 10 units and extra data counts 64 + 20 + 256 = 340.
    qint64 bytes = CEditCommand::Bytes() + 96 * qint64(states.size());
    for (const SLanguageTexts& language : changes)
        for (const STextChange& change : language.second)
            bytes += 64 + (change.text ? 2 * change.text->size() : 0) + (change.extra ? 256 : 0);
    return bytes;
}

void CTextsCommand::Drop()
{
    // Assigning empty containers frees the memory. The command can no longer restore anything
    // after this, so it is for steps that undo will not reach.
    changes = {};
    states = {};
}

void CTextsCommand::redo()
{
    Swap();
    if (!statesWorkedOut)
        WorkOutStates();
    if (!states.empty())
        editor.SwapExtras(states);
    done = true;
}

void CTextsCommand::undo()
{
    // The states went in after the texts, so they come out before them.
    if (!states.empty())
        editor.SwapExtras(states);
    Swap();
    done = false;
}

// After the first redo each change holds the text it replaced.
void CTextsCommand::WorkOutStates()
{
    statesWorkedOut = true;
    // Only a change of the first language, the reference, can alter states here; with no languages
    // there is none.
    if (store.languages.isEmpty())
        return;
    for (const auto& [language, texts] : changes) {
        if (language != store.languages.first())
            continue;
        for (const STextChange& change : texts) {
            // The string already holds its new text, and change.text is the old one; a string that
            // had no text is compared as if it had been empty.
            QSharedDataPointer<SStringExtra> after =
                ExtraAfterEdit(store, *change.element, language, change.text.value_or(QString()));
            // The same pointer means nothing changed for this string, so it costs no entry in the
            // list.
            if (after.constData() != change.element->extra.constData())
                states.push_back({change.element, std::move(after)});
        }
    }
}

// In reverse on undo would matter only if a string were listed twice per
// language; every caller lists each once.
void CTextsCommand::Swap()
{
    for (auto& [language, texts] : changes)
        editor.SwapTexts(language, texts);
}

SEditPlace CTextsCommand::Place() const
{
    SEditPlace place;
    place.textsChanged = true;
    return place;
}

// The base class is initialised before the member, so the label still reads the full list before
// it is moved away.
CLimitsCommand::CLimitsCommand(CProjectEditor& editor, std::vector<CProjectEditor::SLimitChange> changes)
    : CEditCommand(editor, changes.size() == 1 && !changes[0].element
                               ? QStringLiteral("ограничение длины группы %1").arg(QuotedName(changes[0].group->name))
                               : QStringLiteral("ограничение длины строк: %1").arg(changes.size()))
    , changes(std::move(changes))
{
}

void CLimitsCommand::redo()
{
    editor.SwapLimits(changes);
    done = true;
}

void CLimitsCommand::undo()
{
    editor.SwapLimits(changes);
    done = false;
}

SEditPlace CLimitsCommand::Place() const
{
    SEditPlace place;
    // Needs at least one change. A single string is shown itself; several strings, or a group
    // limit with its null element, show the first group and mark the texts as changed.
    place.group = changes.front().group;
    place.element = changes.size() == 1 ? changes.front().element : nullptr;
    place.textsChanged = !place.element;
    return place;
}

CValuesCommand::CValuesCommand(CProjectEditor& editor, std::vector<CProjectEditor::SValues> values)
    : CEditCommand(editor, QStringLiteral("удаление символов, которые нельзя записать в XML"))
    , values(std::move(values))
{
}

void CValuesCommand::redo()
{
    editor.SwapValues(values);
    done = true;
}

void CValuesCommand::undo()
{
    editor.SwapValues(values);
    done = false;
}

SEditPlace CValuesCommand::Place() const
{
    SEditPlace place;
    place.textsChanged = true;
    place.treeChanged = true;
    return place;
}
