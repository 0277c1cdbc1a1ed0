#pragma once

#include "cli/CLIError.h"
#include "cli/CreatedKey.h"
#include "platform/Environment.h"
#include "setup/HarnessSetupPlan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

class Scheduler;

// Carries out a setup plan through the CLI: connects agents with the keys they have or with new,
// named keys, and disconnects the others. It never starts a process: every run goes through the
// run operation the caller hands in. A new key reaches the CLI only in the child variable
// CreatedKey::environmentVariable of the one run that connects with it; error texts that leave
// here carry "•••" in its place.
namespace HarnessSetup {

// Arguments (without the common prefix) and extra child environment; the run's standard output.
// Throws CLIError for CLI failures. Called concurrently.
using Run = std::function<QCoro::Task<QByteArray>(QStringList, Environment)>;
using Progress = std::function<void(const QStringList&)>;

// A cancel that reaches the waits of a setup run (the runs themselves are cancelled by the run
// operation's owner). Any thread may cancel.
class Cancellation {
public:
    void cancel();
    bool isCancelled() const;
    // Calls `wake` once, at the cancel; at once when the cancel came already.
    void onCancel(std::function<void()> wake);

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::vector<std::function<void()>> wakes_;
};

// Waits that many seconds; false when the wait ended early because of a cancel.
using Wait = std::function<QCoro::Task<bool>(double seconds)>;
// The default wait: one call of the scheduler, or the cancel, whichever comes first; resumes on
// the thread that waited.
Wait sleeping(std::shared_ptr<Cancellation> cancellation, Scheduler& scheduler);

struct KeyChoice {
    std::set<QString> reuse;
    bool shared = false;

    bool operator==(const KeyChoice&) const = default;
    static inline const KeyChoice createNew() { return {}; }
};

enum class KeySource { reused, created };

struct KeyJob {
    QStringList ids;
    QString name;
    bool operator==(const KeyJob&) const = default;
};

// A key made for a job; its reply always carries the secret.
struct NewKey {
    KeyJob job;
    CreatedKey reply;
};

struct Options {
    std::optional<Environment> environment; // locates the desktop app for the read-back
    Progress progress;
    Run run;
    // The read-back and the locks of keys that no agent took; a runner that a cancel of `run`
    // does not reach, so a created key is never left active and unused. Defaults to `run`.
    Run cleanup;
    Wait wait;                      // defaults to sleeping(cancellation, *scheduler)
    Scheduler* scheduler = nullptr; // defaults to the main thread's
    std::shared_ptr<Cancellation> cancellation;
};

// Type-level settings; each use reads the current value.
inline double newKeySettleDelay = 2;
inline std::vector<double> newKeyRetryDelays{1, 2, 3};

QCoro::Task<std::optional<KeySource>> apply(HarnessSetupPlan plan, KeyChoice keys, Options options);
QCoro::Task<KeySource> connect(HarnessSetupPlan plan, KeyChoice keys, Options options);

// The CLIError an operation threw; none for any other exception and for none at all.
std::optional<CLIError> cliError(const std::exception_ptr& error);

// Internal steps, exposed for tests.
struct Creation {
    std::optional<NewKey> key;
    std::exception_ptr error;
    bool uncertain = false; // an attempt failed in a way that may have left a key behind
};
QCoro::Task<void> createAndConnect(std::vector<KeyJob> jobs, Options options);
QCoro::Task<Creation> createRetrying(KeyJob job, Options options);
QCoro::Task<void> connectNewKey(QStringList ids, QString secret, Options options);

} // namespace HarnessSetup
