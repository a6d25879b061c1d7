#pragma once

#include <QString>

class QObject;

enum class ERepair { NotOffered, Declined, Removed };

// After a save was refused: when the project holds characters XML cannot
// carry, shows the refusal and asks whether to remove those characters from
// the whole project, and removes them on yes. NotOffered when it holds none
// (the caller shows the refusal itself).
ERepair OfferToRemoveUnwritable(QObject* parent, const QString& refusal);
