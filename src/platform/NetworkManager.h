#pragma once

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QObject;

// The one set-up of the HTTP client every caller uses. A manager is used on the thread of its
// parent (or the thread that made it).
namespace NetworkManager {

enum class Redirects {
    refused,    // the redirect answer itself comes back to the caller
    sameOrSafer // followed, but never from https to http
};

struct Options {
    Redirects redirects = Redirects::refused;
    // A transfer that moves no data for this long is aborted; zero: never.
    std::chrono::milliseconds stall{0};
    // Cookies the servers set are kept and sent back for the manager's life.
    bool cookies = true;
};

std::unique_ptr<QNetworkAccessManager> make(Options options = {}, QObject* parent = nullptr);

} // namespace NetworkManager
