#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "companion/UsageReads.h"

#include <QPointer>

// The refresh loop's owner side: what a refresh of the model reads and where it writes it. The
// loop itself (RefreshLoop) keeps when and how often.

void Companion::makeRefreshLoop() {
    QPointer<Companion> self(this);
    RefreshLoop::Services s;
    s.gateway = gateway_.get();
    s.panel = panel_.get();
    s.clock = services_.clock;
    s.scheduler = services_.scheduler;
    s.revision = [self] {
        return self ? self->harnessActions_->revision() : 0;
    };
    s.held = [self] {
        return !self || self->harnessActions_->busy() || self->menuSignIn_->signingIn() ||
               self->account_->signingOut() || self->quitting_;
    };
    s.visible = [self] {
        return self && self->visible_;
    };
    s.sleeping = [self] {
        return self && self->sleeping_;
    };
    s.syncWanted = [self] {
        if (!self || !self->scope_.connected())
            return false;
        const auto& rows = self->harnessActions_->harnesses();
        return std::any_of(rows.begin(), rows.end(), [](const Harness& h) { return h.connected; });
    };
    // Without a CLI the loop has nothing to refresh from.
    if (gateway_->canRun()) {
        s.snapshot = [self](int captured, std::shared_ptr<CLIWorker> worker) {
            return self->streamSnapshot(captured, std::move(worker), std::nullopt);
        };
        s.separateReads = [self](int captured, std::vector<std::shared_ptr<CLIWorker>> workers) {
            return self->separateReads(captured, std::move(workers));
        };
    }
    s.dropCached = [self] {
        if (self)
            self->usage_->change(UsageReads::Field::cachedUsage,
                                 [](UsageState& usage) { usage.cachedUsage.clear(); });
    };
    // The controller decides whether a scan is due: the panel, listed rows, the ledger or the
    // signal folder.
    s.ticked = [self] {
        if (self && self->restarts_->scanIsDue(self->visible_))
            self->scanSessions();
    };
    CompanionTelemetry* telemetry = services_.telemetry;
    s.telemetry = [telemetry](const QString& name, const TelemetryFields& fields,
                              const std::optional<TelemetryFailure>& error) {
        telemetry->result(name, fields, error);
    };
    refreshLoop_ = std::make_unique<RefreshLoop>(std::move(s));
}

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
        loadSideData();
        usage_->loadRange(selection_->historyRange(), true);
    }
    co_return outdated;
}
