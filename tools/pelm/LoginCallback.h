#pragma once

#include <QDeadlineTimer>
#include <memory>
#include <string>

// The loopback callback a sign-in ends on: the login listens on 127.0.0.1, names the address in
// its authorize link, and is signed in once the browser's last redirect brings its code back.
namespace LoginCallback {

struct Listener {
    int socket = -1;
    int port = 0;
    Listener() = default;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener();
    // "http://127.0.0.1:<port>/callback"
    std::string address() const;
};

std::unique_ptr<Listener> open();

// Answers requests until "GET /callback?code=<code>&…" arrives (true) or the deadline passes
// (false); any other request gets a 400 and is ignored.
bool wait(const Listener& listener, const std::string& code, const QDeadlineTimer& deadline);

} // namespace LoginCallback
