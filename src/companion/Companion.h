#pragma once

#include "cli/BenchmarkOptions.h"
#include "cli/Harness.h"
#include "cli/LaunchOptions.h"
#include "cli/ModelChoice.h"
#include "cli/ResolvedCLI.h"
#include "cli/SignInProgress.h"
#include "cli/StrategyChoice.h"
#include "cli/StrategySet.h"
#include "cli/Wire.h"
#include "cli/WorkloadDetail.h"
#include "cli/WorkloadDraft.h"
#include "companion/Account.h"
#include "companion/AppSettings.h"
#include "companion/CLIGateway.h"
#include "companion/CLIProblem.h"
#include "companion/ChartData.h"
#include "companion/CompanionHooks.h"
#include "companion/CompanionServices.h"
#include "companion/HarnessActions.h"
#include "companion/HarnessLayouts.h"
#include "companion/HarnessRows.h"
#include "companion/HarnessSplit.h"
#include "companion/HistorySelection.h"
#include "companion/MenuSignIn.h"
#include "companion/ModelCatalogs.h"
#include "companion/ModelPickerTab.h"
#include "companion/PanelState.h"
#include "companion/PreviewFixture.h"
#include "companion/PreviewSource.h"
#include "companion/PublishedField.h"
#include "companion/RefreshLoop.h"
#include "companion/RowsMemo.h"
#include "companion/SignInFolderWatch.h"
#include "companion/SpendRows.h"
#include "companion/SpendState.h"
#include "companion/UsageMemos.h"
#include "companion/UsageState.h"
#include "companion/Workloads.h"
#include "platform/Scheduler.h"
#include "platform/ValueOrError.h"
#include "policy/PolicySnapshot.h"
#include "sessions/AgentSession.h"
#include "sessions/RestartController.h"
#include "signin/SignInSheet.h"
#include "usage/AISpend.h"
#include "usage/AISpendTags.h"
#include "usage/BudgetPace.h"
#include "usage/ChartSpend.h"
#include "usage/GroupingRead.h"
#include "usage/HarnessLayout.h"
#include "usage/HarnessTotals.h"
#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/SnapshotLine.h"
#include "usage/SpendRow.h"
#include "usage/StatusDisplay.h"
#include "usage/Usage.h"
#include "usage/UsageGrouping.h"
#include "usage/UsageHistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

class CLIWorker;

// The one central model of the menu bar, main thread only: the facade the views and the app
// observe. It owns the sub-models, each holding and announcing its own state, and writes two
// value states of its own (usageState(), spendState()), announcing each of their published
// assignments through changed(Field), in assignment order, after its observer has run (also of
// an equal value). The reads that fill the state and the commands that start them are its
// members, in files by role: CompanionStartup, CompanionRefresh, CompanionSnapshot,
// CompanionApply, CompanionRange, CompanionHistory, CompanionSpend, CompanionTotals,
// CompanionModels, CompanionTags, CompanionWorkloads, CompanionCommands, and the rows in
// CompanionHarnessRows, CompanionSpendRows and CompanionLayouts.
class Companion : public QObject {
    Q_OBJECT
    Q_PROPERTY(Account* account READ accountObject CONSTANT)
    Q_PROPERTY(bool isPreview READ isPreview CONSTANT)
    Q_PROPERTY(AppSettings* settings READ settingsObject CONSTANT)

public:
    using Environment = CompanionServices::Environment;
    using Key = std::int64_t; // HistoryRange::key
    // Every published value of the value states, for changed(Field).
    using Field = CompanionFields::Field;
    using CLIInstallState = CLIGateway::InstallState;
    using TagRead = SpendState::TagRead;
    using SpendCoverage = SpendState::Coverage;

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
    // Sleep and wake entry points.
    void sleep();
    void wake();
    // The panel or the menu shown: a session scan, and a refresh when the data has aged.
    void panelVisible(bool shown);
    void menuOpened();

    bool visible() const { return visible_; }
    bool sleeping() const { return sleeping_; }
    bool quitting() const { return quitting_; }
    // The onboarding's preview, given its sample in place of the reads (the views show it).
    bool isPreview() const { return preview_ != nullptr; }

    // ===== The sub-models, each publishing its own state

