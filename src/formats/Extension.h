#pragma once

#include <QString>

// Completes a path chosen in a save or import dialog: the whole path is split at
// every "." and unless the last piece is exactly `word` (case-sensitive),
// "." and the word are appended. "menu.ZES" therefore becomes "menu.ZES.zes".
QString CompleteExtension(const QString& path, const QString& word);
