#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP (a logout, a shutdown, a closed terminal) reach the GUI
// thread as `received`, through a pipe the handler writes into, so that the
// work they call for (writing a copy of unsaved changes) runs in the event
// loop and not inside the handler. One per process.
class CEndSignals : public QObject
{
    Q_OBJECT

public:
    explicit CEndSignals(QObject* parent = nullptr);
    ~CEndSignals() override;

    // Ends the process by `signal` with the system's default action, as it
    // would have ended without us.
    [[noreturn]] static void EndBy(int signal);

signals:
    void received(int signal);

private:
    void onReadable();

    QSocketNotifier* notifier = nullptr;
};