    // The signed-in account, its lapse and its sign-out.
    Account& account() const { return *account_; }
    Account* accountObject() const { return account_.get(); }
    // The settings switches.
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
    // The workload choices, details and editor options.
    Workloads& workloads() const { return *workloads_; }
    // The model catalogs and the pickers' errors.
    ModelCatalogs& modelCatalogs() const { return *modelCatalogs_; }
    // The agents' rows and the queue of changes to them.
    HarnessActions& harnessActions() const { return *harnessActions_; }
    MenuSignIn& menuSignIn() const { return *menuSignIn_; }
    // Sessions and desktop apps to restart after a settings change.
    RestartController& restarts() const { return *restarts_; }
    // The sign-in folders, watched for a sign-in made outside the application.
    SignInFolderWatch& signInWatch() const { return *signInWatch_; }

    // The account's usage and AI spend, written only by the model and announced by changed().
    const UsageState& usageState() const { return usage_; }
    const SpendState& spendState() const { return spend_; }
    // The spend rows' held and saved layouts.
    const HarnessLayouts& harnessLayouts() const { return layouts_; }

    // ===== Derived values

    std::vector<Harness> displayHarnesses() const;
    bool rangeSettled() const;
    // The model's clock and local calendar, for the views that count days with it.
    QDateTime currentTime() const { return now(); }
    Calendar localCalendar() const { return calendar(); }
    // The system glass material: wanted, offered by the system and built in.
    bool useLiquidGlass() const;

    // ===== Settings switches with side effects; their values are settings()'s

    // Stores the switch and turns the telemetry recorder on or off.
    void setTelemetryEnabled(bool on);
    // Registers and stores the shortcut through the search switch and publishes it when that
    // took it; none clears it.
    bool setSearchShortcut(const std::optional<SearchShortcut>& shortcut);
    void setSearch(bool wanted);
    void setLogin(bool wanted);
    void syncLoginItem();

    // ===== Reads the views start

    void refresh() { refreshLoop_->refresh(); }
    void scanSessions();
    static bool choosesWorkloads(const QString& harness);
    void loadRange(std::optional<HistoryRange> range, bool force);
    void prefetchModelCatalogs();
    void loadModelSpend(const HistoryRange& range, const std::optional<QString>& sourceID);
    void loadHarnessUsage(const QString& harness, const HistoryRange& range);
    void loadKeyTotals();
    void loadPreviewRange(const HistoryRange& range);
    void loadTagKeys(const HistoryRange& range);
    void loadTagSpend(const QString& key, const HistoryRange& range, bool force);

    // ===== Writes of the fixtures (the render tool, the benchmark)

    // The range shown, set without a read.
    void setHistoryRange(const HistoryRange& range);
    // One snapshot line written into the state, as the stream or the day's cache would.
    bool applyLine(const SnapshotLine& line, bool cached) { return apply(line, cached); }
    // What the commands reach outside the model, as the services take them.
    void setHooks(CompanionHooks hooks);
    const CompanionHooks& hooks() const { return hooks_; }

    // ===== A range's usage and AI spend

    bool spendLoading(const HistoryRange& range) const;
    SpendCoverage spendCoverage(const HistoryRange& range) const;
    bool usageStale(const HistoryRange& range) const;
    bool headerStale(const HistoryRange& range) const;
    const Usage* usage(const HistoryRange& range) const;
    bool isLoading(const HistoryRange& range) const;
    std::optional<double> totalSpend(const HistoryRange& range);
    std::optional<double> totalTokens(const HistoryRange& range);
    std::optional<UsageHistory> history(const HistoryRange& range);
    std::vector<AISpend::Source> outsideCorvane(const HistoryRange& range);
    // The spend-limit rules (usage/SpendLimits) over the model's reads.
    std::optional<AISpend> spendData(const HistoryRange& range) const;
    double pendingCorvaneSync(const HistoryRange& range) const;
    double effectiveLimitPendingSync() const;
    std::optional<AISpend::Progress> effectiveLimit() const;
    std::optional<AISpend::Progress> rangeLimit() const;
    std::optional<BudgetPace> budgetPace(const HistoryRange& range);
    std::vector<std::optional<double>> budgetAllowances(const HistoryRange& range,
                                                        const std::vector<QString>& dates);

