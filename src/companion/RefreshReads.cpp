#include "companion/RefreshReads.h"

#include "cli/AccountStatus.h"
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "companion/Account.h"
#include "companion/CompanionServices.h"
#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"
#include "companion/LineDecode.h"
#include "companion/LineStream.h"
#include "companion/ModelCatalogs.h"
#include "companion/ReadScope.h"
#include "companion/RefreshLoop.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"
#include "usage/RefreshSchedule.h"
#include "usage/SnapshotCache.h"
#include "usage/SpendCache.h"

#include <QPointer>

namespace {

using Key = RefreshReads::Key;

struct RunEnd {
    std::exception_ptr error;
};

// Runs the command and feeds its lines into the stream; finishes the stream however it ends.
QCoro::Task<void> pump(QPointer<QObject> self, CLIGateway* gateway, QStringList command,
                       std::shared_ptr<CLIWorker> worker, std::shared_ptr<LineStream> stream,
                       std::shared_ptr<RunEnd> end) {
    try {
        if (!self)
            throw CLIError::cancelled();
        auto running = gateway->run(command, worker,
                                    {.onStandardOutputLine = [stream](const QByteArray& line) {
                                        stream->push(line);
                                    }});
        co_await running;
    } catch (...) {
        end->error = std::current_exception();
    }
    stream->finish();
}

// Whether the status line reads as an account status; the error it carries instead, if any.
bool tells(const SnapshotLine& line, std::optional<QString>* error) {
    try {
        line.decode<AccountStatus>();
        return true;
    } catch (...) {
        if (line.error)
            *error = line.error;
        return false;
    }
}

QList<int> listOf(const std::set<Key>& keys) {
    QList<int> list;
    for (Key k : keys)
        list.append(int(k));
    return list;
}

// The texts that show a lapsed sign-in, in the order they are tested.
bool showsLapse(const QString& text) {
    for (const char* marker :
         {"Not signed in to Corvane", "Cloudflare Access", "pelm corvane login"})
        if (text.contains(QLatin1String(marker)))
            return true;
    return false;
}

} // namespace

RefreshReads::RefreshReads(const ReadScope& scope, UsageReads& usage, SpendReads& spend,
                           Workloads& workloads, WorkloadReads& workloadReads,
                           ModelCatalogs& catalogs, HarnessActions& actions,
                           RefreshLoop& refreshLoop, CompanionTelemetry& telemetry,
                           QString directory)
    : scope_(scope), usage_(usage), spend_(spend), workloads_(workloads),
      workloadReads_(workloadReads), catalogs_(catalogs), actions_(actions),
      refreshLoop_(refreshLoop), telemetry_(telemetry), directory_(std::move(directory)) {
    connect(&refreshLoop, &RefreshLoop::refreshDue, this,
            [this](int captured, const std::vector<std::shared_ptr<CLIWorker>>& workers) {
                refresh(captured, workers);
            });
}

RefreshReads::~RefreshReads() = default;

QCoro::Task<void> RefreshReads::refresh(int captured,
                                        std::vector<std::shared_ptr<CLIWorker>> workers) {
    QPointer<RefreshReads> self(this);
    bool outdated = false;
    if (!refreshLoop_.snapshotUnsupported()) {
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
            if (CLIGateway::isOutdated(error)) {
                refreshLoop_.setSnapshotUnsupported(); // for the rest of this run
            } else if (actions_.revision() == captured) {
                // What was put back from the day's cache is no longer marked so.
                usage_.change(UsageReads::Field::cachedUsage,
                              [](UsageState& state) { state.cachedUsage.clear(); });
                refreshLoop_.failed(error, QStringLiteral("snapshot"));
            }
        }
    }
    if (refreshLoop_.snapshotUnsupported()) {
        auto reads = separateReads(captured, workers);
        outdated = co_await reads;
        if (!self)
            co_return;
    }
    refreshLoop_.refreshEnded(captured, outdated);
}

