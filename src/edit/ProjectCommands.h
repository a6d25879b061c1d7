#pragma once

#include "EditCommand.h"

#include "CDataStorage.h"

#include <QStringList>

#include <vector>

// One opening of the languages dialog that changed the list. The dialog
// changes the store itself, so the command starts done.
class CLanguagesCommand : public CEditCommand
{
public:
    CLanguagesCommand(CDataStorage& store, const QStringList& before);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

private:
    void DropShownEmptyTexts();

    QStringList before;
    QStringList after;
    // Per added code, the strings that held a text of it before (sorted):
    // showing a group gives the others an empty one, which an undo takes back.
    std::vector<std::pair<QString, std::vector<const SElement*>>> heldBefore;
};

// The merge of one language of an import file: only the strings it changed,
// each with the text it does not hold now.
class CImportCommand : public CEditCommand
{
public:
    CImportCommand(CDataStorage& store, const QString& language, std::vector<STextChange> changes);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;
    size_t Changes() const { return changes.size(); }

private:
    void Swap();

    QString language;
    std::vector<STextChange> changes;
};
