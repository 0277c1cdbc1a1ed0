#pragma once

#include "app/UpdateFramework.h"
#include "platform/Scheduler.h"
#include "policy/PolicySnapshot.h"
#include "telemetry/TelemetryValue.h"

#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// Drives the update framework under the managed policy: checks and downloads run on their own,
// and a staged update is installed by a relaunch only while the user is not busy.
class AppUpdater : public UpdateFramework::Delegate {
public:
    using Record = std::function<void(const QString&, const TelemetryFields&, TelemetryLevel)>;

    // The feed address and its signing key; both must be non-empty texts.
    static bool isConfigured(const QVariantMap& info);
    // This build's configuration (none unless the build sets one).
    static QVariantMap buildInfo();
    static bool isConfigured() { return isConfigured(buildInfo()); }

    AppUpdater(std::unique_ptr<UpdateFramework> framework, QVariantMap info, Scheduler& scheduler,
               Record record);
    // The one updater, with no framework (not configured) and the app's telemetry.
    static AppUpdater& shared();

    std::function<bool()> isBusy = [] {
        return false;
    };

    void start();
    void refreshPolicyStatus();
    bool stagedUpdatePolicyUnsupported() const { return stagedUpdatePolicyUnsupported_; }
    bool started() const { return started_; }

    bool mayPerformUpdateCheck() override;
    bool mayProceed(const UpdateFramework::Update& update) override;
    bool willInstallOnQuit(const UpdateFramework::Update& update,
                           std::function<void()> installNow) override;
    bool shouldPostponeRelaunch(std::function<void()> resume) override;

private:
    bool canContinueUpdate();
    void attempt(int generation, std::function<void()> install);

    std::unique_ptr<UpdateFramework> framework_;
    QVariantMap info_;
    Scheduler& scheduler_;
    Record record_;
    bool stagedUpdatePolicyUnsupported_ = false;
    bool started_ = false;
    bool waiting_ = false;
    std::optional<PolicySnapshot> updatePolicy_;
    int relaunchRequests_ = 0;
    int relaunchGeneration_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
