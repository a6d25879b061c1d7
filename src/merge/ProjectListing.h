#pragma once

#include "PluralCategory.h"

#include <QString>
#include <QStringList>

#include <functional>

class CDataStorage;

// A value on one line of a listing: backslash, line feed, carriage return and
// tab written as \\ \n \r \t, so that every line of a listing is one field.
QString ListingLine(const QString& value);

// The project as lines of text for `git diff` (textconv): the languages, each
// group's path in tree order, then each string's group and every field of it
// in walk order, one per line:
//   языки: ru, en
//   группа: Игра / Меню
//   строка: Игра / Меню: menu_start
//   menu_start [комментарий]: Кнопка главного меню
//   menu_start [en]: Start
//   menu_start [en, состояние]: требует проверки
//   menu_start [en, прежний исходный текст]: Начать
//   coins [множественное число]: %d
//   coins [ru, форма few]: %d монеты
// (a state only where it is not "переведено", the reference a text was
// translated from only where it is kept; a plural string's number
// placeholder, then each form beside Other, whose text is the language's). Each line goes to `line` as it is made: for a deep tree the listing is far
// larger than the project.
void ListProject(const CDataStorage& project, const std::function<void(const QString&)>& line);
QStringList ListProject(const CDataStorage& project);

// The names of the fields of a text's extra data in listings and diffs.
QString StateField();     // "состояние"
QString OldSourceField(); // "прежний исходный текст"
QString PluralField();    // "множественное число"
QString FormField(EPluralCategory category); // "форма few"

