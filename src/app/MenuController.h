#pragma once

#include "app/AppInstance.h"
#include "app/SharedChatLinks.h"
#include "cli/LaunchOptions.h"
#include "cli/ResolvedCLI.h"
#include "cli/WorkloadDetail.h"
#include "platform/InstanceBus.h"
#include "policy/PolicySnapshot.h"
#include "telemetry/TelemetryValue.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class AppUpdater;
class CLIWorker;
class Scheduler;

// The app's delegate: the launch and quit sequences, the managed set-up, the 5 s refresh of what
// depends on the managed policy, shared-chat links and messages from other copies.
class MenuController : public QObject {
    Q_OBJECT

public:
    // What the delegate reads and writes of the central model once the menu bar has started.
    struct Model {
        std::function<std::optional<QString>()> notice;
        std::function<void(const std::optional<QString>&)> setNotice;
        std::function<void(bool)> setLoginEnabled;
        std::function<void(bool)> setTelemetryAllowed;
        // Whether the policy lets the user turn launch at login on, and off.
        std::function<void(bool, bool)> setLoginPolicy;
        std::function<void()> cancelSignIn;
        // Busy, signing in or out, a CLI install working, sessions restarting, agents updating.
        std::function<bool()> busy;
        std::function<void()> shutdown;
    };

    // The parts of the app that other subsystems provide.
    struct Parts {
        // Starts the menu bar once and hands back its model; none when the policy moved away
        // from the expected snapshot.
        std::function<std::optional<Model>(const std::optional<PolicySnapshot>& expected)>
            startMenuBar;
        std::function<bool()> panelVisible = [] {
            return false;
        };
        std::function<void()> showPanel = [] {
        };
        // Opens onboarding; false when it is not part of this build (it then counts as done).
        std::function<bool(bool inBackground)> presentOnboarding = [](bool) {
            return false;
        };
        std::function<bool()> presentConnectors = [] {
            return false;
        };
        // The onboarding window up now: brought to the front, asked whether an update must
        // wait for it, shut down at quit, and let go of once it has ended.
        std::function<void()> bringOnboardingForward = [] {
        };
        std::function<bool()> onboardingBlocksUpdate = [] {
            return false;
        };
        std::function<void()> shutdownOnboarding = [] {
        };
        std::function<void()> dropOnboarding = [] {
        };
        // The managed policy changed: a running sign-in stops and the notice shows (none when
        // the policy is ready again).
        std::function<void(const std::optional<QString>& notice)> onboardingPolicyChanged =
            [](const std::optional<QString>&) {
            };
        // The login item was brought in line with the policy: its notice, or none.
        std::function<void(const std::optional<QString>& notice)> onboardingNotice =
            [](const std::optional<QString>&) {
            };
        // The secondary windows; false when that window is not part of this build.
        std::function<bool(const QString& harness, const std::optional<WorkloadDetail>& editing)>
            openWorkloadEditor = [](const QString&, const std::optional<WorkloadDetail>&) {
                return false;
            };
        std::function<bool()> openSearchSetup = [] {
            return false;
        };
        // Whether one is open now: an update's relaunch waits while the user works in it.
        std::function<bool()> workloadEditorOpen = [] {
            return false;
        };
        std::function<bool()> searchSetupOpen = [] {
            return false;
        };
        std::function<void()> closePanel = [] {
        };
        std::function<bool()> searchEnabled = [] {
            return false;
        };
        std::function<void(const QUrl&)> openInCommandBar = [](const QUrl&) {
        };
        std::function<void(const QString&, const QString&)> alert;
        std::function<bool(const QString&, const QString&)> ask;
        // Runs the move-to-Applications offer with the lock's release; true when a moved copy
        // was started and this one is ending.
        std::function<bool(const std::function<void()>& release)> moveOffer;
        std::function<void(const QString&, const TelemetryFields&, TelemetryLevel)> record;
        std::function<void()> startTelemetry = [] {
        };
        std::function<void()> refreshTelemetryPolicy = [] {
        };
        std::function<void()> refreshSearchPolicy = [] {
        };
        std::function<void()> flushTelemetry = [] {
        };
        // Stops the search's background work and waits for what still runs; at the quit, once
        // the children are ended.
        std::function<void()> stopSearch = [] {
        };
        // Ends the process with the status (after release where the sequence says so).
        std::function<void(int status)> exit;
        // Asks the event loop to end, also before it runs (then it never starts), whatever
        // alert is up.
        std::function<void()> terminateApplication;
        std::function<void(const QString&)> writeError;
    };

