#pragma once

#include "StringExtra.h"

#include <QMap>
#include <QSharedDataPointer>
#include <QString>

#include <optional>

// One string of the project: the identifier the game looks it up by, a note for
// translators and one text per language code; `extra` is null unless the string
// holds more (see SStringExtra), and copies share it until one of them changes.
struct SElement
{
    QString key;
    QString comment;
    QMap<QString, QString> texts;
    QSharedDataPointer<SStringExtra> extra;
};

// The extra data of one text; null when the text has none.
const STextExtra* TextExtraOf(const SElement* element, const QString& language);
// The state of the text of `language`, a non-reference language.
ETextState TextStateOf(const SElement* element, const QString& language);
// Whether two strings hold the same extra data (a null and an empty one alike).
bool SameExtra(const SElement* a, const SElement* b);

// Whether the string has plural forms.
bool IsPlural(const SElement* element);
// The placeholder that carries the number of a plural string (may be empty).
QString NumberPlaceholderOf(const SElement* element);
// The text of one form of `language`; Other, and any category of a string that
// is not plural, is the string's text. Empty when there is none.
QString FormOf(const SElement* element, const QString& language, EPluralCategory category);
// Sets or removes (none: a plain finished translation) what one text holds
// beside itself; returns what it held. See CDataStorage::SetTextExtra.
std::optional<STextExtra> SetTextExtraOf(SElement* element, const QString& language,
                                         std::optional<STextExtra> extra);
// The text of `reference` changed from `oldReference`: every other language's
// non-empty text needs review. See CDataStorage::ReferenceTextChanged.
QSharedDataPointer<SStringExtra> MarkTranslationsForReview(SElement* element, const QString& reference,
                                                           const QString& oldReference);