// What one snapshot run asks for, decided before it starts.
struct RefreshReads::SnapshotPlan {
    bool full = false;    // a full refresh, not the windows a chart asked for
    bool probing = false; // the month's and the week's usage decide the first range to show
    Key week = 0;
    // The windows streamed with their agents' figures: today (1), the range shown when it ends
    // today, the week and the month when their last read has aged; or the windows asked for.
    std::set<Key> windows;
    // The usage asked for: the windows, and the 30 days the probe weighs against the week.
    std::set<Key> usageDays;
    // The history ranges among the windows (all but today), loading until their usage comes.
    std::vector<Key> ranges;
    bool workloads = false; // the agents' workload lists come along
    // The workload saves landed as the run began: a detail saved since keeps what was saved.
    std::uint64_t workloadSaves = 0;
    // The connected agents whose workload lists load until their line comes.
    std::set<QString> loadingAgents;
};

// What has come of a snapshot run so far.
struct RefreshReads::SnapshotProgress {
    bool anyLine = false; // a snapshot line at all
    bool told = false;    // a status line read as the account's status
    std::optional<QString> statusError;
    bool expired = false; // today's usage showed a lapsed sign-in: only status lines still count
    std::optional<Usage> monthUsage, weekUsage;
    bool monthReceived = false, weekReceived = false;
    bool decided = false;         // the first range to show was told
    std::set<Key> received;       // the windows whose usage came
    std::set<Key> totalsReceived; // ... whose agent totals came
    std::set<QString> agentUsage; // the agents' usage that came, by usage key
    // The applied lines with data, the last of each key in the order the keys first came: what
    // the day's cache keeps.
    std::vector<QString> order;
    std::map<QString, SnapshotLine> kept;
};

QCoro::Task<void> RefreshReads::streamSnapshot(int captured, std::shared_ptr<CLIWorker> worker,
                                               std::optional<std::set<Key>> windows) {
    QPointer<RefreshReads> self(this);
    rollOverDay();
    if (!windows)
        emit snapshotStarting();
    const SnapshotPlan plan = planSnapshot(windows);
    const QStringList command = snapshotCommand(plan);
    startLoading(plan);

    auto stream = std::make_shared<LineStream>();
    auto end = std::make_shared<RunEnd>();
    pump(this, scope_.gateway, command, worker, stream, end);
    SnapshotProgress progress;
    while (true) {
        auto next = stream->next();
        std::optional<QByteArray> bytes = co_await next;
        if (!self)
            co_return;
        if (!bytes)
            break;
        take(SnapshotLine::parse(*bytes), captured, plan, progress);
    }

    // A stream without a single snapshot line (garbage, a cut line, nothing) failed, whatever
    // the CLI's status: the day's cache stays as it is. So did a full one that never told the
    // account's status: garbage is a failed read, never a signed-out account.
    std::exception_ptr error = end->error;
    if (!error && (!progress.anyLine || (plan.full && !progress.told)))
        error = std::make_exception_ptr(
            CLIError::failed(0, progress.statusError.value_or(CLIError::genericMessage)));
    if (error) {
        if (actions_.revision() == captured)
            failSnapshot(error, plan, progress);
        endLoading(plan);
        std::rethrow_exception(error);
    }
    if (plan.full && actions_.revision() == captured)
        land(plan, progress);
    if (actions_.revision() == captured)
        readUncarried(plan, progress);
    endLoading(plan);
}

RefreshReads::SnapshotPlan
RefreshReads::planSnapshot(const std::optional<std::set<Key>>& windows) const {
    const ReadScope& scope = scope_;
    SnapshotPlan plan;
    plan.full = !windows;
    plan.workloadSaves = workloadReads_.savesLanded();
    plan.probing =
        plan.full && !usage_.state().checkedDefaultRange && !scope.selection->pickedRange();

    const QDateTime moment = scope.now();
    const Calendar days = scope.days();
    plan.week = HistoryRange::week().key(moment, days);
    const Key month = HistoryRange::month().key(moment, days);
    if (windows) {
        plan.windows = *windows;
    } else {
        plan.windows.insert(1);
        if (scope.selection->historyRange().endsToday(moment, days))
            plan.windows.insert(scope.selection->historyRange().key(moment, days));
        if (plan.probing)
            plan.windows.insert(plan.week);
        for (Key k : {plan.week, month}) {
            if (k < 2)
                continue;
            if (scope.ageOf(usage_.state().lastRangeLoad, k) > RefreshSchedule::aiSpend())
                plan.windows.insert(k);
        }
    }
    plan.usageDays = plan.windows;
    if (plan.probing)
        plan.usageDays.insert(30);
    for (Key k : plan.windows)
        if (k != 1)
            plan.ranges.push_back(k);

    // A first refresh knows no harness yet: the workloads come along.
    plan.workloads =
        plan.full && (actions_.harnesses().empty() || workloadReads_.due(actions_.displayed()));
    if (plan.workloads)
        for (const Harness& h : actions_.displayed())
            if (h.connected)
                plan.loadingAgents.insert(h.harness);
    return plan;
}

