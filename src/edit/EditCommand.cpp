#include "EditCommand.h"

#include "GroupWalk.h"
#include "ProjectEditor.h"
#include "SElement.h"

CEditCommand::CEditCommand(CProjectEditor& editor, const QString& text)
    : editor(editor)
    , store(editor.Store())
{
    setText(text);
}

void FreeGroupTree(SGroup* group)
{
    QVector<SGroup*> subtree;
    WalkGroupsPreOrder(group, [&](SGroup* g) { subtree.append(g); });
    for (SGroup* g : subtree) {
        qDeleteAll(g->elements);
        delete g;
    }
}

QString QuotedName(const QString& text)
{
    const int longest = 40;
    QString shown = text.simplified();
    if (shown.size() > longest)
        shown = shown.left(longest - 1) + QChar(0x2026);
    return QChar(0x00AB) + shown + QChar(0x00BB);
}
