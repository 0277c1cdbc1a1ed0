/*
 * Connects and disconnects agents through the caller's run operation and creates keys for agents
 * that reuse none. apply() calls connect() and then disconnects; connect() sorts the agents into
 * key jobs, and createAndConnect() creates the keys, waits, connects them and locks those left
 * without an agent. Pauses go through options.wait, which the shared Cancellation cuts short.
 * Listing and locking keys go through options.cleanup, which may be a different operation from
 * options.run, so tidying can still work after a cancel.
 */
#include "setup/HarnessSetup.h"

#include "cli/CLIError.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/CreatedKey.h"
#include "cli/Harness.h"
#include "cli/Wire.h"
#include "platform/SchedulerSleep.h"
#include "setup/CorvaneAccount.h"

#include <algorithm>
#include <chrono>

namespace HarnessSetup {
namespace {

// Fills in what the caller left out. Applying it again changes nothing, so each entry point may
// call it and nested calls still share one cancellation.
Options completed(Options options) {
    if (!options.cleanup)
        options.cleanup = options.run;
    if (!options.cancellation)
        options.cancellation = std::make_shared<Cancellation>();
    if (!options.scheduler)
        options.scheduler = &Scheduler::mainThread();
    // Has to come last, because the default wait is built from the cancellation and the scheduler
    // set above.
    if (!options.wait)
        options.wait = sleeping(options.cancellation, *options.scheduler);
    return options;
}

// A failed run's message with the secret of every created key taken out.
std::exception_ptr scrubbed(const std::exception_ptr& error, const std::vector<NewKey>& created) {
    const std::optional<CLIError> e = cliError(error);
    // Errors of other kinds are handed back as they are.
    if (!e || e->kind() != CLIError::Kind::failed)
        return error;
    QString message = e->message();
    for (const NewKey& key : created)
        message = key.reply.redacted(message);
    if (message == e->message())
        return error;
    return std::make_exception_ptr(CLIError::failed(e->status(), message));
}

// Harness id to the last four of its masked key, from `configure list`; empty when the read
// fails.
QCoro::Task<std::map<QString, QString>> shownSuffixes(Options options) {
    std::map<QString, QString> shown;
    try {
        auto read = options.cleanup(Command::configureList, {});
        const QByteArray output = co_await read;
        auto rows = Wire::decode<std::vector<Harness>>(output.toStdString());
        rows = ClaudeDesktop::inject(std::move(rows), options.environment);
        for (const Harness& row : rows)
            if (const auto suffix = CorvaneAccount::suffix(row.apiKey))
                shown.emplace(row.harness, *suffix);
    } catch (...) {
        // A partial map is not kept. Callers read the empty map as no agent showing any key.
        shown.clear();
    }
    co_return shown;
}

// Locking is best effort: a failure is swallowed, so the remaining keys are still handled and the
// error that led here is not replaced.
QCoro::Task<void> lock(const QString& id, Options options) {
    try {
        auto run = options.cleanup(Command::lockKey(id), {});
        co_await run;
    } catch (...) {
    }
}

// Every field is optional, so a single incomplete row does not make the whole list unreadable;
// rows without an id or a name are passed over later.
struct ListedKey {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> lastFour;
    std::optional<bool> locked;
    static ListedKey decode(const Wire::Fields& f) {
        return {f.optional<QString>("id"), f.optional<QString>("name"),
                f.optional<QString>("lastFour"), f.optional<bool>("locked")};
    }
};
struct ListedKeys {
    std::vector<ListedKey> data;
    static ListedKeys decode(const Wire::Fields& f) {
        return {f.required<std::vector<ListedKey>>("data")};
    }
};

// After a creation whose reply may have been lost: the account's unlocked keys of that job's
// name that this call did not get back and that no agent shows were made by the lost attempt;
// nobody holds their secret, so they are locked.
QCoro::Task<void> lockLostKeys(std::set<QString> names, std::set<QString> kept,
                               std::map<QString, QString> shown, Options options) {
    ListedKeys listed;
    try {
        auto read = options.cleanup(Command::listKeys, {});
        const QByteArray output = co_await read;
        listed = Wire::decode<ListedKeys>(output.toStdString());
    } catch (...) {
        // Without the list there is no telling which keys were lost, so none is locked.
        co_return;
    }
    std::set<QString> inUse;
    for (const auto& [harness, suffix] : shown)
        inUse.insert(suffix);
    for (const ListedKey& key : listed.data) {
        // A key is spared if it came back to this call, is locked already, or ends like a key that
        // some agent shows. One listed without its last four cannot be matched to an agent and is
        // judged by the other tests alone.
        if (!key.id || !key.name || !names.count(*key.name) || kept.count(*key.id) ||
            key.locked.value_or(false) || (key.lastFour && inUse.count(*key.lastFour)))
            continue;
        co_await lock(*key.id, options);
    }
}

// Locks what a lost creation reply may have left behind; reads the agents' keys first unless
// they were read already.
QCoro::Task<void> tidyUp(std::set<QString> uncertainNames, std::set<QString> kept,
                         std::optional<std::map<QString, QString>> shown, Options options) {
    // With no doubtful creation there is nothing to look for, and the account is not even read.
    if (uncertainNames.empty())
        co_return;
    if (!shown) {
        auto read = shownSuffixes(options);
        shown = co_await read;
    }
    auto locking = lockLostKeys(uncertainNames, kept, *shown, options);
    co_await locking;
}

} // namespace

void Cancellation::cancel() {
    // The callbacks run after the lock is released, because one that asks this object anything
    // would otherwise block on the mutex. Swapping them out also means that a second cancel does
    // not call them again.
    std::vector<std::function<void()>> wakes;
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
        wakes.swap(wakes_);
    }
    for (const auto& wake : wakes)
        wake();
}

