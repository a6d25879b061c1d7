#pragma once

#include <QString>

// The placeholder that most likely carries the number of a plural string in
// `text`: the first whole-number printf one (%d, %1$u, %ld), else the first
// of Qt (%1, %n), else the first in braces ({count}, {0}); empty when there
// is none.
QString GuessNumberPlaceholder(const QString& text);
