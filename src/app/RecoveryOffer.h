#pragma once

#include <QString>

#include <memory>

class CDataStorage;
class QObject;

// A copy of unsaved changes that an earlier run of the editor left.
struct SRecovered
{
    std::unique_ptr<CDataStorage> project;   // belongs to the file of the saved project
    QString copyPath;                        // the copy it was read from
};

// When a copy of the project at `projectPath` (empty: a project in no file)
// is there, asks whether to restore it, with its time and what differs from
// `saved`, the project as its file holds it. Restoring loses nothing, so it is
// the answer of Escape; the saved project keeps its file either way. A copy
// refused, or one that holds nothing new, is removed; one that cannot be read
// is named and left where it is.
SRecovered OfferRecovery(QObject* parent, const QString& projectPath, const CDataStorage& saved);