QStringList RefreshReads::snapshotCommand(const SnapshotPlan& plan) const {
    const QList<int> windowList = listOf(plan.windows);
    return Command::snapshot(listOf(plan.usageDays),
                             usage_.state().harnessTotalsUnsupported ? QList<int>{} : windowList,
                             windowList, plan.workloads);
}

void RefreshReads::startLoading(const SnapshotPlan& plan) {
    usage_.markLoading(plan.ranges, true);
    workloads_.changeLoadingStrategies(
        [&](auto& set) { set.insert(plan.loadingAgents.begin(), plan.loadingAgents.end()); });
    for (Key k : plan.windows)
        ++usage_.bookkeeping().snapshotWindows[k];
}

// Also after a failed run.
void RefreshReads::endLoading(const SnapshotPlan& plan) {
    usage_.markLoading(plan.ranges, false);
    workloads_.changeLoadingStrategies([&](auto& set) {
        for (const QString& h : plan.loadingAgents)
            set.erase(h);
    });
    auto& streamed = usage_.bookkeeping().snapshotWindows;
    for (Key k : plan.windows) {
        auto it = streamed.find(k);
        int count = it == streamed.end() ? 1 : it->second;
        streamed[k] = std::max(0, count - 1);
    }
}

void RefreshReads::take(const std::optional<SnapshotLine>& line, int captured,
                        const SnapshotPlan& plan, SnapshotProgress& progress) {
    progress.anyLine = progress.anyLine || line;
    if (line && line->section == QLatin1String("status") && !progress.told)
        progress.told = tells(*line, &progress.statusError);
    if (actions_.revision() != captured || !line)
        return;
    if (progress.expired && line->section != QLatin1String("status"))
        return;
    readProbe(*line, plan, progress);
    const bool applied = apply(*line, false, plan.workloadSaves);
    noteArrival(*line, progress);
    if (plan.probing && !progress.decided && progress.monthReceived && progress.weekReceived &&
        scope_.connected()) {
        emit defaultRangeRead(progress.monthUsage, progress.weekUsage);
        progress.decided = true;
    }
    if (applied && line->data) {
        QString key = line->key();
        if (!progress.kept.count(key))
            progress.order.push_back(key);
        progress.kept.insert_or_assign(key, *line);
    }
}

// The month's and the week's usage the probe weighs; a line that does not decode counts as come.
void RefreshReads::readProbe(const SnapshotLine& line, const SnapshotPlan& plan,
                             SnapshotProgress& progress) const {
    if (line.section != QLatin1String("usage") || !line.days ||
        (*line.days != 30 && *line.days != plan.week))
        return;
    std::optional<Usage> decoded;
    try {
        decoded = line.decode<Usage>();
    } catch (...) {
    }
    if (*line.days == 30) {
        progress.monthUsage = decoded;
        progress.monthReceived = true;
    }
    if (*line.days == plan.week) {
        progress.weekUsage = decoded;
        progress.weekReceived = true;
    }
}

// What a line that came ends the waiting for.
void RefreshReads::noteArrival(const SnapshotLine& line, SnapshotProgress& progress) {
    if (line.section == QLatin1String("usage") && line.days) {
        progress.received.insert(*line.days);
        if (*line.days == 1 && scope_.account->sessionExpired())
            progress.expired = true;
        usage_.markLoading({*line.days}, false);
    }
    if (line.section == QLatin1String("harness_totals"))
        progress.totalsReceived.insert(line.days.value_or(1));
    if (line.section == QLatin1String("harness_usage") && line.harness)
        progress.agentUsage.insert(UsageState::usageKey(*line.harness, line.days.value_or(1)));
    if (line.section == QLatin1String("workloads") && line.harness) {
        QString h = *line.harness;
        workloads_.changeLoadingStrategies([h](auto& set) { set.erase(h); });
    }
}

