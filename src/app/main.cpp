#include "Autosave.h"
#include "EndSignals.h"
#include "MainWindow.h"
#include "QtTranslations.h"
#include "WidgetPrompt.h"

#include <QApplication>
#include <QSessionManager>
#include <QSettings>

#include <csignal>
#include <memory>

int main(int argc, char* argv[])
{
    // An export into a FIFO whose reader went away fails with a message
    // instead of ending the editor and its unsaved edits.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("l10n-editor"));
    QApplication::setOrganizationName(QStringLiteral("l10n-editor"));
    InstallQtTranslations(application);
    CWidgetPrompt prompt;
    CPrompt::Install(&prompt);
    CEndSignals endSignals;
    // Qt has taken its own options out; what is left is the project to open.
    const QStringList files = QApplication::arguments().mid(1);
    const auto window = files.isEmpty() ? std::make_unique<MainWindow>()
                                        : std::make_unique<MainWindow>(files.first());
    const int idleSeconds =
        QSettings().value(QStringLiteral("autosave/idleSeconds"), CAutosave::defaultIdleMilliseconds / 1000).toInt();
    window->autosave->SetIdleInterval(qMax(1, idleSeconds) * 1000);
    window->WriteCopyOn(&endSignals);
    // A logout asks first: the copy is written before the session may end the editor.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, window->autosave,
                     [&window](QSessionManager&) { window->autosave->WriteNow(); });
    return application.exec();
}
