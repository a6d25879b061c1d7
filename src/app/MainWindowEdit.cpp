// The window's side of the undo history: the menu entries, the unsaved-changes
// mark that follows the history's clean state, and showing where an undo or a
// redo changed the project.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "EditHistory.h"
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
    QUndoStack* stack = history->Stack();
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
    undoAction->setEnabled(stack->canUndo());
    redoAction->setEnabled(stack->canRedo());
    connect(stack, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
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
    history->Undo();
}

void MainWindow::Redo()
{
    CommitCellEdit();
    history->Redo();
}

void MainWindow::onCleanChanged(bool clean)
{
    modified = !clean;
    ShowProjectName();
}

void MainWindow::MarkChangedOutsideHistory()
{
    history->Stack()->resetClean();
}

// A cell's share of the progress leaves before its undo and comes back
// after; anything larger is counted again.
void MainWindow::onAboutToUndoOrRedo(const SEditPlace& place)
{
    if (place.OneCell())
        translationStatus->Forget(*place.element);
}

void MainWindow::ShowEditPlace(const SEditPlace& place)
{
    CDataStorage* store = CDataStorage::GetInstance();
    if (place.OneCell()) {
        translationStatus->Count(*place.element);
        problemsDock->RecheckString(place.group, place.element, place.field == EStringField::Key);
    } else {
        problemsDock->ProjectChanged();
        translationStatus->Recount(*store);
    }
    if (place.columnsChanged)
        RebuildColumns();
    SGroup* group = place.group ? place.group : currentGroup;
    if (place.treeChanged) {
        RebuildTree(group);
    } else if (group != currentGroup) {
        const QSignalBlocker blocker(groupsTree);
        groupsTree->setCurrentItem(ItemOfGroup(group));
    }
    // What was found stays on show when it holds the string; a refill
    // finds afresh, so no row keeps a string that left.
    if (finder->IsShowing()) {
        currentGroup = group;
        finder->Rerun();
        if (place.element && stringsModel->RowOf(place.element) < 0) {
            finder->Forget();
            SelectGroup(group);
        }
    } else {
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
        column = qMax(0, store->languages.indexOf(place.language) + 2);
    const QModelIndex cell = stringsModel->index(row, column);
    stringsTable->setCurrentIndex(cell);
    stringsTable->scrollTo(cell);
}

// The tree is filled again from the store, with the groups that were open
// still open; items are matched to groups by pointer only, never read
// through one, since a group may have left the project.
void MainWindow::RebuildTree(SGroup* shown)
{
    QSet<const SGroup*> expanded;
    for (QTreeWidgetItemIterator it(groupsTree); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert(GroupOf((*it)->data(0, Qt::UserRole)));
    const QSignalBlocker blocker(groupsTree);
    // No row may keep pointing into a group that left.
    stringsModel->ShowGroup(nullptr);
    currentGroup = nullptr;
    groupsTree->clear();
    CDataStorage* storage = CDataStorage::GetInstance();
    if (storage->rootGroup)
        FillGroupItems(storage->rootGroup, AddGroupItem(storage->rootGroup, nullptr));
    for (QTreeWidgetItemIterator it(groupsTree); *it; ++it)
        if (expanded.contains(GroupOf((*it)->data(0, Qt::UserRole))))
            (*it)->setExpanded(true);
    groupsTree->setCurrentItem(ItemOfGroup(shown));
}

QTreeWidgetItem* MainWindow::ItemOfGroup(const SGroup* group) const
{
    if (!group)
        return nullptr;
    for (QTreeWidgetItemIterator it(groupsTree); *it; ++it)
        if (GroupOf((*it)->data(0, Qt::UserRole)) == group)
            return *it;
    return nullptr;
}
