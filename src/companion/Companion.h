#pragma once

#include "cli/Harness.h"
#include "cli/LaunchOptions.h"
#include "companion/Account.h"
#include "companion/AppSettings.h"
#include "companion/CLIGateway.h"
#include "companion/CompanionHooks.h"
#include "companion/CompanionServices.h"
#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"
#include "companion/MenuSignIn.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/PreviewFixture.h"
#include "companion/ReadScope.h"
#include "companion/RefreshLoop.h"
#include "companion/SignInFolderWatch.h"
#include "companion/Workloads.h"
#include "sessions/RestartController.h"
#include "usage/Calendar.h"
#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/UsageGrouping.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class CLIWorker;
class HistoryReads;
class PanelRows;
class PreviewSource;
class RefreshReads;
class SignInSheet;
class SpendReads;
class UsageCharts;
class UsageReads;
class WorkloadReads;
struct SnapshotLine;

// The one central model of the menu bar, main thread only: the facade the views and the app
// observe. It owns the sub-models, each holding and announcing its own state through its own
// changed(Field), and the reads that write into them without publishing anything of their own:
// WorkloadReads (the workloads' lists, details, options and save), HistoryReads (the history's
// commands and the reads they start) and RefreshReads (what a refresh reads and where it lands).
// What stays here is the model's life (Companion.cpp), the sub-models' set-up with the refresh's
// wiring (CompanionSubModels.cpp), the sign-out and the commands, the history's as forwards
// (CompanionCommands.cpp).
class Companion : public QObject {
    Q_OBJECT
    Q_PROPERTY(Account* account READ accountObject CONSTANT)
    Q_PROPERTY(bool isPreview READ isPreview CONSTANT)
    Q_PROPERTY(AppSettings* settings READ settingsObject CONSTANT)

public:
    // ===== Life
    // The application's instance: reads the stored settings, starts the tick, the sign-in
    // watch, puts back the day's caches and starts the first refresh and session scan.
    explicit Companion(LaunchOptions options, CompanionServices services = {},
                       QObject* parent = nullptr);
    // The preview model of the onboarding: sample data, no CLI, no timer, no stored settings.
    struct PreviewTag {};
    Companion(PreviewTag, const PreviewFixture::Snapshot& snapshot, CompanionServices services = {},
              QObject* parent = nullptr);
    ~Companion() override;

    // Runs once: no new work starts, the tick stops and every worker is cancelled.
    void shutdown();
    void sleep();
    void wake();
    // The panel or the menu shown: a session scan, and a refresh when the data has aged.
    void panelVisible(bool shown);
    void menuOpened();
    bool visible() const { return visible_; }
    bool sleeping() const { return sleeping_; }
    bool quitting() const { return quitting_; }
    // The onboarding's preview, given its sample in place of the reads.
    bool isPreview() const { return preview_ != nullptr; }

    // ===== The sub-models, each publishing its own state
    // The signed-in account, its lapse and its sign-out; the settings switches.
    Account& account() const { return *account_; }
    Account* accountObject() const { return account_.get(); }
    AppSettings& settings() const { return *settings_; }
    AppSettings* settingsObject() const { return settings_.get(); }
    // The CLI: located once, gated, keyed readers, the installer.
    CLIGateway& gateway() const { return *gateway_; }
    // The tick, refreshes, their back-off and the stale mark.
    RefreshLoop& refreshLoop() const { return *refreshLoop_; }
    // The history range, metric, grouping and hidden lines the user chose.
    HistorySelection& selection() const { return *selection_; }
    // The message, the notice and the panel's transient state.
    PanelState& panel() const { return *panel_; }
    // The workload choices, details and editor options, and their reads and save; the model
    // catalogs, pickers' errors.
    Workloads& workloads() const { return *workloads_; }
    WorkloadReads& workloadReads() const { return *workloadReads_; }
    ModelCatalogs& modelCatalogs() const { return *modelCatalogs_; }
    // The agents' rows and the queue of changes to them.
    HarnessActions& harnessActions() const { return *harnessActions_; }
    MenuSignIn& menuSignIn() const { return *menuSignIn_; }
    // Sessions and desktop apps to restart after a settings change.
    RestartController& restarts() const { return *restarts_; }
    // The sign-in folders, watched for a sign-in made outside the application.
    SignInFolderWatch& signInWatch() const { return *signInWatch_; }
    // The account's usage and AI spend, and the reads that bring them.
    UsageReads& usage() const { return *usage_; }
    SpendReads& spend() const { return *spend_; }
    // What the usage section shows of them, and the panel's rows.
    UsageCharts& charts() const { return *charts_; }
    PanelRows& rows() const { return *rows_; }

    // ===== Derived values
    std::vector<Harness> displayHarnesses() const;
    bool rangeSettled() const;
    // The model's clock and local calendar, for the views that count days with it.
    QDateTime currentTime() const { return scope_.now(); }
    Calendar localCalendar() const { return scope_.days(); }
    // The system glass material: wanted, offered by the system and built in.
    bool useLiquidGlass() const;

    // ===== Settings switches with side effects; their values are settings()'s. The telemetry
    // switch turns the recorder on or off; a shortcut is registered through the search switch
    // and published when that took it (none clears it).
    void setTelemetryEnabled(bool on);
    bool setSearchShortcut(const std::optional<SearchShortcut>& shortcut);
    void setSearch(bool wanted);
    void setLogin(bool wanted);

