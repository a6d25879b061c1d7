#pragma once

#include "Finding.h"

class QObject;

// Tells the user, once, what the reader noticed in the project just opened
// (nothing when it noticed nothing): the file, each finding with its place,
// and what it means for the next save.
void ShowOpenFindings(QObject* parent, const QString& path, const FindingList& findings);
