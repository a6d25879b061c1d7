#pragma once

#include <QString>

class CProjectEditor;
class QObject;

enum class ERepair { NotOffered, Declined, Removed };

// After a save was refused: when the project holds characters XML cannot
// carry, shows the refusal and asks whether to remove those characters from
// the whole project, and has `editor` remove them on yes (one step of the
// history). NotOffered when it holds none (the caller shows the refusal itself).
ERepair OfferToRemoveUnwritable(QObject* parent, const QString& refusal, CProjectEditor& editor);