    // ===== The agents' figures and cards

    std::vector<Harness> listedHarnesses() const;
    std::optional<double> harnessSpend(const QString& harness) const;
    std::optional<double> harnessTokens(const QString& harness) const;
    std::optional<double> rowSpend(const QString& harness);
    std::optional<QString> rowTokens(const QString& harness);
    std::optional<AISpend::Source> directSpend(const QString& harness);
    std::optional<QString> harnessCardError(const QString& harness) const;
    std::optional<std::pair<Usage, HistoryRange>> harnessCardUsage(const QString& harness) const;
    bool harnessCardLoading(const QString& harness) const;
    std::optional<Harness> claudeDesktopHarness() const;
    std::optional<QString> restKeyHint(const AISpend::Source& source) const;

    // ===== The panel's rows, computed once per change of the model

    std::vector<Harness> sortedHarnesses();
    bool harnessesLoading();
    std::optional<HarnessSplit> harnessSplit();
    HarnessRows harnessRows();
    SpendRows spendRows();
    std::optional<AISpend::Source> corvaneRest();
    std::optional<double> spend(const SpendRows::Row& row);
    HarnessLayout spendLayout();
    // The user defaults key of the signed-in user's layout for a range.
    QString harnessLayoutKey(Key days) const;

    // ===== The history range and the charts

    void openRangePicker();
    void selectRange(const HistoryRange& range);
    void prefetchRange(const HistoryRange& range);
    bool showsGrouping(const UsageGrouping& grouping, const HistoryRange& range);
    std::vector<UsageGrouping> groupings(const HistoryRange& range);
    UsageGrouping chartGrouping(const HistoryRange& range);
    HistoryMetric chartMetric(const HistoryRange& range);
    void selectGrouping(const UsageGrouping& grouping);
    void selectMetric(HistoryMetric metric);
    void openGroupBy();
    void toggleGroup(const QString& id);
    ChartData chartData(const HistoryRange& range);
    std::vector<UsageHistory::Group> chartGroups();
    void retryChart();
    bool productModelsPending(const QString& sourceID, const HistoryRange& range);
    bool productChartFailed(const HistoryRange& range);
    std::optional<UsageHistory> productHistory(const QString& sourceID, const QString& name,
                                               const HistoryRange& range);
    bool productChartAvailable(const AISpend::Source& source, const HistoryRange& range);
    void retryProductChart(const HistoryRange& range, const QString& sourceID);
    std::optional<UsageHistory> harnessHistory(const QString& harness, const HistoryRange& range);
    bool harnessChartAvailable(const QString& harness, const HistoryRange& range);

    // ===== Workloads and models

    void openModels(const QString& harness);
    std::optional<std::pair<StrategySet, bool>> workloadSet(const QString& harness) const;
    void loadWorkloadDetail(const StrategyChoice& choice, bool quiet = false);
    // Reads a harness's workload choices; quiet keeps what is shown while it runs.
    void loadStrategies(const QString& harness, bool quiet);
    void loadVivizavovoModels(const std::optional<QString>& capable);
    void loadBenchmarks();
    void saveWorkload(const QString& harness, const WorkloadDraft& draft,
                      const std::optional<WorkloadDetail>& editing,
                      std::function<void()> saved = {});
    QString modelName(const Harness& harness) const;
    QString modelHelp(const Harness& harness) const;
    std::optional<QString> routingName(const Harness& harness) const;

    // ===== The app's commands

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
    // Before the panel closes everything: side card, agent confirmation, sign-out question and
    // hovered row.
    void resetPanelForCloseAll();
    // Once the panel is out: the side card and every pending confirmation and hover.
    void resetPanelAfterClose();

signals:
    void changed(Companion::Field field);

private:
    friend struct CompanionTestAccess;
    friend struct CompanionUsageTestAccess;

    // ===== Announcing

    // Assigns a published value, runs its observer and announces it.
    template <typename T, typename V> void publish(Field field, T& slot, V&& value) {
        slot = std::forward<V>(value);
        announce(field);
    }
    // Changes a published value in place (a map entry, a set member) and announces it.
    template <typename T, typename F> void update(Field field, T& slot, F&& change) {
        change(slot);
        announce(field);
    }
    void announce(Field field);
    // Each of a value type's written fields, in order.
    void announce(const std::vector<Field>& fields);
    void observe(Field field);

