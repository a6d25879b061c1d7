#pragma once

#include <QString>

class CDataStorage;
class QObject;

// The questions a save or an export asks before it writes, so that neither
// an existing file nor a string is lost without the user's word.

// Asks for the path to write with the save dialog and completes it with
// `extension`. The dialog asks before replacing the name it returns; a name
// the completion made is asked about here, and "no" returns to the dialog.
// An empty result: the user cancelled.
QString AskSavePath(QObject* parent, const QString& caption, const QString& filter,
                    const QString& extension);

// Strings without an identifier cannot be written to a project file: when the
// project holds any, says how many and asks whether to save without them.
bool ConfirmStringsWithoutKey(QObject* parent, const CDataStorage& store);

enum class EChangedOnDisk { Replace, SaveElsewhere, Cancel };
// The open project file was written by another program since the editor read
// or saved it: replace it, save under another name, or do not save.
EChangedOnDisk AskChangedOnDisk(QObject* parent, const QString& path);
