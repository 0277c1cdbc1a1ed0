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

    // Why the last set-up that answered false did; none after a success.
    enum class Failure {
        policy,    // the managed policy is not ready
        noCLI,     // no Pelm CLI was found
        signedOut, // the account is signed out and no settings hold
        other,     // the CLI failed, or what it gave could not be used
    };

    // True when the folder's settings match the current account and policy. A person waiting
    // on the answer (a question, or the bar warming the engine) is not held off after a failure
    // that was theirs to mend, signing in or installing the CLI: the step its text gives works at
    // once. The CLI failing holds everyone off, so that it is not run again on every question.
    bool setUp(const QString& folder, bool personWaits = false);
    std::optional<Failure> failure() const;
    int configuration() const;
    // The gateway refused the key the settings hold: the next set-up makes a new one, unless a
    // key made within the hold-off was refused too (more keys would not help).
    // True when it will.
    bool refused();

    static constexpr std::chrono::seconds holdOff{300};

private:
    std::optional<Failure> attempt(const QString& folder, const PolicySnapshot& snapshot);
    void setFailure(std::optional<Failure> why);

    Services services_;
    mutable std::mutex lock_;
    std::optional<PolicySnapshot> configuredUnder_;
    int changes_ = 0;
    std::optional<std::pair<PolicySnapshot, std::chrono::steady_clock::time_point>> failed_;
    // Read without waiting for a set-up that runs the CLI.
    mutable std::mutex whyLock_;
    std::optional<Failure> why_;
    bool renew_ = false;
    std::optional<std::chrono::steady_clock::time_point> renewedAt_;
};