    // ===== Start-up and the sub-models (CompanionStartup, CompanionHarnessActions,
    // CompanionModelCatalogs, CompanionRestarts), each written only by its own members

    void startUp();
    void makeSubModels();
    void makeGateway();
    void makeRefreshLoop();
    void makeModelCatalogs();
    void makeHarnessActions();
    void makeMenuSignIn();
    void makeSignInWatch();
    // The restart controller, given the model's CLI environment and session scanner.
    void makeRestartController();
    // The engines locate the CLI through the model's one search; a model that is gone cancels.
    std::function<QCoro::Task<ResolvedCLI>()> locateForEngines();
    // Fills the services that HarnessActions, MenuSignIn and ModelCatalogs take alike.
    template <typename Services> void shareWithEngine(Services& s);
    // The menu sign-in's background agent: queued as it is, under the policy of this moment.
    void queueBackgroundAgent();

    // ===== The model's own helpers

    QDateTime now() const { return services_.clock->now(); }
    Calendar calendar() const { return services_.calendar(); }
    double secondsSince(const QDateTime& then) const;
    Key keyOf(const HistoryRange& range) const;
    QString dayKey() const;
    // The account's, for the model's own reads.
    bool isConnected() const { return account_->connected(); }
    std::optional<QString> signedInUser() const { return account_->signedInUser(); }
    // A read of the account may start: signed in, with a CLI to run it (the preview has none,
    // and a read that fails there would show the CLI missing).
    bool canRead() const { return isConnected() && gateway_->canRun(); }
    // A chart or grouping without its data yet is offered while a CLI can bring it (it shows
    // loading or a retry); without one, only what is at hand is offered.
    bool offersPending() const { return gateway_->canRun(); }

    // ===== What a refresh reads and applies (CompanionRefresh, CompanionSnapshot,
    // CompanionApply); the loop is RefreshLoop's

    void refreshOnOpen();
    QCoro::Task<bool> separateReads(int captured, std::vector<std::shared_ptr<CLIWorker>> workers);
    QCoro::Task<void> streamSnapshot(int captured, std::shared_ptr<CLIWorker> worker,
                                     std::optional<std::set<Key>> windows);
    bool apply(const SnapshotLine& line, bool cached);
    void applyStatus(const AccountStatus& status);
    bool applyUsage(const ValueOrError<Usage>& outcome);
    void clearAccountData();
    void rollOverDay();
    std::vector<Harness> withDesktop(std::vector<Harness> list) const;
    // The settings-change ledger the session scan reads.
    QString ledgerPath() const;

    // ===== The default range and the range reads (CompanionRange, CompanionHistory)

    void decideDefaultRange(const std::optional<Usage>& month, const std::optional<Usage>& week);
    void chooseDefaultRange();
    QCoro::Task<void> defaultRangeProbe(std::shared_ptr<CLIWorker> month,
                                        std::shared_ptr<CLIWorker> week,
                                        std::optional<QString> user, Key weekKey);
    QCoro::Task<void> rangeRead(HistoryRange range, Key key, std::shared_ptr<CLIWorker> worker,
                                std::optional<QString> user);
    void loadSideData();
    void loadReadsBesideSnapshot(bool force);
    void loadWindow(Key days);
    QCoro::Task<void> windowRead(Key days, int revision, std::shared_ptr<CLIWorker> worker);

    // ===== The usage, spend and harness reads beside the snapshot (CompanionSpend,
    // CompanionTotals, CompanionModels, CompanionTags, CompanionWorkloads)

