#pragma once

#include <QStringList>

class CDataStorage;

// What changed from `before` to `after` by meaning, one line each, in a
// stable order: the languages, then the groups (in the tree order of `after`,
// removed ones after them in the order of `before`), then the strings (the
// same way). Groups are matched as a merge matches them, so a renamed group is
// one line, not a removal and an addition. Empty when nothing changed.
//   + язык: fr
//   + группа: Игра / Титры
//   группа: «Игра / Меню» → «Игра / Главное меню»
//   + Игра / Меню: menu_new
//   ~ menu_start [en]: «Start» → «Start game»
//   - old_key
QStringList DiffProjects(const CDataStorage& before, const CDataStorage& after);
