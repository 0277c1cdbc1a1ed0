#include "cli/BackgroundAgentStatus.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "companion/Companion.h"
#include "platform/Blocking.h"
#include "usage/RefreshSchedule.h"

#include <QFileInfo>
#include <QPointer>

// The 5 s tick, the session scan it starts, the panel's visibility, and the background sync the
// model runs itself when the CLI's own agent does not.

std::optional<QDateTime> Companion::modified(const QString& path) {
    QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QDateTime stamp = info.lastModified();
    if (!stamp.isValid())
        return std::nullopt;
    return stamp;
}

QString Companion::ledgerPath() const {
    return snapshotDirectory_ + QStringLiteral("/settings-changes.json");
}

QString Companion::signalsDirectory(const Environment& environment) const {
    auto it = environment.find(QStringLiteral("XDG_CONFIG_HOME"));
    QString config = it != environment.end() && !it->second.isEmpty()
                         ? it->second
                         : services_.home + QStringLiteral("/.config");
    return config + QStringLiteral("/pelm/restart-required");
}

void Companion::tick() {
    if (sleeping_)
        return;
    // The controller decides whether a scan is due: the panel, listed rows, the ledger or the
    // signal folder.
    if (restarts_->scanIsDue(visible_))
        scanSessions();
    maybeRunBackgroundRefresh();
    double interval =
        RefreshSchedule::interval(visible_, gateway_->cliProblem().has_value(), failures_);
    if (secondsSince(lastRefresh_) >= interval)
        refresh();
}

void Companion::scanSessions() {
    if (isPreview_ || restarts_->scanningSessions())
        return;
    ++scansStarted_;
    restarts_->scanSessions();
}

void Companion::panelVisible(bool shown) {
    visible_ = shown;
    if (!shown)
        return;
    scanSessions();
    refreshOnOpen();
}

void Companion::menuOpened() {
    visible_ = true;
    if (!isPreview_) {
        services_.telemetry->count(QStringLiteral("menu_opened"));
        scanSessions();
    }
    refreshOnOpen();
}

// Opening the panel or the menu refreshes a signed-out model at once, a signed-in one when its
// data has aged.
void Companion::refreshOnOpen() {
    if (!isConnected() || RefreshSchedule::shouldRefreshOnOpen(secondsSince(lastRefresh_)))
        refresh();
    loadAISpend();
}

void Companion::maybeRunBackgroundRefresh() {
    bool anyConnected =
        std::any_of(harnessActions_->harnesses().begin(), harnessActions_->harnesses().end(),
                    [](const Harness& h) { return h.connected; });
    BackgroundRefreshFallback probe = backgroundRefresh_;
    if (!probe.shouldCheck(now(), isPreview_, sleeping_, quitting_, refreshing_,
                           harnessActions_->busy(), menuSignIn_->signingIn(), signingOut_,
                           gateway_->cliProblem().has_value(), isConnected(), anyConnected))
        return;
    backgroundRefresh_.begin(now());
    auto worker = std::make_shared<CLIWorker>();
    backgroundRefreshWorker_ = worker;
    backgroundRefreshTask(harnessActions_->revision(), worker);
}

QCoro::Task<void> Companion::backgroundRefreshTask(int captured,
                                                   std::shared_ptr<CLIWorker> worker) {
    QPointer<Companion> self(this);
    // Every error here is dropped: only the attempt time is kept.
    try {
        auto statusRun =
            gateway_->run(Command::agentStatus, worker, {.timeout = 30, .background = true});
        QByteArray reply = co_await statusRun;
        if (!self)
            co_return;
        BackgroundAgentStatus status = BackgroundAgentStatus::decodeReply(
            std::string_view(reply.constData(), std::size_t(reply.size())));
        bool anyConnected =
            std::any_of(harnessActions_->harnesses().begin(), harnessActions_->harnesses().end(),
                        [](const Harness& h) { return h.connected; });
        if (status.needsAppRefreshFallback() && !quitting_ && !sleeping_ &&
            !harnessActions_->busy() && !menuSignIn_->signingIn() && !signingOut_ &&
            harnessActions_->revision() == captured && isConnected() && anyConnected) {
            auto sync = gateway_->run(Command::backgroundSync, worker,
                                      {.timeout = 60,
                                       .environment = Command::scheduledRefreshEnvironment,
                                       .background = true});
            co_await sync;
        }
    } catch (...) {
    }
    if (!self)
        co_return;
    if (backgroundRefreshWorker_ == worker)
        backgroundRefreshWorker_.reset();
    backgroundRefresh_.finish();
}
