#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/Wire.h"
#include "companion/Companion.h"

#include <QPointer>

// A refresh: the streamed snapshot, or the three separate reads of a CLI without it, and the
// failure bookkeeping that drives the back-off.

void Companion::refresh() {
    if (refreshing_ || harnessActions_->busy() || menuSignIn_->signingIn() || signingOut_ ||
        quitting_ || isPreview_)
        return;
    publish(Field::refreshing, refreshing_, true);
    int captured = harnessActions_->revision();
    lastRefresh_ = now();
    refreshWorkers_ = {std::make_shared<CLIWorker>(), std::make_shared<CLIWorker>(),
                       std::make_shared<CLIWorker>()};
    refreshTask(captured, refreshWorkers_);
}

QCoro::Task<void> Companion::refreshTask(int captured,
                                         std::vector<std::shared_ptr<CLIWorker>> workers) {
    QPointer<Companion> self(this);
    bool outdated = false;
    if (!snapshotUnsupported_) {
        std::exception_ptr error;
        try {
            auto stream = streamSnapshot(captured, workers[0], std::nullopt);
            co_await stream;
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        if (error) {
            if (CLIGateway::isOutdated(error))
                snapshotUnsupported_ = true; // for the rest of this run of the application
            else if (harnessActions_->revision() == captured)
                snapshotFailure(error, captured);
        }
    }
    if (snapshotUnsupported_) {
        auto reads = separateReads(captured, workers, &outdated);
        co_await reads;
        if (!self)
            co_return;
    }

    publish(Field::refreshing, refreshing_, false);
    refreshWorkers_.clear();
    if (outdated)
        gateway_->setCLIProblem(CLIProblem::outdated);
    if (harnessActions_->revision() != captured)
        refresh();
}

QCoro::Task<void> Companion::separateReads(int captured,
                                           std::vector<std::shared_ptr<CLIWorker>> workers,
                                           bool* outdated) {
    QPointer<Companion> self(this);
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
        co_return;
    if (statusError) {
        accountFailure(statusError, captured);
        co_return;
    }
    CorvaneTarget::setOrigin(status->origin);

    std::optional<std::vector<Harness>> list;
    try {
        QByteArray bytes = co_await harnessRun;
        list = CLIGateway::decodeReply<std::vector<Harness>>(bytes);
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        panel_->setMessage(gateway_->note(error));
        publish(Field::stale, stale_, true);
        if (CLIGateway::isOutdated(error))
            *outdated = true;
    }
    if (!self || harnessActions_->revision() != captured)
        co_return;

    applyStatus(*status);
    if (list)
        harnessActions_->setHarnesses(withDesktop(std::move(*list)));
    if (!status->authenticated) {
        panel_->setMessage(std::nullopt);
        publish(Field::stale, stale_, false);
        failures_ = 0;
        co_return;
    }

    chooseDefaultRange();
    auto usageRun = gateway_->run(
        Command::usage(HistoryRange::today().usageArguments(now(), calendar())), workers[2], {});
    std::optional<ValueOrError<Usage>> outcome;
    try {
        QByteArray bytes = co_await usageRun;
        if (!self)
            co_return;
        if (harnessActions_->revision() == captured) {
            outcome =
                ValueOrError<Usage>::of([&] { return CLIGateway::decodeReply<Usage>(bytes); });
        }
    } catch (...) {
        if (!self)
            co_return;
        outcome = std::current_exception(); // counted whatever the revision
    }
    if (outcome && applyUsage(*outcome)) {
        loadSideData();
        loadRange(std::nullopt, true);
    }
}

void Companion::recordRefreshFailure(const std::exception_ptr& error, const QString& read) {
    publish(Field::stale, stale_, true);
    ++failures_;
    panel_->setMessage(gateway_->note(error));
    // Once per run of consecutive failures.
    if (failures_ == 1)
        services_.telemetry->result(QStringLiteral("refresh"),
                                    {{QStringLiteral("read"), TelemetryValue(read)}},
                                    TelemetryFailure::of(error));
}

void Companion::snapshotFailure(const std::exception_ptr& error, int captured) {
    if (harnessActions_->revision() != captured)
        return;
    publish(Field::cachedUsage, usage_.cachedUsage, std::set<Key>{});
    recordRefreshFailure(error, QStringLiteral("snapshot"));
}

void Companion::accountFailure(const std::exception_ptr& error, int captured) {
    if (harnessActions_->revision() == captured)
        publish(Field::cachedUsage, usage_.cachedUsage, std::set<Key>{});
    recordRefreshFailure(error, QStringLiteral("account"));
}