    void loadAISpend();
    void restoreSpend();
    void loadRangeSpend(const HistoryRange& range);
    void loadGroupingReads(const HistoryRange& range, bool prefetch);
    void loadHarnessTotals(const HistoryRange& range);
    void loadHarnessDetails(const HistoryRange& range);
    void loadHarnessReads(const HistoryRange& range);
    void loadSpendSideData();
    bool applyTotals(Key days, const ValueOrError<HarnessTotals>& outcome, bool cached);
    bool applyHarnessUsage(const QString& harness, Key days, const ValueOrError<Usage>& outcome,
                           bool cached);
    void rememberSpend(const QString& key, const QByteArray& bytes);
    bool restoredRecently(const std::optional<AISpend>& read) const;
    QCoro::Task<void> baseSpendRead(QDateTime stamp, std::shared_ptr<CLIWorker> worker);
    QCoro::Task<void> rangeSpendRead(HistoryRange range, Key key, bool refine,
                                     std::shared_ptr<CLIWorker> worker,
                                     std::optional<QString> account);
    bool covered(const HistoryRange& range) const;
    QString paceKey(const HistoryRange& range) const;
    ChartSpend chartSpend(const HistoryRange& range);
    QCoro::Task<void> modelSpendBatches(HistoryRange range, std::vector<QString> models,
                                        std::optional<QString> account);
    QCoro::Task<void> readModelSpend(QString model, HistoryRange range,
                                     std::optional<QString> account);
    QCoro::Task<void> totalsRead(HistoryRange range, Key key, std::shared_ptr<CLIWorker> worker,
                                 std::optional<QString> account);
    QCoro::Task<void> harnessUsageRead(QString harness, Key key, QString usageKey,
                                       std::shared_ptr<CLIWorker> worker,
                                       std::optional<QString> account, HistoryRange range);
    QCoro::Task<void> keyTotalsRead(HistoryRange range, Key key, std::shared_ptr<CLIWorker> worker,
                                    std::optional<QString> account);
    template <typename T>
    void loadSpendVariant(const QString& readerKey, const HistoryRange& range, QStringList command,
                          const std::optional<GroupingRead<T>>& have, bool force,
                          std::function<std::optional<GroupingRead<T>>(const QByteArray&)> decode,
                          std::function<void(GroupingRead<T>)> store);
    QCoro::Task<void> strategiesRead(QString harness, bool quiet, int revision,
                                     std::shared_ptr<CLIWorker> worker,
                                     std::optional<QString> account);
    void prefetchWorkloadDetails(const StrategySet& set);

    // ===== The rows and their layout (CompanionHarnessRows, CompanionSpendRows,
    // CompanionLayouts)

    std::shared_ptr<RowsMemo::Entry> rowsEntry();
    std::vector<AISpend::Source::Part> restModels(const Usage& usage, double rest);
    QSet<QString> restartIDs() const;
    bool harnessWaiting(const Harness& harness, Key key);
    // outsideCorvane(range) without copying: the memo entry it fills.
    const std::vector<AISpend::Source>& outsideSources(const HistoryRange& range);
    std::optional<HarnessLayout> loadingLayout();
    void rememberHarnessLayout();

    // ===== Commands (CompanionCommands)

    void openInTerminal(const QString& command);
    QCoro::Task<void> signOutTask(std::shared_ptr<CLIWorker> worker);

    // ===== State

    // The value states, written only through publish() and update().
    UsageState usage_;
    SpendState spend_;
    // The preview's answers in place of the reads; none in the live model.
    std::unique_ptr<PreviewSource> preview_;

    CompanionServices services_;
    LaunchOptions options_;
    // Observers run only once the model is made.
    bool constructed_ = false;
    // What a restored cache is measured against: written shortly before, it is not shown stale.
    const QDateTime launchedAt_ = services_.clock->now();

    HarnessLayouts layouts_{[this] {
        return services_.settingsStore();
    }};
    // What the views compute from the value states, kept until a value it read is announced.
    UsageMemos memos_;

    std::unique_ptr<CLIGateway> gateway_;
    // The app's state folder: the day's snapshot and spend, the settings-change ledger.
    QString snapshotDirectory_;
    std::unique_ptr<RefreshLoop> refreshLoop_;

    // The facade's own: every entry point reads them, and no sub-model owns the panel being
    // shown, the machine's sleep or the quit.
    bool visible_ = false;
    bool quitting_ = false;
    bool sleeping_ = false;

    CompanionHooks hooks_;
    // The range pre-loaded while the pointer rests on it in the picker; the range commands
    // start and cancel it.
    struct Prefetch {
        Key key = 0;
        Scheduler::Handle work;
    };
    std::optional<Prefetch> prefetch_;
    RowsMemo rowsMemo_;

    // The sub-models, made in this order (makeSubModels).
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
};
