#include "MainWindow.h"
#include "QtTranslations.h"
#include "WidgetPrompt.h"

#include <QApplication>

#include <csignal>
#include <memory>

int main(int argc, char* argv[])
{
    // An export into a FIFO whose reader went away fails with a message
    // instead of ending the editor and its unsaved edits.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("l10n-editor"));
    InstallQtTranslations(application);
    CWidgetPrompt prompt;
    CPrompt::Install(&prompt);
    // Qt has taken its own options out; what is left is the project to open.
    const QStringList files = QApplication::arguments().mid(1);
    const auto window = files.isEmpty() ? std::make_unique<MainWindow>()
                                        : std::make_unique<MainWindow>(files.first());
    return application.exec();
}
