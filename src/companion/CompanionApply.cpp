/*
 * Takes snapshot lines, live or cached, and routes them by section to the sub-model that holds
 * that state. Account status and today's live usage do more: another user, a signed-out status or
 * a lapsed sign-in goes through clearAccountData, so one account's figures do not stay in place
 * for the next. Today's usage also tells the refresh loop how the refresh ended. The change of day
 * is a separate path that empties the reads without touching the sign-in.
 */
#include "cli/CLIWorker.h"
#include "cli/ClaudeDesktop.h"
#include "cli/CorvaneTarget.h"
#include "companion/Companion.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"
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

// True means the line was written into the state; a section not named here, or one that does not
// decode, gives false.
bool Companion::apply(const SnapshotLine& line, bool cached) {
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
            harnessActions_->setHarnesses(withDesktop(*list));
            return true;
        }
        // Only a live line reports its error to the refresh loop; an error kept in a cache says
        // nothing about the current refresh.
        if (!cached && line.error)
            refreshLoop_->partFailed(*line.error);
        return false;
    }
    // A missing day count was read as 1, so a live usage line without days comes here. A cached
    // line, or one with days 7, goes to usage_ below and cannot change the sign-in state.
    if (section == QLatin1String("usage") && !cached && days == 1) {
        auto outcome = decodeLine<Usage>(line);
        applyUsage(outcome);
        return outcome.ok();
    }
    if (section == QLatin1String("usage") || section == QLatin1String("harness_totals") ||
        section == QLatin1String("harness_usage")) {
        return usage_->apply(line, cached);
    }
    if (section == QLatin1String("workloads") || section == QLatin1String("workload"))
        return workloadReads_->apply(line, cached);
    return false;
}

void Companion::applyStatus(const AccountStatus& status) {
    CorvaneTarget::setOrigin(status.origin);
    std::optional<QString> newID = status.user ? status.user->id : std::nullopt;
    // Compared before the new status is stored. A signed-out status counts as a change even when
    // the user's id is the same.
    bool changed = newID != scope_.user() || !status.authenticated;
    account_->setStatus(status);
    services_.telemetry->identify(newID, status.email(), status.origin, status.authenticated);
    if (changed) {
        clearAccountData();
        account_->setSessionExpired(false);
    }
}

bool Companion::applyUsage(const ValueOrError<Usage>& outcome) {
    if (const Usage* usage = outcome.get()) {
        usage_->write([&](UsageState& state) { return state.storeToday(*usage); });
        account_->setSessionExpired(false);
        refreshLoop_->succeeded();
        return true;
    }
    const std::exception_ptr& error = outcome.error();
    // The caches on disk go together with the state in memory, or the lapsed account's figures
    // could be restored from them.
    if (showsLapse(CLIGateway::describe(error))) {
        clearAccountData();
        SnapshotCache::clearInBackground(snapshotDirectory_);
        SpendCache::clear(snapshotDirectory_);
        // Tested before the flag is set below, so repeated refreshes during one lapse send a
        // single event.
        if (!account_->sessionExpired())
            services_.telemetry->event(QStringLiteral("session_expired"), {}, TelemetryLevel::warn);
        account_->setSessionExpired(true);
        usage_->change(UsageReads::Field::usageUnavailable,
                       [](UsageState& state) { state.usageUnavailable = false; });
        refreshLoop_->succeeded();
        return false;
    }
    usage_->write([](UsageState& state) { return state.failToday(); });
    refreshLoop_->failed(error, QStringLiteral("usage"));
    return true;
}

void Companion::clearAccountData() {
    usage_->write([](UsageState& state) { return state.reset(); });
    spend_->write([](SpendState& state) { return state.reset(); });

    modelCatalogs_->clear();
    workloads_->reset();

    refreshLoop_->resetBackground();
}

void Companion::rollOverDay() {
    QString key = dayKey();
    if (key == account_->usageDay())
        return;
    // Decides in rollOver what the spend state may carry into the new day.
    bool sameAccount = account_->usageAccount() == scope_.user();
    account_->setUsageDay(key);

    usage_->write([](UsageState& state) { return state.clearReads(); });
    spend_->write([sameAccount](SpendState& state) { return state.rollOver(sameAccount); });
    spend_->loadBase();
}

std::vector<Harness> Companion::withDesktop(std::vector<Harness> list) const {
    std::optional<Environment> environment;
    if (gateway_->resolved())
        environment = gateway_->resolved()->harnessEnvironment();
    return ClaudeDesktop::inject(std::move(list), environment);
}
