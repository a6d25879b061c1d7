// The window's part of the translation memory: the panel beside the table,
// following the current cell, and its commands.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "ItemData.h"
#include "MemoryDock.h"
#include "ProjectEditor.h"
#include "StringTableModel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

void MainWindow::CreateMemoryDock()
{
    memoryDock = new CMemoryDock(*editor, this);
    addDockWidget(Qt::RightDockWidgetArea, memoryDock);
    memoryDock->hide();
    connect(stringsTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::ShowCurrentMatches);
    connect(editor, &CProjectEditor::cellChanged, this, &MainWindow::ShowCurrentMatches);
    // Ctrl+1…Ctrl+5 wherever the user writes: the table, a cell editor, the pane.
    for (int number = 1; number <= CMemoryDock::shownMatches; ++number) {
        auto* apply = new QAction(QStringLiteral("Вставить совпадение %1").arg(number), this);
        apply->setShortcut(QKeySequence(int(Qt::CTRL) + Qt::Key_0 + number));
        connect(apply, &QAction::triggered, this, [this, number] {
            CommitCellEdit();
            memoryDock->Apply(number);
        });
        addAction(apply);
    }
}

void MainWindow::CreateMemoryActions(QMenu* fileMenu, QMenu* editMenu)
{
    QAction* files = fileMenu->addAction(QStringLiteral("Память переводов…"));
    connect(files, &QAction::triggered, this, [this] {
        memoryDock->show();
        memoryDock->ChooseFiles(this);
        ShowCurrentMatches();
    });
    QAction* fill = editMenu->addAction(QStringLiteral("Заполнить точные совпадения…"));
    connect(fill, &QAction::triggered, this, [this] {
        CommitCellEdit();
        ShowCurrentMatches();
        memoryDock->FillExact(this);
    });
}

// The language of the current column, or the first translated language when
// the current column is no translation.
void MainWindow::ShowCurrentMatches()
{
    const QModelIndex current = stringsTable->currentIndex();
    const QStringList& languages = CDataStorage::GetInstance()->languages;
    QString language = current.isValid() ? stringsModel->LanguageOf(current.column()) : QString();
    if (language.isEmpty() || language == languages.value(0))
        language = languages.value(1);
    memoryDock->Show(GroupOf(current.data(CStringTableModel::GroupRole)), ElementOf(current.data(Qt::UserRole)),
                     language);
}
