#pragma once

#include "LengthLimit.h"

#include <QString>

#include <optional>

class QWidget;

// Asks for a length limit as one line (LimitFromText), starting from `current`,
// and asks again with the reason while the line reads as no limit. False when
// the user cancelled; an empty line gives no limit of its own.
bool AskLengthLimit(QWidget* window, const QString& whose, const SLengthLimit* current,
                    std::optional<SLengthLimit>* limit);
