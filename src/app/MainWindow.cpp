#include "MainWindow.h"

#include "CDataStorage.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    CDataStorage::GetInstance()->LoadProject(QStringLiteral("data/strings.zes"));
    show();
}

MainWindow::~MainWindow() = default;

void MainWindow::onGroupClicked(QTreeWidgetItem*, QTreeWidgetItem*) {}
void MainWindow::onTableCellChanged(int, int) {}
void MainWindow::ShowTableMenu(const QPoint&) {}
void MainWindow::ShowGroupsMenu(const QPoint&) {}
void MainWindow::SelectGroup(SGroup*) {}
void MainWindow::InitWidgets() {}
void MainWindow::Open() {}
void MainWindow::Save() {}
void MainWindow::SaveAs() {}
void MainWindow::SaveGameXML() {}
void MainWindow::ExportExcel() {}
void MainWindow::keyPressEvent(QKeyEvent*) {}
void MainWindow::keyReleaseEvent(QKeyEvent*) {}
void MainWindow::closeEvent(QCloseEvent*) {}
void MainWindow::CreateMenus() {}
void MainWindow::AddString() {}