    static inline const QString approvalNotice =
        QStringLiteral("Allow Pelm Corvane in Startup Applications, then reopen Corvane or run "
                       "--managed-bootstrap.");
    static inline const QString stagedUpdateNotice = QStringLiteral(
        "An app update was already staged. This build of the update framework cannot revoke its "
        "installation on quit after a policy change. Contact IT.");

    MenuController(std::unique_ptr<AppInstance> instance, Parts parts, AppUpdater& updater,
                   Scheduler& scheduler, uid_t realUid);
    ~MenuController() override;

    static MenuController* shared();

    void applicationDidFinishLaunching();
    void applyManagedBootstrap(bool initialLaunch);
    void managedBootstrapRequested();
    void refreshPolicyConsumers();
    bool reconcilePersistentLogin(const PolicySnapshot& snapshot);
    bool isBusy() const;
    void quit(bool afterBackgroundAgent);
    void quitFromNotification();
    void terminate();
    // The last step before the process ends: telemetry flushed, children ended, the search's
    // background work finished, lock released.
    void applicationWillTerminate();
    void open(const QList<QUrl>& urls);
    void reopen();
    void loginItemChanged();
    // Onboarding has ended (its window closed or flown into the status item).
    void onboardingFinished();
    // Starts the menu bar once, unless the policy moved away from the expected snapshot; true
    // when it is there.
    bool startMenuBar(const std::optional<PolicySnapshot>& expected);
    // Closes the panel and its side cards before another window opens.
    void closeAll() { parts_.closePanel(); }
    void editConnectors();
    void resetOnboarding();
    // Opens the workload editor for a new workload of the harness, or for the one given; an
    // editor already open only comes to the front.
    void editWorkload(const QString& harness, const std::optional<WorkloadDetail>& editing);
    void setUpSearch();
    // Turns the maker's background agent on through the CLI; returns at once. One at a time.
    using Locate = std::function<QCoro::Task<ResolvedCLI>()>;
    void enableBackgroundAgent(Locate locate);
    bool backgroundAgentRunning() const { return backgroundAgent_ != nullptr; }

    bool hasMenuBar() const { return model_.has_value(); }
    bool quitting() const { return quitting_; }
    const std::optional<QString>& loginPolicyNotice() const { return loginPolicyNotice_; }
    const LaunchOptions& options() const { return options_; }
    AppInstance& instance() { return *instance_; }

private:
    void initializeNormalLaunch();
    void unavailable(bool initialLaunch);
    bool onboardingCompleted() const;

    std::unique_ptr<AppInstance> instance_;
    Parts parts_;
    AppUpdater& updater_;
    Scheduler& scheduler_;
    uid_t realUid_;
    LaunchOptions options_;
    InstanceBus bus_;
    SharedChatLinks links_;
    std::optional<Model> model_;
    bool onboardingOpen_ = false;
    bool automaticOnboardingPresented_ = false;
    bool quitting_ = false;
    bool policyTimerArmed_ = false;
    std::optional<PolicySnapshot> lastPolicy_;
    std::optional<QString> loginPolicyNotice_;
    std::shared_ptr<CLIWorker> backgroundAgent_;
    bool terminateAfterBackgroundAgent_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