bool Cancellation::isCancelled() const {
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

void Cancellation::onCancel(std::function<void()> wake) {
    {
        const std::lock_guard lock(mutex_);
        // Test and registration share one lock, so a cancel cannot slip in between and leave the
        // callback uncalled. After a cancel the callback runs at once, on the caller's thread.
        if (!cancelled_) {
            wakes_.push_back(std::move(wake));
            return;
        }
    }
    wake();
}

namespace {

QCoro::Task<bool> sleepFor(std::shared_ptr<Cancellation> token, Scheduler* scheduler,
                           double seconds) {
    if (token && token->isCancelled())
        co_return false;
    // The sleep exists before its waker is registered. If a cancel arrived after the test above,
    // onCancel() calls the waker immediately and the pause ends early.
    SchedulerSleep pause = scheduler->sleep(std::chrono::milliseconds(qint64(seconds * 1000)));
    if (token)
        token->onCancel(pause.waker());
    co_await std::move(pause);
    // True only when the pause ended without a cancel, which is how callers tell the two apart.
    co_return !(token && token->isCancelled());
}

} // namespace

Wait sleeping(std::shared_ptr<Cancellation> cancellation, Scheduler& scheduler) {
    // The scheduler is held by plain pointer and must outlive the returned function; the
    // cancellation is shared.
    return [cancellation, scheduler = &scheduler](double seconds) {
        return sleepFor(cancellation, scheduler, seconds);
    };
}

std::optional<CLIError> cliError(const std::exception_ptr& error) {
    if (!error)
        return std::nullopt;
    // The type of a stored exception can only be examined by throwing it again.
    try {
        std::rethrow_exception(error);
    } catch (const CLIError& e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<KeySource>> apply(HarnessSetupPlan plan, KeyChoice keys,
                                            Options options) {
    // Completed here, so that connect() and the disconnect below work with the same cancellation.
    options = completed(std::move(options));
    std::optional<KeySource> source;
    if (!plan.connects.isEmpty()) {
        // Connecting goes first: if it throws, no agent is disconnected. The source stays empty
        // for a plan that only disconnects.
        auto connecting = connect(plan, keys, options);
        source = co_await connecting;
    }
    if (!plan.disconnects.isEmpty()) {
        auto run = options.run(Command::disconnect(plan.disconnects),
                               ClaudeDesktop::disconnectEnvironment(plan.disconnects));
        co_await run;
        if (options.progress)
            options.progress(plan.disconnects);
    }
    co_return source;
}

QCoro::Task<KeySource> connect(HarnessSetupPlan plan, KeyChoice keys, Options options) {
    options = completed(std::move(options));
    if (plan.connects.isEmpty())
        co_return KeySource::reused;
    QStringList reused, fresh;
    // For the agents a, b and c with b in keys.reuse, reused holds b and fresh holds a and c, both
    // in plan order.
    for (const QString& id : plan.connects)
        (keys.reuse.count(id) ? reused : fresh).append(id);

    std::vector<KeyJob> jobs;
    if (keys.shared) {
        if (!fresh.isEmpty())
            jobs.push_back({fresh, HarnessSetupPlan::keyName});
    } else {
        // Without sharing, a and c become two jobs, and the id in the name tells their keys apart;
        // with sharing they form one job with the plain name.
        for (const QString& id : fresh)
            jobs.push_back({{id}, HarnessSetupPlan::keyName + QStringLiteral(" (%1)").arg(id)});
    }
    if (!reused.isEmpty()) {
        try {
            auto run = options.run(Command::connect(reused, true), {});
            co_await run;
            if (options.progress)
                options.progress(reused);
        } catch (const CLIError& error) {
            // A usage error means that the CLI did not take the reuse command, so these agents get
            // one new key together, placed ahead of the other jobs. Any other error ends the call
            // before a key is created.
            if (!error.isUsageError())
                throw;
            jobs.insert(jobs.begin(), KeyJob{reused, HarnessSetupPlan::keyName});
        }
    }
    // Has to be read before the jobs are moved away in the next statement.
    const bool creates = !jobs.empty();
    auto provisioning = createAndConnect(std::move(jobs), options);
    co_await provisioning;
    co_return creates ? KeySource::created : KeySource::reused;
}

// Reports failures of the run inside the result instead of throwing, so that one failed job leaves
// the others' keys usable.
QCoro::Task<Creation> createRetrying(KeyJob job, Options options) {
    options = completed(std::move(options));
    // A private copy that is used up from the front: two delays would allow three attempts.
    std::vector<double> delays = newKeyRetryDelays;
    Creation result;
    for (;;) {
        std::exception_ptr error;
        try {
            auto run = options.run(Command::createKey(job.name), {});
            const QByteArray output = co_await run;
            const auto reply = Wire::decode<CreatedKey>(output.toStdString());
            if (reply.hasSecret()) {
                result.key = NewKey{job, reply};
                co_return result;
            }
            // Not retried, because the key already exists and another attempt would create a
            // second one.
            result.error = std::make_exception_ptr(CLIError::failed(
                1, QStringLiteral("Corvane created a key but didn't return it. Try again.")));
            co_return result;
        } catch (const CLIError& e) {
            error = std::current_exception();
            // A timeout or a plain failure is retried, except exit status 2; every other kind ends
            // the job at once.
            const bool retried = e.kind() == CLIError::Kind::timedOut ||
                                 (e.kind() == CLIError::Kind::failed && e.status() != 2);
            if (!retried) {
                result.error = error;
                co_return result;
            }
            // The attempt may have created a key whose reply was lost. The mark stays even if a
            // later attempt succeeds, so that tidyUp() looks for the leftover.
            result.uncertain = true;
        } catch (...) {
            result.error = std::current_exception();
            co_return result;
        }
        if (delays.empty()) {
            result.error = error;
            co_return result;
        }
        const double delay = delays.front();
        delays.erase(delays.begin());
        auto waiting = options.wait(delay);
        co_await waiting; // a cancel ends the wait; the next attempt follows at once
    }
}

QCoro::Task<void> connectNewKey(QStringList ids, QString secret, Options options) {
    options = completed(std::move(options));
    std::vector<double> delays = newKeyRetryDelays;
    for (;;) {
        try {
            // The secret is passed in the environment, since command-line arguments show up in
            // process listings.
            auto run = options.run(Command::connect(ids, false),
                                   {{CreatedKey::environmentVariable, secret}});
            co_await run;
            co_return;
        } catch (const CLIError& e) {
            // Only this kind of refusal is tried again; other errors, and a refusal once the
            // delays are used up, go to the caller.
            if (!e.wasNotAccepted() || delays.empty())
                throw;
        }
        const double delay = delays.front();
        delays.erase(delays.begin());
        auto waiting = options.wait(delay);
        // Unlike in createRetrying(), a cancel during the pause ends the work here.
        if (!co_await waiting)
            throw CLIError::cancelled();
    }
}

QCoro::Task<void> createAndConnect(std::vector<KeyJob> jobs, Options options) {
    options = completed(std::move(options));
    if (jobs.empty())
        co_return;

    // B: every job at once; results in job order.
    std::vector<QCoro::Task<Creation>> creating;
    // A QCoro task starts running when it is created, so this loop launches all jobs and the next
    // one merely collects them.
    for (const KeyJob& job : jobs)
        creating.push_back(createRetrying(job, options));
    std::vector<Creation> creations;
    for (auto& task : creating)
        creations.push_back(co_await task);
    std::vector<NewKey> created;
    std::exception_ptr creationError;
    std::set<QString> uncertainNames, kept;
    for (const Creation& creation : creations) {
        if (creation.key) {
            created.push_back(*creation.key);
            // A key without an id can be connected but neither kept from tidying nor locked.
            if (const auto& id = creation.key->reply.id())
                kept.insert(*id);
        } else if (!creationError) {
            // The first error in job order is held until the end; keys that were created are still
            // connected.
            creationError = creation.error;
        }
    }
    // Creations and jobs share their indexes. A job counts as uncertain even if a retry gave it a
    // key.
    for (std::size_t i = 0; i < creations.size(); ++i)
        if (creations[i].uncertain)
            uncertainNames.insert(jobs[i].name);

    // C: settle. A cancel here leaves keys nobody will connect: they are locked.
    if (newKeySettleDelay > 0 && !created.empty()) {
        auto waiting = options.wait(newKeySettleDelay);
        if (!co_await waiting) {
            for (const NewKey& key : created)
                if (key.reply.id())
                    co_await lock(*key.reply.id(), options);
            // The ids in kept were handled just above, so tidying leaves them out and looks only
            // for lost ones.
            auto tidying = tidyUp(uncertainNames, kept, std::nullopt, options);
            co_await tidying;
            throw CLIError::cancelled();
        }
    }

    // D: connect every created key at once.
    std::vector<QCoro::Task<void>> connecting;
    // Reading the secret without a test relies on createRetrying(), which returns a key only if
    // its reply has one.
    for (const NewKey& key : created)
        connecting.push_back(connectNewKey(key.job.ids, *key.reply.secret(), options));
    std::vector<std::exception_ptr> failures(created.size());
    bool anyFailed = false;
    for (std::size_t i = 0; i < connecting.size(); ++i) {
        // A failure is noted and not thrown yet, so that every started connection is awaited and
        // every success is reported.
        try {
            co_await connecting[i];
            if (options.progress)
                options.progress(created[i].job.ids);
        } catch (...) {
            failures[i] = std::current_exception();
            anyFailed = true;
        }
    }

    // E: read back once; lock the failed keys that no agent of their job shows.
    if (anyFailed) {
        auto read = shownSuffixes(options);
        const std::map<QString, QString> shown = co_await read;
        std::exception_ptr recorded;
        // A connect that failed may still have written the key to some of its agents. If a job
        // covers a and b and b shows the key's last four, the key stays unlocked; it is locked
        // when neither shows them.
        for (std::size_t i = 0; i < created.size(); ++i) {
            if (!failures[i])
                continue;
            const NewKey& key = created[i];
            bool inUse = false;
            for (const QString& id : key.job.ids) {
                const auto it = shown.find(id);
                if (it != shown.end() && key.reply.lastFour() == it->second)
                    inUse = true;
            }
            if (!inUse && key.reply.id())
                co_await lock(*key.reply.id(), options);
            if (!recorded)
                recorded = failures[i];
        }
        // Hands over the suffixes read above, so the agents are not read a second time.
        auto tidying = tidyUp(uncertainNames, kept, shown, options);
        co_await tidying;
        // The first connect failure is what the caller sees, ahead of any creation error.
        std::rethrow_exception(scrubbed(recorded, created));
    }
    // Runs before a creation error is thrown, because a job that failed may be the one that left a
    // key behind.
    auto tidying = tidyUp(uncertainNames, kept, std::nullopt, options);
    co_await tidying;
    // F
    if (creationError)
        std::rethrow_exception(scrubbed(creationError, created));
}

} // namespace HarnessSetup
