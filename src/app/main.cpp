#include "MainWindow.h"
#include "WidgetPrompt.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("l10n-editor"));
    CWidgetPrompt prompt;
    CPrompt::Install(&prompt);
    MainWindow window;
    return application.exec();
}
