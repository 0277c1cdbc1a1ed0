#include "cli/CLIWorker.h"
#include "cli/ClaudeDesktop.h"
#include "cli/CorvaneTarget.h"
#include "companion/Companion.h"
#include "usage/SnapshotCache.h"
#include "usage/SpendCache.h"

// Writing one snapshot line, the account status and the usage results into the state; forgetting
// an account; the day boundary.

namespace {

template <typename T> ValueOrError<T> decodeLine(const SnapshotLine& line) {
    return ValueOrError<T>::of([&] { return line.template decode<T>(); });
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

bool Companion::apply(const SnapshotLine& line, bool cached) {
    const QString& section = line.section;
    const Key days = line.days.value_or(1);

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
            harnessActions_->setHarnesses(withDesktop(*list));
            return true;
        }
        if (!cached && line.error)
            refreshLoop_->partFailed(*line.error);
        return false;
    }
    if (section == QLatin1String("usage")) {
        auto outcome = decodeLine<Usage>(line);
        const Usage* usage = outcome.get();
        if (cached) {
            if (!usage)
                return false;
            if (days == 1)
                publish(Field::usage, usage_, *usage);
            else
                update(Field::rangeUsage, rangeUsage_,
                       [&](auto& map) { map.insert_or_assign(days, *usage); });
            update(Field::cachedUsage, cachedUsage_, [days](auto& set) { set.insert(days); });
            return true;
        }
        if (days == 1)
            applyUsage(outcome);
        else
            applyRange(days, outcome);
        return usage != nullptr;
    }
    if (section == QLatin1String("harness_totals")) {
        if (!applyTotals(days, decodeLine<HarnessTotals>(line), cached))
            return false;
        auto grouped = decodeLine<Usage>(line);
        if (auto* usage = grouped.get()) {
            update(Field::harnessGroupUsage, harnessGroupUsage_,
                   [&](auto& map) { map.insert_or_assign(days, *usage); });
            grouped_.clear();
            update(Field::harnessGroupFailed, harnessGroupFailed_,
                   [days](auto& set) { set.erase(days); });
        }
        return true;
    }
    if (section == QLatin1String("harness_usage")) {
        if (!line.harness)
            return false;
        return applyHarnessUsage(*line.harness, days, decodeLine<Usage>(line), cached);
    }
    if (section == QLatin1String("workloads")) {
        if (!line.harness)
            return false;
        const QString h = *line.harness;
        auto outcome = decodeLine<StrategySet>(line);
        if (auto* set = outcome.get()) {
            workloads_->changeStrategySets([&](auto& map) { map.insert_or_assign(h, *set); });
            workloads_->changeWorkloadListErrors([&](auto& map) { map.erase(h); });
            if (!cached)
                workloads_->lastStrategies()[h] = now();
            return true;
        }
        if (cached || workloads_->strategySets().count(h))
            return false;
        QString text = line.error.value_or(QStringLiteral("Workloads are unavailable."));
        workloads_->changeWorkloadListErrors([&](auto& map) { map.insert_or_assign(h, text); });
        return false;
    }
    if (section == QLatin1String("workload")) {
        if (!line.id)
            return false;
        auto outcome = decodeLine<WorkloadDetail>(line);
        if (auto* detail = outcome.get()) {
            workloads_->changeWorkloadDetails(
                [&](auto& map) { map.insert_or_assign(*line.id, *detail); });
            return true;
        }
        return false;
    }
    return false;
}

void Companion::applyStatus(const AccountStatus& status) {
    CorvaneTarget::setOrigin(status.origin);
    std::optional<QString> newID = status.user ? status.user->id : std::nullopt;
    bool changed = newID != signedInUser() || !status.authenticated;
    publish(Field::status, status_, status);
    services_.telemetry->identify(newID, status.email(), status.origin, status.authenticated);
    if (changed) {
        clearAccountData();
        publish(Field::sessionExpired, sessionExpired_, false);
    }
}

