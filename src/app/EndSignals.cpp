/*
 * Turns SIGTERM and SIGHUP into a Qt signal: Handle writes the signal number as one byte into one
 * end of a socket pair, and a notifier on the other end lets onReadable emit it from the event
 * loop.
 */
#include "EndSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};

void Handle(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    // The only thing a handler may safely do here; a full pipe already holds a signal.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
}

} // namespace

CEndSignals::CEndSignals(QObject* parent)
    : QObject(parent)
{
    // Without the pair no handler is installed, so both signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &CEndSignals::onReadable);
    struct sigaction action = {};
    action.sa_handler = Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

CEndSignals::~CEndSignals()
{
    for (int signal : {SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
}

void CEndSignals::onReadable()
{
    unsigned char byte = 0;
    if (::read(pipeEnds[1], &byte, 1) == 1)
        emit received(byte);
}

void CEndSignals::EndBy(int signal)
{
    // The default action must be back before the raise, or Handle would catch it; _Exit covers a
    // signal that does not end the process, with 143 (128 + 15) for SIGTERM.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}