void RefreshReads::failSnapshot(const std::exception_ptr& error, const SnapshotPlan& plan,
                                const SnapshotProgress& progress) {
    if (!CLIGateway::wasCancelled(error))
        scope_.account->readFailed();
    if (plan.probing && !progress.decided)
        emit defaultRangeRead(progress.monthUsage, progress.weekUsage);
    // A window the stream never reached failed with it: its figures stop waiting, and so do the
    // agents' rows and cards of a window whose totals never came.
    for (Key k : plan.windows) {
        if (!progress.received.count(k))
            usage_.write([k](UsageState& state) { return state.failRange(k); });
        if (progress.totalsReceived.count(k))
            continue;
        for (const Harness& h : actions_.displayed())
            if (!progress.agentUsage.count(UsageState::usageKey(h.harness, k)))
                usage_.write(
                    [&](UsageState& state) { return state.failHarnessUsage(h.harness, k); });
    }
}

// The stream carries the usage of connected agents only. An agent that is installed but off
// still has its row (from the totals) and its card, which would wait for ever for a usage no
// read brings, so the range shown reads it on its own.
void RefreshReads::readUncarried(const SnapshotPlan& plan, const SnapshotProgress& progress) {
    const ReadScope& scope = scope_;
    const HistoryRange shown = scope.shown();
    const Key key = scope.keyOf(shown);
    if (!scope.connected() || !plan.windows.count(key))
        return;
    usage_.loadHarnessDetails(shown, [&](const Harness& h) {
        return !progress.agentUsage.count(UsageState::usageKey(h.harness, key));
    });
}

// A full snapshot of the current revision came whole: kept as the day's cache for a connected
// account, the caches dropped for a signed-out one.
void RefreshReads::land(const SnapshotPlan& plan, const SnapshotProgress& progress) {
    const ReadScope& scope = scope_;
    if (!scope.connected()) {
        dropDayCaches();
        // A lapsed sign-in keeps its state.
        if (!(scope.account->status() && scope.account->status()->authenticated))
            refreshLoop_.succeeded();
        return;
    }
    if (plan.probing && !progress.decided)
        emit defaultRangeRead(progress.monthUsage, progress.weekUsage);
    emit snapshotLanded();
    std::vector<SnapshotLine> lines;
    for (const QString& key : progress.order)
        lines.push_back(progress.kept.at(key));
    SnapshotCache::saveInBackground(std::move(lines), directory_);
    catalogs_.prefetchModelCatalogs();
}

QCoro::Task<bool> RefreshReads::separateReads(int captured,
                                              std::vector<std::shared_ptr<CLIWorker>> workers) {
    const ReadScope& scope = scope_;
    QPointer<RefreshReads> self(this);
    bool outdated = false;
    // Status and harness list run together; the usage run waits for both.
    auto statusRun = scope.gateway->run(Command::accountStatus, workers[0], {});
    auto harnessRun = scope.gateway->run(Command::configureList, workers[1], {});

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
        if (actions_.revision() == captured) {
            usage_.change(UsageReads::Field::cachedUsage,
                          [](UsageState& usage) { usage.cachedUsage.clear(); });
            if (!CLIGateway::wasCancelled(statusError))
                scope.account->readFailed();
        }
        refreshLoop_.failed(statusError, QStringLiteral("account"));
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
        refreshLoop_.partFailed(scope.gateway->note(error));
        outdated = CLIGateway::isOutdated(error);
    }
    if (!self || actions_.revision() != captured)
        co_return outdated;

    applyStatus(*status);
    if (list)
        actions_.setHarnesses(withDesktop(std::move(*list)));
    if (!status->authenticated) {
        refreshLoop_.succeeded();
        co_return outdated;
    }

    usage_.chooseDefaultRange();
    auto usageRun = scope.gateway->run(
        Command::usage(HistoryRange::today().usageArguments(scope.now(), scope.days())), workers[2],
        {});
    std::optional<ValueOrError<Usage>> outcome;
    try {
        QByteArray bytes = co_await usageRun;
        if (!self)
            co_return false;
        if (actions_.revision() == captured) {
            outcome =
                ValueOrError<Usage>::of([&] { return CLIGateway::decodeReply<Usage>(bytes); });
        }
    } catch (...) {
        if (!self)
            co_return false;
        outcome = std::current_exception(); // counted whatever the revision
    }
    if (outcome && applyUsage(*outcome)) {
        emit todayRead();
        usage_.loadRange(scope.selection->historyRange(), true);
    }
    co_return outdated;
}

