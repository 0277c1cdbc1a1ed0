#pragma once

#include "cli/Harness.h"
#include "cli/LaunchOptions.h"
#include "companion/CompanionHooks.h"
#include "companion/CompanionServices.h"
#include "companion/ModelLife.h"
#include "companion/PreviewFixture.h"
#include "usage/Calendar.h"
#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/UsageGrouping.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The sub-models are declared only: a change to one rebuilds what uses it, not every includer of
// the facade.
class Account;
class AppSettings;
class CLIGateway;
class CompanionCommands;
class HarnessActions;
class HistorySelection;
class MenuSignIn;
class ModelCatalogs;
class PanelRows;
class PanelState;
class PreviewSource;
class RefreshLoop;
class RestartController;
class SignInFolderWatch;
class SpendReads;
class SubModels;
class UsageCharts;
class UsageReads;
class WorkloadReads;
class Workloads;
struct SnapshotLine;

// The one central model of the menu bar, main thread only: the facade the views and the app
// observe. It owns the sub-models, each holding and announcing its own state through its own
// changed(Field), and the reads that write into them without publishing anything of their own:
// WorkloadReads (the workloads' lists, details, options and save), HistoryReads (the history's
// commands and the reads they start) and RefreshReads (what a refresh reads and where it lands).
// What stays here is the model's life and the commands, handed on to CompanionCommands (the
// sign-out among them) and the history's reads; the sub-models are made and listed by SubModels.
class Companion : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("companion/Account.h")
    Q_MOC_INCLUDE("companion/AppSettings.h")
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
    bool visible() const { return life_.visible; }
    bool sleeping() const { return life_.sleeping; }
    bool quitting() const { return life_.quitting; }
    // The onboarding's preview, given its sample in place of the reads.
    bool isPreview() const { return preview_ != nullptr; }

    // ===== The sub-models, each publishing its own state
    // The signed-in account, its lapse and its sign-out; the settings switches.
    Account& account() const;
    Account* accountObject() const;
    AppSettings& settings() const;
    AppSettings* settingsObject() const;
    // The CLI: located once, gated, keyed readers, the installer.
    CLIGateway& gateway() const;
    // The tick, refreshes, their back-off and the stale mark.
    RefreshLoop& refreshLoop() const;
    // The history range, metric, grouping and hidden lines the user chose.
    HistorySelection& selection() const;
    // The message, the notice and the panel's transient state.
    PanelState& panel() const;
    // The workload choices, details and editor options, and their reads and save; the model
    // catalogs, pickers' errors.
    Workloads& workloads() const;
    WorkloadReads& workloadReads() const;
    ModelCatalogs& modelCatalogs() const;
    // The agents' rows and the queue of changes to them.
    HarnessActions& harnessActions() const;
    MenuSignIn& menuSignIn() const;
    // Sessions and desktop apps to restart after a settings change.
    RestartController& restarts() const;
    // The sign-in folders, watched for a sign-in made outside the application.
    SignInFolderWatch& signInWatch() const;
    // The account's usage and AI spend, and the reads that bring them.
    UsageReads& usage() const;
    SpendReads& spend() const;
    // What the usage section shows of them, and the panel's rows.
    UsageCharts& charts() const;
    PanelRows& rows() const;
    // All of them, in the order they are made: what the watch walks.
    const SubModels& subModels() const;
    // The commands below, for the views that call them through their watch.
    CompanionCommands& commands() const;

    // ===== Derived values
    std::vector<Harness> displayHarnesses() const;
    bool rangeSettled() const;
    // The model's clock and local calendar, for the views that count days with it.
    QDateTime currentTime() const;
    Calendar localCalendar() const;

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
    void refresh();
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

    // ===== Start-up (Companion.cpp)
    void startUp();

    // ===== The panel shown and the tick's scan (Companion.cpp)
    void refreshOnOpen();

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
    // shown, the machine's sleep or the quit; the sub-models that wait on them read them here.
    ModelLife life_;
    CompanionHooks hooks_;
    // Made after what they read above, in the order of their dependencies (SubModels).
    std::unique_ptr<SubModels> models_;
    // The commands' steps, over the sub-models; made with them.
    std::unique_ptr<CompanionCommands> commands_;
};
