/*
 * Brings the engine's settings folder in line with the policy and the account by running the CLI,
 * behind two mutexes. setUp() holds lock_ from the policy read to its return and leaves the CLI
 * work to attempt(), which relies on that lock for renew_, renewedAt_ and changes_. why_ sits
 * under whyLock_, so failure() can answer while the CLI runs; where both are held, lock_ is taken
 * first. refused() runs nothing itself: it clears the confirmed policy so that the next setUp()
 * cannot return early.
 */
#include "deepsearch/EngineSetUp.h"

#include "cli/AccountStatus.h"
#include "cli/CLILocator.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CreatedKey.h"
#include "cli/LaunchOptions.h"
#include "cli/Wire.h"
#include "deepsearch/AgentDeepSearch.h"
#include "platform/Clock.h"
#include "policy/PolicyAccess.h"

#include <QCoreApplication>

EngineSetUp::Services EngineSetUp::standard() {
    Services services;
    services.readPolicy = [] {
        return PolicyAccess::read();
    };
    services.locateCLI = [] {
        // The app's one search: a login shell that has answered is not asked again.
        const auto options = LaunchOptions::parse(QCoreApplication::arguments());
        return CLILocator::locate(options.cli).cli;
    };
    services.run = [](const ResolvedCLI& cli, const QStringList& command,
                      const PolicySnapshot& snapshot) {
        CLIWorker::Options options;
        options.expectedPolicy = snapshot;
        return CLIWorker().run(cli, command, options);
    };
    services.clock = &Clock::system();
    return services;
}

EngineSetUp& EngineSetUp::shared() {
    // Allocated and never deleted, so no destructor runs at exit while another thread may still be
    // inside setUp().
    static EngineSetUp* setUp = new EngineSetUp(standard());
    return *setUp;
}

EngineSetUp::EngineSetUp(Services services) : services_(std::move(services)) {
    if (!services_.clock)
        services_.clock = &Clock::system();
}

int EngineSetUp::configuration() const {
    std::lock_guard lock(lock_);
    return changes_;
}

bool EngineSetUp::refused() {
    std::lock_guard lock(lock_);
    // Measured from when the last renewed key was written: a refusal 120 s later gives false, one
    // 300 s later gives true.
    if (renewedAt_ && services_.clock->monotonic() - *renewedAt_ < holdOff)
        return false;
    renew_ = true;
    configuredUnder_.reset();
    return true;
}

std::optional<EngineSetUp::Failure> EngineSetUp::failure() const {
    std::lock_guard lock(whyLock_);
    return why_;
}

void EngineSetUp::setFailure(std::optional<Failure> why) {
    std::lock_guard lock(whyLock_);
    why_ = why;
}

bool EngineSetUp::setUp(const QString& folder, bool personWaits) {
    // Held across the CLI runs: a second caller waits and then usually finds the policy
    // confirmed.
    std::lock_guard lock(lock_);
    const PolicySnapshot snapshot = services_.readPolicy();
    if (configuredUnder_ == snapshot)
        return true;
    // The policy moved on after a success, so an engine started earlier is stale even if the
    // settings turn out unchanged. A new key adds its own step in attempt(): one call can take the
    // count from 3 to 5, so compare it for inequality.
    if (configuredUnder_)
        ++changes_;
    configuredUnder_.reset();
    if (!snapshot.ready()) {
        setFailure(Failure::policy);
        return false;
    }
    const auto now = services_.clock->monotonic();
    const auto why = failure();
    const bool mendable = why == Failure::signedOut || why == Failure::noCLI;
    // Under an unchanged policy, a failure at 1000 s blocks new attempts until 1300 s; a different
    // snapshot ends the wait at once.
    if (failed_ && failed_->first == snapshot && now - failed_->second < holdOff &&
        !(personWaits && mendable))
        return false;
    failed_ = {snapshot, now};
    const auto failed = attempt(folder, snapshot);
    setFailure(failed);
    if (failed)
        return false;
    configuredUnder_ = snapshot;
    failed_.reset();
    return true;
}

std::optional<EngineSetUp::Failure> EngineSetUp::attempt(const QString& folder,
                                                         const PolicySnapshot& snapshot) {
    const auto cli = services_.locateCLI();
    if (!cli)
        return Failure::noCLI;
    std::optional<AccountStatus> account;
    try {
        const QByteArray reply = services_.run(*cli, Command::accountStatus, snapshot);
        account = Wire::decode<AccountStatus>(reply.toStdString());
    } catch (...) {
        // An unknown account does not stop the set-up: settings already written may still hold.
    }
    const auto configured = AgentDeepSearch::configuredBaseURL(folder);
    const auto expected = AgentDeepSearch::expectedBaseURL(
        snapshot, account ? account->origin : std::nullopt, configured, cli->harnessEnvironment());
    // The new key goes only to a gateway reached over https, or over http on this machine.
    if (!expected || !Wire::originURL(*expected))
        return Failure::other;
    // Matching settings are kept even when the account is unknown or signed out, so a failed
    // status call does not spoil a working folder. After a refused key this exit is closed, since
    // the address can match while the key no longer works.
    if (configured && *configured == *expected && !renew_)
        return std::nullopt;
    if (!account)
        return Failure::other;
    if (!account->authenticated)
        return Failure::signedOut;
    std::optional<QString> secret;
    try {
        const QByteArray reply =
            services_.run(*cli, Command::createKey(AgentDeepSearch::keyName), snapshot);
        secret = Wire::decode<CreatedKey>(reply.toStdString()).secret();
    } catch (...) {
        return Failure::other;
    }
    if (!secret || secret->isEmpty() || !AgentDeepSearch::writeSettings(folder, *expected, *secret))
        return Failure::other;
    // Only a key made because of a refusal starts the hold-off in refused(); a first key may be
    // refused and replaced at once.
    if (renew_)
        renewedAt_ = services_.clock->monotonic();
    renew_ = false;
    ++changes_;
    return std::nullopt;
}
