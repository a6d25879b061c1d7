#pragma once

class QAbstractItemView;

// Hands the text of a cell editor still open in `view` to the view's model
// and closes the editor, as leaving the cell does. A command reached by a
// shortcut, a menu or the window's close button leaves the editor open, and
// its text would miss the command; so every command that reads the
// unsaved-changes flag, replaces the project, opens a dialog or writes a file
// calls this first. Does nothing when no editor is open.
void CommitOpenEditor(QAbstractItemView* view);
