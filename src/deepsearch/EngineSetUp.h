#pragma once

#include "cli/ResolvedCLI.h"
#include "policy/PolicySnapshot.h"

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

class Clock;

// Keeps the engine settings folder matched to the signed-in account and the managed policy,
// and counts every change of configuration so a running engine started under an older one is
// replaced. After a success, a set-up costs one read of the policy until the policy changes; a
// failed attempt holds off new ones under the same policy for 300 s. Callers wait for each other.
class EngineSetUp {
public:
    struct Services {
        std::function<PolicySnapshot()> readPolicy;
        std::function<std::optional<ResolvedCLI>()> locateCLI;
        // Runs one CLI command under the policy it must still match; throws on failure.
        std::function<QByteArray(const ResolvedCLI&, const QStringList&, const PolicySnapshot&)>
            run;
        const Clock* clock = nullptr;
    };

    // The application's own services.
    static Services standard();
    static EngineSetUp& shared();

    explicit EngineSetUp(Services services);

    // True when the folder's settings match the current account and policy.
    bool setUp(const QString& folder);
    int configuration() const;
    // The gateway refused the key the settings hold: the next set-up makes a new one, unless a
    // key made within the hold-off was refused too (more keys would not help).
    // True when it will.
    bool refused();

    static constexpr std::chrono::seconds holdOff{300};

private:
    bool attempt(const QString& folder, const PolicySnapshot& snapshot);

    Services services_;
    mutable std::mutex lock_;
    std::optional<PolicySnapshot> configuredUnder_;
    int changes_ = 0;
    std::optional<std::pair<PolicySnapshot, std::chrono::steady_clock::time_point>> failed_;
    bool renew_ = false;
    std::optional<std::chrono::steady_clock::time_point> renewedAt_;
};
