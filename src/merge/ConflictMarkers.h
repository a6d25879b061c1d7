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
QString ConflictText(const QString& ours, const QString& theirs);

// Whether a text holds a line that begins with one of the three markers.
bool HasConflictMarkers(const QString& text);
