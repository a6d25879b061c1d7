#pragma once

#include <QString>
#include <QUndoCommand>

class CDataStorage;
class CProjectEditor;
struct SElement;
struct SGroup;

// The fields of a string that a cell edit changes.
enum class EStringField { Key, Comment, Text };

// What a change touched, for the window to show after an undo or a redo.
struct SEditPlace
{
    SGroup* group = nullptr;       // the group to show; none: the one shown stays
    SElement* element = nullptr;   // the string to make current, if any
    EStringField field = EStringField::Key;   // and its cell
    QString language;                         // of EStringField::Text
    bool treeChanged = false;      // groups came, went or were renamed
    bool stringsChanged = false;   // strings came or went
    bool columnsChanged = false;   // the language list changed
    bool textsChanged = false;     // texts of many strings changed (an import)

    // Only the one cell of `element` changed.
    bool OneCell() const
    {
        return element && !treeChanged && !stringsChanged && !columnsChanged && !textsChanged;
    }
};

// One undoable change of the project, made in redo() and taken back in
// undo(), both through the editor's primitives. Commands keep pointers to the
// records they change, never group ids (a save renumbers them); a record a
// command took out of the project is freed by the command only while it is out.
class CEditCommand : public QUndoCommand
{
public:
    CEditCommand(CProjectEditor& editor, const QString& text);

    // The place to show after the last redo() or undo().
    virtual SEditPlace Place() const = 0;
    // Roughly the memory the step keeps for its undo and redo: the texts it
    // would put back, the records it took out of the project.
    virtual qint64 Bytes() const;
    // The history dropped the step, done, for good: what only its undo
    // needed is freed, and it is never undone again.
    virtual void Drop() {}

protected:
    CProjectEditor& editor;
    CDataStorage& store;
    bool done = false;   // redo() ran last
};

// A group taken out of the project, with its subtree and strings, is freed.
void FreeGroupTree(SGroup* group);
// What a string holds, in bytes, roughly.
qint64 StringBytes(const SElement* element);
// The same of a group's subtree with its strings.
qint64 GroupTreeBytes(const SGroup* group);
// "«text»", shortened for a menu entry.
QString QuotedName(const QString& text);
