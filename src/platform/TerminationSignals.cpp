#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGHUP is a closed terminal or the end of the session: a quit like the others.
constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

// What each signal did before, given back when the object goes.
struct sigaction previous[std::size(handled)];
bool taken[std::size(handled)];

// The handler may only write: the signal's number goes down a socket the event loop watches.
int signalSockets[2] = {-1, -1};

void forward(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    (void)!::write(signalSockets[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        return;
    notifier_ = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action {};
    action.sa_handler = forward;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handled); ++i) {
        ::sigaction(handled[i], nullptr, &previous[i]);
        // A SIGHUP the app was started ignoring (nohup) stays ignored.
        taken[i] = !(handled[i] == SIGHUP && previous[i].sa_handler == SIG_IGN);
        if (taken[i])
            ::sigaction(handled[i], &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < std::size(handled); ++i)
        if (taken[i])
            ::sigaction(handled[i], &previous[i], nullptr);
    delete notifier_;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void TerminationSignals::readPending() {
    unsigned char byte = 0;
    while (::read(signalSockets[0], &byte, 1) == 1)
        emit received(byte);
}
