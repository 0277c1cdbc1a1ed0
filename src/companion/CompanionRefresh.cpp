/*
 * Reads the account status, the harness list and the usage through three CLI runs and applies them
 * to the model. The first two runs start together, but the list is awaited only after the status
 * has decoded, and usage is asked for only when the account is authenticated. The captured
 * revision is compared with the current one after the awaits, so replies older than a harness
 * change are dropped. The result is true only when the harness list failed because the CLI is
 * outdated.
 */
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "companion/HistoryReads.h"
#include "companion/UsageReads.h"

#include <QPointer>

// The refresh loop's owner side: what a refresh of the model reads and where it writes it. The
// loop itself (RefreshLoop) keeps when and how often.

QCoro::Task<bool> Companion::separateReads(int captured,
                                           std::vector<std::shared_ptr<CLIWorker>> workers) {
    QPointer<Companion> self(this);
    bool outdated = false;
    // Status and harness list run together; the usage run waits for both.
    auto statusRun = gateway_->run(Command::accountStatus, workers[0], {});
    auto harnessRun = gateway_->run(Command::configureList, workers[1], {});

    std::optional<AccountStatus> status;
    std::exception_ptr statusError;
    try {
        QByteArray bytes = co_await statusRun;
        status = CLIGateway::decodeReply<AccountStatus>(bytes);
    } catch (...) {
        statusError = std::current_exception();
    }
    if (!self)
        co_return false;
    if (statusError) {
        // The cached usage goes only if no harness change came in during the read; the failure is
        // reported in either case.
        if (harnessActions_->revision() == captured)
            usage_->change(UsageReads::Field::cachedUsage,
                           [](UsageState& usage) { usage.cachedUsage.clear(); });
        refreshLoop_->failed(statusError, QStringLiteral("account"));
        co_return false;
    }
    CorvaneTarget::setOrigin(status->origin);

    std::optional<std::vector<Harness>> list;
    try {
        QByteArray bytes = co_await harnessRun;
        list = CLIGateway::decodeReply<std::vector<Harness>>(bytes);
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        if (!self)
            co_return false;
        refreshLoop_->partFailed(gateway_->note(error));
        outdated = CLIGateway::isOutdated(error);
    }
    // With 7 captured and the revision now 8, neither the status nor the list is applied and no
    // usage run starts. The origin set above stays.
    if (!self || harnessActions_->revision() != captured)
        co_return outdated;

    applyStatus(*status);
    if (list)
        harnessActions_->setHarnesses(withDesktop(std::move(*list)));
    if (!status->authenticated) {
        refreshLoop_->succeeded();
        co_return outdated;
    }

    usage_->chooseDefaultRange();
    auto usageRun = gateway_->run(
        Command::usage(HistoryRange::today().usageArguments(scope_.now(), scope_.days())),
        workers[2], {});
    std::optional<ValueOrError<Usage>> outcome;
    try {
        QByteArray bytes = co_await usageRun;
        if (!self)
            co_return false;
        // After a revision change the outcome stays empty, so a usage reply that did arrive is
        // ignored.
        if (harnessActions_->revision() == captured) {
            outcome =
                ValueOrError<Usage>::of([&] { return CLIGateway::decodeReply<Usage>(bytes); });
        }
    } catch (...) {
        if (!self)
            co_return false;
        outcome = std::current_exception(); // counted whatever the revision
    }
    if (outcome && applyUsage(*outcome)) {
        history_->loadSideData();
        usage_->loadRange(selection_->historyRange(), true);
    }
    co_return outdated;
}
