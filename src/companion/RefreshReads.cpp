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

QCoro::Task<void> RefreshReads::streamSnapshot(int captured, std::shared_ptr<CLIWorker> worker,
                                               std::optional<std::set<Key>> windows) {
    const ReadScope& scope = scope_;
    QPointer<RefreshReads> self(this);
    rollOverDay();
    bool probing = false;
    if (!windows) {
        emit snapshotStarting();
        probing = !usage_.state().checkedDefaultRange && !scope.selection->pickedRange();
    }

    const QDateTime moment = scope.now();
    const Calendar days = scope.days();
    const Key week = HistoryRange::week().key(moment, days);
    const Key month = HistoryRange::month().key(moment, days);

    std::set<Key> W;
    if (windows) {
        W = *windows;
    } else {
        W.insert(1);
        if (scope.selection->historyRange().endsToday(moment, days))
            W.insert(scope.selection->historyRange().key(moment, days));
        if (probing)
            W.insert(week);
        for (Key k : {week, month}) {
            if (k < 2)
                continue;
            auto last = usage_.state().lastRangeLoad.find(k);
            double age = last == usage_.state().lastRangeLoad.end()
                             ? 1e18
                             : scope.secondsSince(last->second);
            if (age > RefreshSchedule::aiSpend())
                W.insert(k);
        }
    }
    std::set<Key> U = W;
    if (probing)
        U.insert(30);

    // A first refresh knows no harness yet: the workloads come along.
    const bool workloads =
        !windows && (actions_.harnesses().empty() || workloadReads_.due(actions_.displayed()));

    QList<int> windowList = listOf(W);
    QStringList command = Command::snapshot(
        listOf(U), usage_.state().harnessTotalsUnsupported ? QList<int>{} : windowList, windowList,
        workloads);

    std::set<Key> R = W;
    R.erase(1);
    const std::vector<Key> ranges(R.begin(), R.end());
    usage_.markLoading(ranges, true);
    std::set<QString> H;
    if (workloads)
        for (const Harness& h : actions_.displayed())
            if (h.connected)
                H.insert(h.harness);
    workloads_.changeLoadingStrategies([&](auto& set) { set.insert(H.begin(), H.end()); });
    for (Key k : W)
        ++usage_.bookkeeping().snapshotWindows[k];

    auto stream = std::make_shared<LineStream>();
    auto end = std::make_shared<RunEnd>();
    pump(this, scope.gateway, command, worker, stream, end);

    bool expired = false;
    std::optional<Usage> monthUsage, weekUsage;
    bool monthReceived = false, weekReceived = false, decided = false;
    std::vector<QString> order;
    std::map<QString, SnapshotLine> kept;
    std::set<Key> received;       // the windows whose usage came
    std::set<Key> totalsReceived; // ... whose agent totals came
    std::set<QString> agentUsage; // the agents' usage that came, by usage key
    bool anyLine = false;
    bool told = false; // a status line read as the account's status
    std::optional<QString> statusError;

    while (true) {
        auto next = stream->next();
        std::optional<QByteArray> bytes = co_await next;
        if (!self)
            co_return;
        if (!bytes)
            break;
        std::optional<SnapshotLine> line = SnapshotLine::parse(*bytes);
        anyLine = anyLine || line;
        if (line && line->section == QLatin1String("status") && !told)
            told = tells(*line, &statusError);
        if (actions_.revision() != captured || !line)
            continue;
        if (expired && line->section != QLatin1String("status"))
            continue;
        const bool isUsage = line->section == QLatin1String("usage") && line->days;
        if (isUsage && (*line->days == 30 || *line->days == week)) {
            std::optional<Usage> decoded;
            try {
                decoded = line->decode<Usage>();
            } catch (...) {
            }
            if (*line->days == 30) {
                monthUsage = decoded;
                monthReceived = true;
            }
            if (*line->days == week) {
                weekUsage = decoded;
                weekReceived = true;
            }
        }
        bool applied = apply(*line, false);
        if (isUsage) {
            received.insert(*line->days);
            if (*line->days == 1 && scope.account->sessionExpired())
                expired = true;
            usage_.markLoading({*line->days}, false);
        }
        if (line->section == QLatin1String("harness_totals"))
            totalsReceived.insert(line->days.value_or(1));
        if (line->section == QLatin1String("harness_usage") && line->harness)
            agentUsage.insert(UsageState::usageKey(*line->harness, line->days.value_or(1)));
        if (line->section == QLatin1String("workloads") && line->harness) {
            QString h = *line->harness;
            workloads_.changeLoadingStrategies([h](auto& set) { set.erase(h); });
        }
        if (probing && !decided && monthReceived && weekReceived) {
            if (scope.connected()) {
                emit defaultRangeRead(monthUsage, weekUsage);
                decided = true;
            }
        }
        if (applied && line->data) {
            QString key = line->key();
            if (!kept.count(key))
                order.push_back(key);
            kept.insert_or_assign(key, *line);
        }
    }

    // Clean-up, also after a failed run.
    auto cleanUp = [&] {
        usage_.markLoading(ranges, false);
        workloads_.changeLoadingStrategies([&](auto& set) {
            for (const QString& h : H)
                set.erase(h);
        });
        auto& streamed = usage_.bookkeeping().snapshotWindows;
        for (Key k : W) {
            auto it = streamed.find(k);
            int count = it == streamed.end() ? 1 : it->second;
            streamed[k] = std::max(0, count - 1);
        }
    };

    // A stream without a single snapshot line (garbage, a cut line, nothing) failed, whatever
    // the CLI's status: the day's cache stays as it is. So did a full one that never told the
    // account's status: garbage is a failed read, never a signed-out account.
    if (!end->error && (!anyLine || (!windows && !told)))
        end->error = std::make_exception_ptr(
            CLIError::failed(0, statusError.value_or(CLIError::genericMessage)));
    if (end->error) {
        if (actions_.revision() == captured) {
            if (!CLIGateway::wasCancelled(end->error))
                scope.account->readFailed();
            if (probing && !decided)
                emit defaultRangeRead(monthUsage, weekUsage);
            // A window the stream never reached failed with it: its figures stop waiting, and
            // so do the agents' rows and cards of a window whose totals never came.
            for (Key k : W) {
                if (!received.count(k))
                    usage_.write([k](UsageState& state) { return state.failRange(k); });
                if (totalsReceived.count(k))
                    continue;
                for (const Harness& h : actions_.displayed())
                    if (!agentUsage.count(UsageState::usageKey(h.harness, k)))
                        usage_.write([&](UsageState& state) {
                            return state.failHarnessUsage(h.harness, k);
                        });
            }
        }
        cleanUp();
        std::rethrow_exception(end->error);
    }
    if (!windows && actions_.revision() == captured) {
        if (scope.connected()) {
            if (probing && !decided)
                emit defaultRangeRead(monthUsage, weekUsage);
            emit snapshotLanded();
            std::vector<SnapshotLine> lines;
            for (const QString& key : order)
                lines.push_back(kept.at(key));
            SnapshotCache::saveInBackground(std::move(lines), directory_);
            catalogs_.prefetchModelCatalogs();
        } else {
            dropDayCaches();
            // A lapsed sign-in keeps its state.
            if (!(scope.account->status() && scope.account->status()->authenticated))
                refreshLoop_.succeeded();
        }
    }
    cleanUp();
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

bool RefreshReads::apply(const SnapshotLine& line, bool cached) {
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
        return workloadReads_.apply(line, cached);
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
