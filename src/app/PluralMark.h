#pragma once

#include <QIcon>
#include <QString>

struct SElement;

// How the string table marks a plural string: its text cells, which show
// the form Other, carry a small badge, and their tooltip lists every form.
QIcon PluralMarkIcon();
// "Формы множественного числа:\none (1, 21, 31…): %d монета\n…" for the
// categories of `language`; empty when the string is not plural.
QString PluralFormsTip(const SElement* element, const QString& language);
