#pragma once

#include <QString>

// The operating system's reason for a failed file operation, in Russian:
// Qt has none for some of them ("Unknown error" for a full disk) and gives
// the others in English.
QString SystemReason(int errorNumber);
