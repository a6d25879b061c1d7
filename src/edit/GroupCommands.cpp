/*
 * Creates, renames and deletes groups as undoable steps. A new or deleted group moves in and out
 * of the project through the editor's PutGroup() and TakeGroup(), and `done` tells on which side
 * it is, hence whether the command must free it. The rename keeps a single name and swaps it with
 * the group's.
 */
#include "GroupCommands.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"

CNewGroupCommand::CNewGroupCommand(CProjectEditor& editor, SGroup* parent, const QString& name)
    : CEditCommand(editor, QStringLiteral("создание группы ") + QuotedName(name))
{
    detached.group = new SGroup;
    detached.group->name = name;
    detached.parent = parent;
    // One past the last child, so the new group goes to the end.
    detached.index = parent->children.size();
}

CNewGroupCommand::~CNewGroupCommand()
{
    // Undone, the group is outside the project and belongs to the command; done, it belongs to the
    // project.
    if (!done)
        FreeGroupTree(detached.group);
}

void CNewGroupCommand::redo()
{
    editor.PutGroup(detached);
    done = true;
}

void CNewGroupCommand::undo()
{
    // Taken afresh, so the next redo() puts the group back where it was now.
    detached = editor.TakeGroup(detached.group);
    done = false;
}

SEditPlace CNewGroupCommand::Place() const
{
    SEditPlace place;
    place.group = done ? detached.group : detached.parent;
    place.treeChanged = true;
    return place;
}

CRenameGroupCommand::CRenameGroupCommand(CProjectEditor& editor, SGroup* group, const QString& name)
    : CEditCommand(editor, QStringLiteral("переименование группы ") + QuotedName(group->name))
    , group(group)
    , other(name)
{
}

void CRenameGroupCommand::redo()
{
    // `other` holds the name not in use: renaming A to B leaves A here, and undo() swaps B back
    // in.
    other = editor.PutGroupName(group, std::move(other));
    done = true;
}

void CRenameGroupCommand::undo()
{
    other = editor.PutGroupName(group, std::move(other));
    done = false;
}

SEditPlace CRenameGroupCommand::Place() const
{
    SEditPlace place;
    place.group = group;
    place.treeChanged = true;
    return place;
}

CDeleteGroupCommand::CDeleteGroupCommand(CProjectEditor& editor, SGroup* group)
    : CEditCommand(editor, QStringLiteral("удаление группы ") + QuotedName(group->name))
    , group(group)
    , parent(group->parent)
{
}

CDeleteGroupCommand::~CDeleteGroupCommand()
{
    // The reverse of a new group: here the group is outside the project while the step is done.
    if (done)
        FreeGroupTree(group);
}

qint64 CDeleteGroupCommand::Bytes() const
{
    return CEditCommand::Bytes() + (group ? GroupTreeBytes(group) : 0);
}

void CDeleteGroupCommand::Drop()
{
    if (!done)
        return;
    FreeGroupTree(group);
    // Cleared with `done`, so that the destructor does not free the group again and Bytes() does
    // not walk freed memory.
    group = nullptr;
    detached = SDetachedGroup();
    done = false;
}

void CDeleteGroupCommand::redo()
{
    detached = editor.TakeGroup(group);
    done = true;
}

void CDeleteGroupCommand::undo()
{
    editor.PutGroup(detached);
    // The positions serve one put; a redo takes them afresh.
    detached = SDetachedGroup();
    done = false;
}

SEditPlace CDeleteGroupCommand::Place() const
{
    SEditPlace place;
    // A deleted group cannot be shown, so its parent, remembered at construction, stands in.
    place.group = done ? parent : group;
    place.treeChanged = true;
    return place;
}