bool Companion::applyUsage(const ValueOrError<Usage>& outcome) {
    if (const Usage* usage = outcome.get()) {
        publish(Field::usage, usage_, *usage);
        update(Field::cachedUsage, cachedUsage_, [](auto& set) { set.erase(1); });
        publish(Field::usageUnavailable, usageUnavailable_, false);
        publish(Field::sessionExpired, sessionExpired_, false);
        refreshLoop_->succeeded();
        return true;
    }
    const std::exception_ptr& error = outcome.error();
    if (showsLapse(CLIGateway::describe(error))) {
        clearAccountData();
        SnapshotCache::clearInBackground(snapshotDirectory_);
        SpendCache::clear(snapshotDirectory_);
        if (!sessionExpired_)
            services_.telemetry->event(QStringLiteral("session_expired"), {}, TelemetryLevel::warn);
        publish(Field::sessionExpired, sessionExpired_, true);
        publish(Field::usageUnavailable, usageUnavailable_, false);
        refreshLoop_->succeeded();
        return false;
    }
    publish(Field::usageUnavailable, usageUnavailable_, true);
    update(Field::cachedUsage, cachedUsage_, [](auto& set) { set.erase(1); });
    refreshLoop_->failed(error, QStringLiteral("usage"));
    return true;
}

void Companion::applyRange(Key key, const ValueOrError<Usage>& outcome) {
    if (const Usage* usage = outcome.get()) {
        update(Field::rangeUsage, rangeUsage_,
               [&](auto& map) { map.insert_or_assign(key, *usage); });
        update(Field::cachedUsage, cachedUsage_, [key](auto& set) { set.erase(key); });
        update(Field::rangeFailed, rangeFailed_, [key](auto& set) { set.erase(key); });
        lastRangeLoad_[key] = now();
        return;
    }
    if (cachedUsage_.count(key))
        update(Field::cachedUsage, cachedUsage_, [key](auto& set) { set.erase(key); });
    if (rangeUsage_.count(key))
        return; // the last usage stays on show
    update(Field::rangeFailed, rangeFailed_, [key](auto& set) { set.insert(key); });
}

void Companion::clearAccountData() {
    publish(Field::usage, usage_, std::nullopt);
    announce(spend_.reset());
    publish(Field::cachedUsage, cachedUsage_, std::set<Key>{});
    publish(Field::usageUnavailable, usageUnavailable_, false);

    clearUsageReads();
    publish(Field::rangeFailed, rangeFailed_, std::set<Key>{});
    productCharts_.clear();

    publish(Field::harnessGroupUsage, harnessGroupUsage_, decltype(harnessGroupUsage_){});
    grouped_.clear();
    publish(Field::harnessGroupFailed, harnessGroupFailed_, std::set<Key>{});

    checkedDefaultRange_ = false;
    publish(Field::defaultRangeDecided, defaultRangeDecided_, false);

    modelCatalogs_->clear();
    workloads_->reset();

    refreshLoop_->resetBackground();
}

// The harness, key-total and range usage reads, which belong to one account and one day.
void Companion::clearUsageReads() {
    publish(Field::harnessUsage, harnessUsage_, decltype(harnessUsage_){});
    publish(Field::usageErrors, usageErrors_, decltype(usageErrors_){});
    lastHarnessUsage_.clear();
    publish(Field::harnessTotals, harnessTotals_, decltype(harnessTotals_){});
    lastHarnessTotals_.clear();
    staleHarnessTotals_.clear();
    publish(Field::keyTotals, keyTotals_, decltype(keyTotals_){});
    lastKeyTotals_.clear();
    publish(Field::rangeUsage, rangeUsage_, decltype(rangeUsage_){});
    publish(Field::rangeHarnessUsage, rangeHarnessUsage_, decltype(rangeHarnessUsage_){});
    lastRangeLoad_.clear();
}

void Companion::rollOverDay() {
    QString key = dayKey();
    if (key == usageDay_)
        return;
    std::optional<QString> user = signedInUser();
    bool sameAccount = usageAccount_ == user;
    usageDay_ = key;
    usageAccount_ = user;

    clearUsageReads();
    publish(Field::harnessGroupUsage, harnessGroupUsage_, decltype(harnessGroupUsage_){});
    grouped_.clear();
    publish(Field::harnessGroupFailed, harnessGroupFailed_, std::set<Key>{});

    announce(spend_.rollOver(sameAccount));
    grouped_.clear();
    productCharts_.clear();
    loadAISpend();
}

std::vector<Harness> Companion::withDesktop(std::vector<Harness> list) const {
    std::optional<ClaudeDesktop::Environment> environment;
    if (gateway_->resolved())
        environment = gateway_->resolved()->harnessEnvironment();
    return ClaudeDesktop::inject(std::move(list), environment);
}
