// The window's side of finding: the find bar's commands, the jumps to strings
// without a translation, and refilling the table whatever it shows.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "FindBar.h"
#include "ItemData.h"
#include "StateCommands.h"
#include "StringFinder.h"
#include "StringTableModel.h"
#include "TranslationStatus.h"
#include "UntranslatedJump.h"

#include <QAction>
#include <QActionGroup>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

void MainWindow::CreateFindActions(QMenu* editMenu)
{
    editMenu->addSeparator();
    QAction* find = editMenu->addAction(QStringLiteral("Найти..."));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, &MainWindow::Find);
    QAction* replace = editMenu->addAction(QStringLiteral("Найти и заменить..."));
    replace->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_H));
    connect(replace, &QAction::triggered, this, &MainWindow::Replace);
    QAction* next = editMenu->addAction(QStringLiteral("Следующая строка без перевода"));
    next->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_J));
    connect(next, &QAction::triggered, this, &MainWindow::NextUntranslated);
    QAction* previous = editMenu->addAction(QStringLiteral("Предыдущая строка без перевода"));
    previous->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_J));
    connect(previous, &QAction::triggered, this, &MainWindow::PreviousUntranslated);
    QMenu* translation = editMenu->addMenu(QStringLiteral("Перевод на язык…"));
    // The languages are those of the project when the menu opens.
    connect(translation, &QMenu::aboutToShow, this, [this, translation] { FillTranslationMenu(translation); });
    FillTranslationMenu(translation);
}

void MainWindow::FillTranslationMenu(QMenu* menu)
{
    menu->clear();
    const QStringList languages = CDataStorage::GetInstance()->languages;
    const QString shown = stringsModel->TranslationLanguage();
    auto* choices = new QActionGroup(menu);
    for (int i = 0; i < languages.size(); ++i) {
        const QString language = i == 0 ? QString() : languages[i];
        QAction* action = menu->addAction(i == 0 ? QStringLiteral("Все языки") : language);
        action->setCheckable(true);
        action->setChecked(language == shown);
        choices->addAction(action);
        connect(action, &QAction::triggered, this, [this, language] { ShowTranslation(language); });
    }
}

void MainWindow::ShowTranslation(const QString& language)
{
    CommitCellEdit();
    const QModelIndex current = stringsTable->currentIndex();
    const SElement* element = current.isValid() ? stringsModel->Row(current.row()).element : nullptr;
    stringsModel->ShowTranslation(language);
    ShowLanguages();
    const int row = element ? stringsModel->RowOf(element) : -1;
    const QString shown = stringsModel->TranslationLanguage();
    // The first column is the window's to fit (the others share the rest):
    // the identifier, or the group path of the view of one translation.
    stringsTable->resizeColumnToContents(0);
    stringsTable->setColumnWidth(0, qMin(stringsTable->columnWidth(0), 300));
    if (row >= 0) {
        const int column = shown.isEmpty() ? 0 : stringsModel->TextColumn(shown);
        stringsTable->setCurrentIndex(stringsModel->index(row, column));
        stringsTable->scrollTo(stringsTable->currentIndex());
    }
}

void MainWindow::Find()
{
    findBar->Focus();
}

void MainWindow::NextUntranslated()
{
    JumpToUntranslated(true);
}

void MainWindow::PreviousUntranslated()
{
    JumpToUntranslated(false);
}

void MainWindow::RefreshTable()
{
    if (finder->IsShowing())
        finder->Rerun();
    else
        SelectGroup(currentGroup);
}

// From the current row on, in the order of the project file, to the first
// string that lacks a text in a listed language (or in the language the find
// bar filters by), with the cell editor on that text.
void MainWindow::JumpToUntranslated(bool forward)
{
    // In the view of one translation: its texts that need work, in review too.
    if (!stringsModel->TranslationLanguage().isEmpty()) {
        stateCommands->WalkNeedingWork(stringsModel->TranslationLanguage(), forward);
        return;
    }
    CommitCellEdit();
    CDataStorage* store = CDataStorage::GetInstance();
    const QModelIndex current = stringsTable->currentIndex();
    SFoundString from;
    if (current.isValid())
        from = {stringsModel->Row(current.row()).group, stringsModel->Row(current.row()).element};
    QString language;
    const SFoundString found = FindUntranslated(store->rootGroup, store->languages, from, forward,
                                                findBar->Query().untranslatedIn, &language,
                                                &translationStatus->Progress());
    if (!found.element) {
        statusBar()->showMessage(QStringLiteral("Строк без перевода нет"), 5000);
        return;
    }
    ShowCell(found.group, found.element, stringsModel->TextColumn(language));
}

// Shows the string in the table: in what the find bar found when it is
// there, otherwise in its group, chosen in the tree.
void MainWindow::ShowCell(SGroup* group, SElement* element, int column)
{
    if (!finder->IsShowing() || stringsModel->RowOf(element) < 0) {
        finder->Forget();
        for (QTreeWidgetItemIterator it(groupsTree); *it; ++it) {
            if (GroupOf((*it)->data(0, Qt::UserRole)) == group) {
                groupsTree->setCurrentItem(*it);
                groupsTree->scrollToItem(*it);
                break;
            }
        }
        // The table may still list what was found when the group was already chosen.
        if (currentGroup != group || stringsModel->RowOf(element) < 0)
            SelectGroup(group);
    }
    const QModelIndex cell = stringsModel->index(stringsModel->RowOf(element), column);
    stringsTable->setFocus(Qt::OtherFocusReason);
    // setCurrentIndex would read the Ctrl of the shortcut still held as
    // "add to the selection", leaving every cell visited before selected.
    stringsTable->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    stringsTable->scrollTo(cell);
    stringsTable->edit(cell);
}
