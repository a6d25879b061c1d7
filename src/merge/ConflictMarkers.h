#pragma once

#include <QString>

// A text both sides of a merge changed differently holds both versions
// between the markers git itself writes, one marker per line:
//   <<<<<<< ours
//   our text
//   =======
//   their text
//   >>>>>>> theirs
// so the project stays well-formed and the conflict is resolved by editing
// the text.
// (`check` reports such lines as errors until the text is resolved.)
QString ConflictText(const QString& ours, const QString& theirs);
