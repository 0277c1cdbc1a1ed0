#pragma once

#include <QString>
#include <chrono>
#include <optional>

// The access proxy's token for a sign-in host, from the files its command-line tool keeps under
// ~/.cloudflared: a still-usable application token, or, when the organisation token is still
// good, one fetched once by `cloudflared access login`. Keeps no state; safe from any thread.
namespace AccessPass {

struct Options {
    QString home;       // empty: the running user's home folder
    QString teamDomain; // empty: SignInDomains::standard().accessTeam
    std::chrono::milliseconds limit{std::chrono::seconds(15)}; // longest wait for cloudflared
};

// A usable application token for the host, or none. Blocking (it may run cloudflared for up to
// the limit): never on the main thread. Never throws, never logs.
std::optional<QString> token(const QString& host, const std::optional<QString>& searchPath,
                             const Options& options = {});

// The token's "exp" claim in seconds since 1970, or 0 when it cannot be read.
double expiry(const QString& token);

} // namespace AccessPass
