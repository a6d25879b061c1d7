/*
 * Opens a MainWindow on a small test project and puts it in a state ready for keyboard input.
 */
#include "MenuWindow.h"

#include <QTableView>
#include <QTest>
#include <QTreeWidget>

SMenuWindow::SMenuWindow()
{
    // The project is written before the window is constructed.
    dir.WriteStartProject(SmallProject());
    window = std::make_unique<MainWindow>();
    window->activateWindow();
    // A window that stays inactive gives only a warning, and setup goes on.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, QStringLiteral("Меню")));
    window->stringsTable->setFocus();
}
