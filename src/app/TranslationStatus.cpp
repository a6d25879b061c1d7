#include "TranslationStatus.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"

#include <QStringList>

CTranslationStatus::CTranslationStatus(QWidget* parent)
    : QLabel(parent)
{
    setToolTip(QStringLiteral("Строк с непустым текстом из строк с идентификатором, по языкам"));
}

void CTranslationStatus::Follow(const CProjectEditor& editor)
{
    connect(&editor, &CProjectEditor::cellAboutToChange, this, [this](const SEditCell& cell) { Forget(*cell.element); });
    connect(&editor, &CProjectEditor::cellChanged, this, [this](const SEditCell& cell) { Count(*cell.element); });
    connect(&editor, &CProjectEditor::stringsAboutToBeRemoved, this, [this](const SStringList& strings) {
        for (const auto& string : strings)
            Forget(*string.second);
    });
    connect(&editor, &CProjectEditor::stringsInserted, this, [this](const SStringList& strings) {
        for (const auto& string : strings)
            Count(*string.second);
    });
    const CDataStorage* store = &editor.Store();
    for (auto signal : {&CProjectEditor::languagesChanged, &CProjectEditor::textsChanged,
                        &CProjectEditor::projectReplaced})
        connect(&editor, signal, this, [this, store] { Recount(*store); });
}

void CTranslationStatus::Recount(const CDataStorage& store)
{
    progress.Recount(store);
    Show();
}

void CTranslationStatus::Forget(const SElement& element)
{
    progress.Forget(element);
}

void CTranslationStatus::Count(const SElement& element)
{
    progress.Count(element);
    Show();
}

void CTranslationStatus::Show()
{
    QStringList parts;
    for (const SLanguageProgress& language : progress.Languages())
        parts << language.Text();
    setText(parts.join(QStringLiteral("   ")));
}