    // ===== Writes of the fixtures (the render tool, the benchmark): the range shown without a
    // read, one snapshot line as the stream or the day's cache would write it, and what the
    // commands reach outside the model, as the services take them.
    void setHistoryRange(const HistoryRange& range);
    bool applyLine(const SnapshotLine& line, bool cached);
    void setHooks(CompanionHooks hooks);
    const CompanionHooks& hooks() const { return hooks_; }

    // ===== The app's commands and the reads they start
    void refresh() { refreshLoop_->refresh(); }
    void scanSessions();
    void prefetchModelCatalogs();
    // The history range, its pre-load in the picker, the chart's grouping, metric and lines,
    // forwarded to HistoryReads.
    void openRangePicker();
    void selectRange(const HistoryRange& range);
    void prefetchRange(const HistoryRange& range);
    void selectGrouping(const UsageGrouping& grouping);
    void selectMetric(HistoryMetric metric);
    void openGroupBy();
    void toggleGroup(const QString& id);
    void retryChart();
    void retryProductChart(const HistoryRange& range, const QString& sourceID);
    // The model picker of a harness, opened or closed.
    void openModels(const QString& harness);
    // The CLI, the web app, the delegate's windows.
    void installCLI();
    void updateCLI();
    void installCLIInTerminal();
    void openCorvane();
    void quit();
    void editConnectors();
    // Opens the workload editor: a new workload of the harness, or the workload of that id
    // once its settings are read.
    void editWorkload(const QString& harness, const std::optional<QString>& workload);
    void resetOnboarding();
    // Opens the search setup window, where the hosted agent service's keys are edited.
    void editVistrelKeys();
    void signOut();
    // Before the panel closes everything (side card, agent confirmation, sign-out question,
    // hovered row), and once it is out (the side card, every confirmation and hover).
    void resetPanelForCloseAll();
    void resetPanelAfterClose();

private:
    friend struct CompanionTestAccess;

    // ===== Start-up (Companion.cpp) and the sub-models (CompanionSubModels.cpp)
    void startUp();
    void makeSubModels();
    void makeGateway();
    void makeReads();
    void makeRefreshLoop();
    void makeModelCatalogs();
    void makeHarnessActions();
    void makeMenuSignIn();
    void makeSignInWatch();
    void makeRestartController();
    // The engines locate the CLI through the model's one search; a model that is gone cancels.
    std::function<QCoro::Task<ResolvedCLI>()> locateForEngines();
    // Fills the services that HarnessActions, MenuSignIn and ModelCatalogs take alike.
    template <typename Services> void shareWithEngine(Services& s);
    // The menu sign-in's background agent: queued as it is, under the policy of this moment.
    void queueBackgroundAgent();

    // ===== The panel shown and the tick's scan (Companion.cpp)
    void refreshOnOpen();
    // The settings-change ledger the session scan reads.
    QString ledgerPath() const;

    // The commands' own steps (CompanionCommands).
    void openInTerminal(const QString& command);
    QCoro::Task<void> signOutTask(std::shared_ptr<CLIWorker> worker);

    // ===== State
    // The preview's answers in place of the reads; none in the live model.
    std::unique_ptr<PreviewSource> preview_;
    CompanionServices services_;
    LaunchOptions options_;
    // What a restored cache is measured against: written shortly before, it is not shown stale.
    const QDateTime launchedAt_ = services_.clock->now();
    // The app's state folder: the day's snapshot and spend, the settings-change ledger.
    QString snapshotDirectory_;

    // The facade's own: every entry point reads them, and no sub-model owns the panel being
    // shown, the machine's sleep or the quit.
    bool visible_ = false;
    bool quitting_ = false;
    bool sleeping_ = false;
    CompanionHooks hooks_;
    // What the reads share, filled as the sub-models are made (makeSubModels). Each sub-model
    // ends before those it calls: the reads before the gateway they run through.
    ReadScope scope_;
    std::unique_ptr<CLIGateway> gateway_;
    std::unique_ptr<RefreshLoop> refreshLoop_;
    std::unique_ptr<Account> account_;
    std::unique_ptr<HistorySelection> selection_;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<PanelState> panel_;
    std::unique_ptr<Workloads> workloads_;
    std::unique_ptr<ModelCatalogs> modelCatalogs_;
    std::unique_ptr<HarnessActions> harnessActions_;
    // Declared before the menu sign-in, which calls it, so that it goes last.
    std::unique_ptr<SignInSheet> signInSheet_;
    std::unique_ptr<MenuSignIn> menuSignIn_;
    std::unique_ptr<RestartController> restarts_;
    std::unique_ptr<SignInFolderWatch> signInWatch_;
    std::unique_ptr<UsageReads> usage_;
    std::unique_ptr<SpendReads> spend_;
    std::unique_ptr<UsageCharts> charts_;
    std::unique_ptr<PanelRows> rows_;
    std::unique_ptr<HistoryReads> history_;
    std::unique_ptr<RefreshReads> refreshReads_;
    std::unique_ptr<WorkloadReads> workloadReads_;
};
