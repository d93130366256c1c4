/*
 * Turns SIGINT, SIGTERM and SIGHUP into a Qt signal: the handler only writes one byte into one end
 * of a socket pair, and a QSocketNotifier on the other end emits interrupted() from the event
 * loop. SA_RESETHAND restores the default action after the first signal, so a second one ends the
 * process.
 */
#include "cli/InterruptNotifier.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Written by the signal handler, read on the event loop.
int interruptPipe[2] = {-1, -1};
// Ctrl-C, kill and a closed terminal all end the program the same way.
constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
} // namespace

InterruptNotifier::InterruptNotifier(QObject* parent) : QObject(parent)
{
    // If the socket pair cannot be made, no handler is installed and these signals keep their
    // default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, interruptPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(interruptPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptNotifier::Notified);
    struct sigaction action = {};
    action.sa_handler = &InterruptNotifier::OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : Signals)
        ::sigaction(signal, &action, nullptr);
}

InterruptNotifier::~InterruptNotifier()
{
    for (const int signal : Signals)
        std::signal(signal, SIG_DFL);
    for (int& end : interruptPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void InterruptNotifier::OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(interruptPipe[0], &byte, 1);
}

void InterruptNotifier::Notified()
{
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(interruptPipe[1], &byte, 1);
    // Switched off so that any later byte never emits interrupted() a second time.
    m_notifier->setEnabled(false);
    emit interrupted();
}
