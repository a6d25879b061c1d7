#pragma once

#include "EditCommand.h"

#include "Places.h"

#include <QString>

// A new empty group at the end of a group's children.
class CNewGroupCommand : public CEditCommand
{
public:
    CNewGroupCommand(CProjectEditor& editor, SGroup* parent, const QString& name);
    ~CNewGroupCommand() override;

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;
    SGroup* Group() const { return detached.group; }

private:
    SDetachedGroup detached;
};

class CRenameGroupCommand : public CEditCommand
{
public:
    CRenameGroupCommand(CProjectEditor& editor, SGroup* group, const QString& name);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

private:
    SGroup* group;
    QString other;
};

// A group with its whole subtree and every string in it: the records are
// moved out of the project and back, never copied.
class CDeleteGroupCommand : public CEditCommand
{
public:
    CDeleteGroupCommand(CProjectEditor& editor, SGroup* group);
    ~CDeleteGroupCommand() override;

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;
    qint64 Bytes() const override;
    void Drop() override;

private:
    SGroup* group;
    SGroup* parent;
    SDetachedGroup detached;
};
