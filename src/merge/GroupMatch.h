#pragma once

#include <QVector>

class CProjectIndex;

// Which group of `base` each group of `side` continues (-1: a group the side
// added). Groups are matched by their path of names from the root; a group
// whose name or place changed is still found when its strings came from one
// base group no other group continues (renamed with its strings), when its
// child groups all came from one such group (renamed above its subgroups), or
// when it holds no string of the base and stands where such a group stood.
QVector<int> MatchGroups(const CProjectIndex& base, const CProjectIndex& side);
