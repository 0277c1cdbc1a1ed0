/*
 * Waits on a loopback port for the browser redirect that completes a sign-in. Opening picks a free
 * port, the listener then gives the address to put in the sign-in link, and waiting takes
 * connections one at a time until the expected code arrives or time runs out. The listener owns
 * its socket and closes it on destruction.
 */
#include "LoginCallback.h"

#include "LoopbackHttp.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace LoginCallback {

// A listener whose open failed still holds -1, which must not be passed to close.
Listener::~Listener() {
    if (socket >= 0)
        ::close(socket);
}

std::string Listener::address() const {
    return "http://127.0.0.1:" + std::to_string(port) + "/callback";
}

std::unique_ptr<Listener> open() {
    auto listener = std::make_unique<Listener>();
    // The port starts at 0, so the system picks a free one and listen writes it back; address()
    // depends on that value.
    listener->socket = LoopbackHttp::listen(listener->port);
    if (listener->socket < 0)
        return nullptr;
    return listener;
}

bool wait(const Listener& listener, const std::string& code, const QDeadlineTimer& deadline) {
    while (!deadline.hasExpired()) {
        pollfd waiting{listener.socket, POLLIN, 0};
        // Waits at most 200 ms at a time, less when the deadline is nearer: 120 ms left gives 120.
        // A deadline that never expires reports -1, which makes poll wait until a connection
        // comes.
        const int remaining = static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200));
        if (::poll(&waiting, 1, remaining) <= 0)
            continue;
        const int connection = ::accept(listener.socket, nullptr, nullptr);
        if (connection < 0)
            continue;
        // A browser may open a connection ahead and send nothing on it.
        const timeval patience{2, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        const auto request = LoopbackHttp::read(connection, 64 * 1024);
        if (!request) {
            ::close(connection);
            // A silent or broken connection doesn't end the wait; the real redirect may come on
            // the next one.
            continue;
        }
        const QUrl target(QString::fromStdString(request ? request->path : std::string()));
        // Method, path and code must all match, so a request for a favicon or one with an older
        // code gets the 400 and the wait goes on.
        const bool signedIn = request && request->method == "GET" &&
                              target.path() == QLatin1String("/callback") &&
                              QUrlQuery(target).queryItemValue(QStringLiteral("code")) ==
                                  QString::fromStdString(code);
        if (signedIn)
            LoopbackHttp::respond(connection, 200, "OK", "text/html",
                                  "<html><body>Signed in. You can close this page.</body></html>");
        else
            LoopbackHttp::respond(connection, 400, "Bad Request", "text/plain",
                                  "Not this sign-in.\n");
        ::close(connection);
        if (signedIn)
            return true;
    }
    return false;
}

} // namespace LoginCallback
