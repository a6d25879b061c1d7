// The commands of the main window that open the languages and import dialogs.

#include "MainWindow.h"

void MainWindow::ShowLanguagesWindow()
{
}

void MainWindow::ImportExcel()
{
}

void MainWindow::ImportGame()
{
}
