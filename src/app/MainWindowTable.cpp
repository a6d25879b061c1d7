// The frame's side of the string table: filling the widgets from the store,
// showing a group, and carrying edits back.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "MemoryDock.h"
#include "ProjectEditor.h"
#include "EditorPane.h"
#include "FindBar.h"
#include "GroupTree.h"
#include "ItemData.h"
#include "Prompt.h"
#include "ProblemsDock.h"
#include "RowSizer.h"
#include "StringFinder.h"
#include "StringTableModel.h"
#include "TranslationAids.h"
#include "TranslationStatus.h"

#include <QHeaderView>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <utility>


void MainWindow::RebuildColumns()
{
    stringsModel->RebuildColumns();
    ShowLanguages();
    translationStatus->Recount(*CDataStorage::GetInstance());
}

// Column i + 2 shows the language at position i; a code listed twice gets both columns.
void MainWindow::ShowLanguages()
{
    languageByColumn.clear();
    const QStringList languages = CDataStorage::GetInstance()->languages;
    for (int i = 0; i < languages.size(); ++i)
        languageByColumn.insert(i + 2, languages[i]);
    findBar->SetLanguages(languages);
    const QString translated = stringsModel->TranslationLanguage();
    findBar->ShowTranslation(translated);
    editorPane->SetLanguages(translated.isEmpty() ? languages : QStringList{languages.first(), translated});
    translationAids->SetLanguage(translated);
}

void MainWindow::InitWidgets()
{
    // A query of the project this one replaces would find nothing it meant.
    finder->Forget();
    stringsModel->ShowGroup(nullptr);
    // The problems of the replaced project point into it.
    problemsDock->ProjectChanged();
    memoryDock->Rebuild();

    CDataStorage* storage = CDataStorage::GetInstance();
    RebuildColumns();
    stringsTable->setWordWrap(true);
    stringsTable->horizontalHeader()->setMaximumSize(stringsTable->maximumSize());
    currentGroup = nullptr;

    groupTree->Fill(storage->rootGroup);
}

// Every string of the group gets a row, also one without an identifier yet, so
// that a text typed into a new row stays in sight until the row is named.
// A missing text shows as empty; the store notes the group as shown, for a
// save to give its strings their empty texts.
void MainWindow::SelectGroup(SGroup* group)
{
    const bool sameGroup = group && currentGroup == group;
    currentGroup = group;
    if (group)
        editor->GroupShown(group);
    stringsModel->ShowGroup(group);
    // A refill of the shown group (languages, an import) keeps the place.
    if (!sameGroup)
        stringsTable->scrollToTop();
    stringsTable->resizeColumnToContents(0);
    rowSizer->FitVisibleRows();
}

// A group chosen while the table shows what was found ends a search of the
// whole project, and moves a search of the chosen group to the new one.
void MainWindow::onGroupClicked(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    SGroup* group = current ? GroupOf(current->data(0, Qt::UserRole)) : nullptr;
    if (finder->IsShowing() && !findBar->WholeProject()) {
        currentGroup = group;
        finder->Rerun();
        return;
    }
    finder->Forget();
    SelectGroup(group);
}

// An identifier may have grown past its column; the column never shrinks
// under the user's eyes while editing.
void MainWindow::onCellEdited(const QModelIndex& index)
{
    if (index.column() == 0) {
        const int wanted = stringsTable->sizeHintForIndex(index).width();
        if (wanted > stringsTable->columnWidth(0))
            stringsTable->setColumnWidth(0, wanted);
    }
}

// The view shows the stored identifier again by itself: the store kept it,
// so nothing is left to save or to undo.
void MainWindow::onDuplicateKeyRefused()
{
    CPrompt::Current().Message(nullptr, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                               QStringLiteral("ID строки дублируется!"), CPrompt::Ok);
}

// A new string at the end of the current group, with an empty text in every
// language; its identifier cell becomes current without an editor.
void MainWindow::AddString()
{
    if (!currentGroup)
        return;
    SElement* element = editor->AddString(currentGroup);
    // What was found is found again; the new string joins it at the end.
    if (stringsModel->RowOf(element) < 0)
        stringsModel->AppendRow({currentGroup, element});
    stringsTable->setFocus(Qt::OtherFocusReason);
    stringsTable->setCurrentIndex(stringsModel->index(stringsModel->RowOf(element), 0));
}

void MainWindow::CheckProject()
{
    CommitCellEdit();
    problemsDock->show();
    problemsDock->raise();
    problemsDock->RunCheck();
}

// The problems hold the project's strings as read-only; the window edits them.
void MainWindow::ShowProblem(const SGroup* group, const SElement* element, const QString& language)
{
    CommitCellEdit();
    auto* shownGroup = const_cast<SGroup*>(group);
    if (!element) {
        for (QTreeWidgetItemIterator item(groupsTree); *item; ++item) {
            if (GroupOf((*item)->data(0, Qt::UserRole)) == shownGroup) {
                groupsTree->setCurrentItem(*item);
                groupsTree->scrollToItem(*item);
                break;
            }
        }
        return;
    }
    const int languageColumn = language.isEmpty() ? -1 : stringsModel->TextColumn(language);
    ShowCell(shownGroup, const_cast<SElement*>(element), qMax(0, languageColumn));
}
