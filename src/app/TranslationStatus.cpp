#include "TranslationStatus.h"

#include <QStringList>

CTranslationStatus::CTranslationStatus(QWidget* parent)
    : QLabel(parent)
{
    setToolTip(QStringLiteral("Строк с непустым текстом из строк с идентификатором, по языкам"));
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
