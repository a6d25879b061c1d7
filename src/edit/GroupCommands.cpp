#include "GroupCommands.h"

#include "CDataStorage.h"

CNewGroupCommand::CNewGroupCommand(CDataStorage& store, SGroup* parent, const QString& name)
    : CEditCommand(store, QStringLiteral("создание группы ") + QuotedName(name))
{
    detached.group = new SGroup;
    detached.group->name = name;
    detached.parent = parent;
    detached.index = parent->children.size();
}

CNewGroupCommand::~CNewGroupCommand()
{
    if (!done)
        FreeGroupTree(detached.group);
}

void CNewGroupCommand::redo()
{
    store.PutGroup(detached);
    done = true;
}

void CNewGroupCommand::undo()
{
    detached = store.TakeGroup(detached.group);
    done = false;
}

SEditPlace CNewGroupCommand::Place() const
{
    SEditPlace place;
    place.group = done ? detached.group : detached.parent;
    place.treeChanged = true;
    return place;
}

CRenameGroupCommand::CRenameGroupCommand(CDataStorage& store, SGroup* group, const QString& name)
    : CEditCommand(store, QStringLiteral("переименование группы ") + QuotedName(group->name))
    , group(group)
    , other(name)
{
}

void CRenameGroupCommand::redo()
{
    std::swap(group->name, other);
    done = true;
}

void CRenameGroupCommand::undo()
{
    std::swap(group->name, other);
    done = false;
}

SEditPlace CRenameGroupCommand::Place() const
{
    SEditPlace place;
    place.group = group;
    place.treeChanged = true;
    return place;
}

CDeleteGroupCommand::CDeleteGroupCommand(CDataStorage& store, SGroup* group)
    : CEditCommand(store, QStringLiteral("удаление группы ") + QuotedName(group->name))
    , group(group)
    , parent(group->parent)
{
}

CDeleteGroupCommand::~CDeleteGroupCommand()
{
    if (done)
        FreeGroupTree(group);
}

void CDeleteGroupCommand::redo()
{
    detached = store.TakeGroup(group);
    done = true;
}

void CDeleteGroupCommand::undo()
{
    store.PutGroup(detached);
    // The positions serve one put; a redo takes them afresh.
    detached = SDetachedGroup();
    done = false;
}

SEditPlace CDeleteGroupCommand::Place() const
{
    SEditPlace place;
    place.group = done ? parent : group;
    place.treeChanged = true;
    return place;
}
