// The window's side of the undo history: the menu entries, the unsaved-changes
// mark that follows the history's clean state, and showing where an undo or a
// redo changed the project.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "GroupTree.h"
#include "ItemData.h"
#include "OpenEditor.h"
#include "ProblemsDock.h"
#include "StringFinder.h"
#include "StringTableModel.h"
#include "TranslationStatus.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>

namespace {

// "Отменить: удаление группы «Меню»", or the bare verb when there is nothing to name.
void NameAction(QAction* action, const QString& verb, const QString& what)
{
    action->setText(what.isEmpty() ? verb : verb + QStringLiteral(": ") + what);
}

} // namespace

void MainWindow::CreateUndoActions(QMenu* editMenu)
{
    QUndoStack* stack = editor->Stack();
    undoAction = editMenu->addAction(QStringLiteral("Отменить"));
    undoAction->setShortcut(QKeySequence::Undo);
    redoAction = editMenu->addAction(QStringLiteral("Повторить"));
    // Both keys on every platform, in this order, and whatever else the platform binds.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z),
                                 QKeySequence(Qt::CTRL + Qt::Key_Y)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(key))
            redoKeys << key;
    redoAction->setShortcuts(redoKeys);
    undoAction->setEnabled(editor->CanUndo());
    redoAction->setEnabled(stack->canRedo());
    // The history's own word, which knows the steps dropped for memory.
    connect(editor, &CProjectEditor::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, undoAction,
            [action = undoAction](const QString& text) { NameAction(action, QStringLiteral("Отменить"), text); });
    connect(stack, &QUndoStack::redoTextChanged, redoAction,
            [action = redoAction](const QString& text) { NameAction(action, QStringLiteral("Повторить"), text); });
    connect(undoAction, &QAction::triggered, this, &MainWindow::Undo);
    connect(redoAction, &QAction::triggered, this, &MainWindow::Redo);
    editMenu->addSeparator();
}

// The text of an open cell editor is a change too: it is committed first,
// and so is the first thing an undo takes back.
void MainWindow::Undo()
{
    CommitCellEdit();
    editor->Undo();
}

void MainWindow::Redo()
{
    CommitCellEdit();
    editor->Redo();
}

void MainWindow::onCleanChanged(bool clean)
{
    modified = !clean;
    ShowProjectName();
}

void MainWindow::ShowEditPlace(const SEditPlace& place)
{
    SGroup* group = place.group ? place.group : currentGroup;
    if (finder->IsShowing()) {
        // What was found stays on show when it holds the string.
        if (group != currentGroup) {
            currentGroup = group;
            finder->Rerun();
        }
        if (place.element && stringsModel->RowOf(place.element) < 0) {
            finder->Forget();
            groupTree->Choose(group);
            SelectGroup(group);
        }
    } else if (group != currentGroup) {
        groupTree->Choose(group);
        SelectGroup(group);
    }
    if (groupsTree->currentItem())
        groupsTree->scrollToItem(groupsTree->currentItem());
    const int row = place.element ? stringsModel->RowOf(place.element) : -1;
    if (row < 0)
        return;
    int column = 0;
    if (place.field == EStringField::Comment)
        column = 1;
    else if (place.field == EStringField::Text)
        column = qMax(0, stringsModel->TextColumn(place.language));
    const QModelIndex cell = stringsModel->index(row, column);
    stringsTable->setCurrentIndex(cell);
    stringsTable->scrollTo(cell);
}

void MainWindow::ShowParentOfRemoved(SGroup* parent)
{
    if (finder->IsShowing()) {
        currentGroup = parent;
        finder->Rerun();
    } else {
        SelectGroup(parent);
    }
}
