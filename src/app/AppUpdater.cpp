/*
 * Answers the update framework's questions from the managed policy and decides when a staged
 * update may relaunch the app. The policy snapshot taken at the start or at the latest allowed
 * check is kept, and later steps are checked against it. A staged update then goes through
 * attempt(), which waits while the user is busy and repeats the request if the app is still
 * running afterwards. Scheduled retries carry a generation number, so starting a new round makes
 * the older ones stop.
 */
#include "app/AppUpdater.h"

#include "policy/PolicyAccess.h"
#include "telemetry/Telemetry.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(updates, "com.pelm.corvane.updates")

using Operation = PolicyAccess::Operation;

// The type is checked first because toString() would also turn a number into non-empty text.
bool nonEmptyText(const QVariant& value) {
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty();
}

} // namespace

bool AppUpdater::isConfigured(const QVariantMap& info) {
    return nonEmptyText(info.value(QStringLiteral("UpdateFeedURL"))) &&
           nonEmptyText(info.value(QStringLiteral("UpdatePublicKey")));
}

QVariantMap AppUpdater::buildInfo() {
    QVariantMap info;
#ifdef CORVANE_UPDATE_FEED_URL
    info.insert(QStringLiteral("UpdateFeedURL"), QStringLiteral(CORVANE_UPDATE_FEED_URL));
#endif
#ifdef CORVANE_UPDATE_PUBLIC_KEY
    info.insert(QStringLiteral("UpdatePublicKey"), QStringLiteral(CORVANE_UPDATE_PUBLIC_KEY));
#endif
    return info;
}

AppUpdater::AppUpdater(std::unique_ptr<UpdateFramework> framework, QVariantMap info,
                       Scheduler& scheduler, Record record)
    : framework_(std::move(framework)), info_(std::move(info)), scheduler_(scheduler),
      record_(std::move(record)) {}

AppUpdater& AppUpdater::shared() {
    static AppUpdater updater(nullptr, buildInfo(), Scheduler::mainThread(),
                              [](const QString& name, const TelemetryFields& fields,
                                 TelemetryLevel level) { Telemetry::event(name, fields, level); });
    return updater;
}

void AppUpdater::start() {
    if (!isConfigured(info_) || started_ || !framework_)
        return;
    // A denial leaves started_ false, so a later call can still start the framework.
    const PolicySnapshot snapshot = PolicyAccess::read();
    if (!PolicyAccess::allows(Operation::updateApp(), snapshot))
        return;
    updatePolicy_ = snapshot;
    started_ = true;
    framework_->start(*this);
}

void AppUpdater::refreshPolicyStatus() {
    if (waiting_)
        canContinueUpdate();
}

bool AppUpdater::mayPerformUpdateCheck() {
    try {
        // Replaces the stored snapshot only when the check is allowed; a denial throws first and
        // keeps the old one.
        updatePolicy_ = PolicyAccess::require(Operation::updateApp());
        return true;
    } catch (const PolicyDenied&) {
        return false;
    }
}

bool AppUpdater::mayProceed(const UpdateFramework::Update&) {
    try {
        PolicyAccess::require(Operation::updateApp(), updatePolicy_);
        return true;
    } catch (const PolicyDenied&) {
        return false;
    }
}

bool AppUpdater::canContinueUpdate() {
    try {
        PolicyAccess::require(Operation::updateApp(), updatePolicy_);
        return true;
    } catch (const PolicyDenied&) {
        // Nothing clears this again, so one denial after staging stays visible for the life of the
        // updater.
        stagedUpdatePolicyUnsupported_ = true;
        qCWarning(updates) << "The update policy changed after the update was staged; the "
                              "relaunch the app controls is blocked, and the framework cannot "
                              "revoke the install on quit.";
        return false;
    }
}

bool AppUpdater::willInstallOnQuit(const UpdateFramework::Update& update,
                                   std::function<void()> installNow) {
    // The policy check comes first, so a repeated call still notices a change while the first
    // update is waiting.
    if (canContinueUpdate() && !waiting_) {
        waiting_ = true;
        record_(QStringLiteral("app_update_ready"),
                {{QStringLiteral("to_version"), update.displayVersion},
                 {QStringLiteral("to_build"), update.buildVersion}},
                TelemetryLevel::info);
        attempt(++relaunchGeneration_, std::move(installNow));
    }
    return true;
}

bool AppUpdater::shouldPostponeRelaunch(std::function<void()> resume) {
    // Returning true holds the relaunch back. On a denial resume is dropped, so nothing here
    // continues it later.
    if (!canContinueUpdate())
        return true;
    if (!isBusy())
        return false;
    // Gives this relaunch its own full count of requests, while the new generation below ends
    // retries left from an earlier round.
    relaunchRequests_ = 0;
    attempt(++relaunchGeneration_, std::move(resume));
    return true;
}

void AppUpdater::attempt(int generation, std::function<void()> install) {
    if (generation != relaunchGeneration_ || !canContinueUpdate())
        return;
    if (isBusy()) {
        // Expires with the updater, so a callback that fires after its destruction does not touch
        // this.
        std::weak_ptr<int> alive = alive_;
        scheduler_.after(std::chrono::seconds(30), [this, alive, generation, install] {
            if (alive.lock())
                attempt(generation, install);
        });
        return;
    }
    // Busy waits are not counted. Requests 1, 2 and 3 each schedule another 10 seconds later and
    // request 4 schedules none, so a round calls install() at most four times; from the second on
    // they are recorded as warnings.
    const int request = ++relaunchRequests_;
    qCInfo(updates, "Requesting the app update's install and relaunch (request %d)", request);
    record_(QStringLiteral("app_update_relaunch"), {{QStringLiteral("request"), request}},
            request >= 2 ? TelemetryLevel::warn : TelemetryLevel::info);
    install();
    if (request > 3)
        return;
    std::weak_ptr<int> alive = alive_;
    scheduler_.after(std::chrono::seconds(10), [this, alive, generation, install] {
        if (!alive.lock() || generation != relaunchGeneration_)
            return;
        // The stored generation moves on together with the argument, as attempt() ignores a call
        // whose number doesn't match.
        relaunchGeneration_ = generation + 1;
        attempt(generation + 1, install);
    });
}
