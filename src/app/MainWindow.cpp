#include "MainWindow.h"

#include "CDataStorage.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    CDataStorage::GetInstance()->LoadProject(QStringLiteral("data/strings.zes"));
    show();
}