bool RefreshReads::apply(const SnapshotLine& line, bool cached, std::uint64_t workloadSaves) {
    const QString& section = line.section;
    const std::int64_t days = line.days.value_or(1);

    if (section == QLatin1String("status")) {
        auto outcome = decodeLine<AccountStatus>(line);
        if (auto* status = outcome.get()) {
            applyStatus(*status);
            return true;
        }
        return false;
    }
    if (section == QLatin1String("harnesses")) {
        auto outcome = decodeLine<std::vector<Harness>>(line);
        if (auto* list = outcome.get()) {
            actions_.setHarnesses(withDesktop(*list));
            return true;
        }
        if (!cached && line.error)
            refreshLoop_.partFailed(*line.error);
        return false;
    }
    if (section == QLatin1String("usage") && !cached && days == 1) {
        auto outcome = decodeLine<Usage>(line);
        applyUsage(outcome);
        return outcome.ok();
    }
    if (section == QLatin1String("usage") || section == QLatin1String("harness_totals") ||
        section == QLatin1String("harness_usage")) {
        return usage_.apply(line, cached);
    }
    if (section == QLatin1String("workloads") || section == QLatin1String("workload"))
        return workloadReads_.apply(line, cached, workloadSaves);
    return false;
}

void RefreshReads::applyStatus(const AccountStatus& status) {
    const ReadScope& scope = scope_;
    CorvaneTarget::setOrigin(status.origin);
    std::optional<QString> newID = status.user ? status.user->id : std::nullopt;
    bool changed = newID != scope.user() || !status.authenticated;
    scope.account->setStatus(status);
    telemetry_.identify(newID, status.email(), status.origin, status.authenticated);
    if (changed) {
        clearAccountData();
        scope.account->setSessionExpired(false);
    }
}

bool RefreshReads::applyUsage(const ValueOrError<Usage>& outcome) {
    const ReadScope& scope = scope_;
    if (const Usage* usage = outcome.get()) {
        usage_.write([&](UsageState& state) { return state.storeToday(*usage); });
        scope.account->setSessionExpired(false);
        refreshLoop_.succeeded();
        return true;
    }
    const std::exception_ptr& error = outcome.error();
    if (showsLapse(CLIGateway::describe(error))) {
        clearAccountData();
        dropDayCaches();
        if (!scope.account->sessionExpired())
            telemetry_.event(QStringLiteral("session_expired"), {}, TelemetryLevel::warn);
        scope.account->setSessionExpired(true);
        usage_.change(UsageReads::Field::usageUnavailable,
                      [](UsageState& state) { state.usageUnavailable = false; });
        refreshLoop_.succeeded();
        return false;
    }
    usage_.write([](UsageState& state) { return state.failToday(); });
    refreshLoop_.failed(error, QStringLiteral("usage"));
    return true;
}

void RefreshReads::clearAccountData() {
    usage_.write([](UsageState& state) { return state.reset(); });
    spend_.write([](SpendState& state) { return state.reset(); });

    catalogs_.clear();
    workloads_.reset();

    refreshLoop_.resetBackground();
}

void RefreshReads::dropDayCaches() {
    SnapshotCache::clearInBackground(directory_);
    SpendCache::clear(directory_);
}

void RefreshReads::rollOverDay() {
    const ReadScope& scope = scope_;
    QString key = dayKey();
    if (key == scope.account->usageDay())
        return;
    bool sameAccount = scope.account->usageAccount() == scope.user();
    scope.account->setUsageDay(key);

    usage_.write([](UsageState& state) { return state.clearReads(); });
    spend_.write([sameAccount](SpendState& state) { return state.rollOver(sameAccount); });
    spend_.loadBase();
}

std::vector<Harness> RefreshReads::withDesktop(std::vector<Harness> list) const {
    const ReadScope& scope = scope_;
    std::optional<Environment> environment;
    if (scope.gateway->resolved())
        environment = scope.gateway->resolved()->harnessEnvironment();
    return ClaudeDesktop::inject(std::move(list), environment);
}

void RefreshReads::loadAgentReads() {
    workloadReads_.loadDue(actions_.displayed());
    catalogs_.prefetchModelCatalogs();
}

QString RefreshReads::dayKey() const {
    const ReadScope& scope = scope_;
    QString user = scope.user().value_or(QString());
    QDateTime start = scope.days().startOfDay(scope.now()).toUTC();
    return user + start.toString(Qt::ISODate);
}
