#pragma once

#include "LengthLimit.h"

#include <QString>

#include <optional>

// A length limit as the user types it in one line: "40" (characters),
// "fonts/Main.ttf 16 300x2" (font file, size, width x lines, in pixels),
// both parted by ';', or nothing for no limit of its own.
QString LimitAsText(const SLengthLimit* limit);
// False, with why in Russian, when the line is none of these.
bool LimitFromText(const QString& text, std::optional<SLengthLimit>* limit, QString* why);
