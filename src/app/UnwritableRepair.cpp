/*
 * Counts the values that hold unwritable characters, puts that number under the refusal text in a
 * question, and changes the project only on a Yes.
 */
#include "UnwritableRepair.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "Prompt.h"
#include "RefusedCharacter.h"

ERepair OfferToRemoveUnwritable(QObject* parent, const QString& refusal, CProjectEditor& editor)
{
    // The count reads the global store while the removal goes through `editor`, so both must stand
    // for the same project.
    CDataStorage& store = *CDataStorage::GetInstance();
    const int values = CountUnwritableValues(store);
    if (values == 0)
        return ERepair::NotOffered;
    const QString question =
        refusal
        + QStringLiteral("\n\nСимволы, которые нельзя записать в XML, есть в значениях проекта: %1. "
                         "Удалить эти символы из всего проекта и сохранить?")
              .arg(values);
    // Any answer but Yes leaves the project as it was.
    if (CPrompt::Current().Message(parent, CPrompt::Kind::Question, QStringLiteral("Не удалось сохранить"),
                                   question, CPrompt::Yes | CPrompt::No)
        != CPrompt::Yes)
        return ERepair::Declined;
    editor.RemoveUnwritable();
    return ERepair::Removed;
}
