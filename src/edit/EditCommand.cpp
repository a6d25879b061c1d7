/*
 * Gives undo commands their common base and the helpers they share: freeing a group taken out of
 * the project, estimating memory and shortening names for menu entries. The sizes are rough
 * estimates with flat allowances, not measurements.
 */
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
    // Collected before deleting, since the walk would otherwise read the children of a freed
    // group.
    QVector<SGroup*> subtree;
    WalkGroupsPreOrder(group, [&](SGroup* g) { subtree.append(g); });
    for (SGroup* g : subtree) {
        qDeleteAll(g->elements);
        delete g;
    }
}

// A command, its name and its pointers; what it holds beyond them its class adds.
qint64 CEditCommand::Bytes() const
{
    return 160 + 2 * text().size();
}

// QString's and QMap's own headers and nodes are counted with the characters.
qint64 StringBytes(const SElement* element)
{
    // A 5-character key, no comment and a 10-character text under "ru" make sizeof(SElement) + 74
    // + 120.
    qint64 bytes = sizeof(SElement) + 2 * (element->key.size() + element->comment.size()) + 64;
    for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text)
        bytes += 96 + 2 * (text.key().size() + text.value().size());
    if (element->extra)
        bytes += 256;
    return bytes;
}

qint64 GroupTreeBytes(const SGroup* group)
{
    qint64 bytes = 0;
    WalkGroupsPreOrder(const_cast<SGroup*>(group), [&](SGroup* g) {
        bytes += 128 + 2 * g->name.size();
        for (const SElement* element : qAsConst(g->elements))
            bytes += StringBytes(element);
    });
    return bytes;
}

QString QuotedName(const QString& text)
{
    const int longest = 40;
    QString shown = text.simplified();
    // 41 characters become 39 and an ellipsis, 40 in all before the quotes.
    if (shown.size() > longest)
        shown = shown.left(longest - 1) + QChar(0x2026);
    return QChar(0x00AB) + shown + QChar(0x00BB);
}
