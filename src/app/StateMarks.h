#pragma once

#include "TextState.h"

#include <QBrush>
#include <QIcon>

// How the table shows where a translation stands: an icon that differs in
// shape as well as in colour, and a tint of the cell mixed from the palette
// (TintBehind), so that it reads in a dark palette as in a light one; a
// translated text has none.
QIcon StateIcon(ETextState state);
// The state's icon beside the badge of a plural string (PluralMarkIcon).
QIcon StateAndPluralIcon(ETextState state);
QBrush StateTint(ETextState state);
