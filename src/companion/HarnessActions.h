#pragma once

#include "cli/Harness.h"
#include "cli/ModelChoice.h"
#include "policy/PolicySnapshot.h"
#include "cli/StrategyChoice.h"
#include "cli/StrategySet.h"
#include "companion/HarnessAction.h"
#include "companion/HarnessRunner.h"
#include "companion/HarnessSetup.h"
#include "platform/Scheduler.h"
#include "sessions/SettingsChanges.h"
#include "telemetry/TelemetryFailure.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

class Clock;

// The harness action queue and its executor: every change the menu makes to an agent (on, off,
// model, workload, background agent) is queued with the policy snapshot of that moment and
// performed one at a time through the CLI, recorded in the settings-change ledger, confirmed,
// and reported in one sentence. Main thread only.
//
// The state the rows and pickers show lives here; each write is announced through changed().
class HarnessActions : public QObject {
    Q_OBJECT

public:
    using Environment = HarnessSetup::Environment;
    using Fingerprints = std::map<QString, QString>;

    enum class Field {
        harnesses,
        busy,
        pendingHarnessChanges,
        confirmingHarness,
        applyingWorkloads,
        pickerErrors,
        harnessUpdates,
        updatingHarnesses,
        strategySets,
        message,
        notice,
        extensionMode,
        activeHover,
        confirmingSignOut,
    };
    Q_ENUM(Field)

    struct State {
        std::vector<Harness> harnesses;
        bool busy = false;
        int revision = 0;
        std::map<QString, bool> pendingHarnessChanges;
        std::optional<QString> confirmingHarness;
        std::map<QString, StrategyChoice> applyingWorkloads;
        std::map<QString, QString> pickerErrors;
        std::map<QString, QString> harnessUpdates;
        std::set<QString> updatingHarnesses;
        std::map<QString, StrategySet> strategySets;
        std::map<QString, QDateTime> lastStrategies;
        std::map<QString, std::vector<ModelChoice>> modelChoices;
        std::optional<QString> message;
        std::optional<QString> notice;
        std::optional<QString> extensionMode;
        std::optional<QString> activeHover;
        bool confirmingSignOut = false;
    };

    // What the engine asks of its owner. Every member has a working default except `locate`.
    struct Services {
        HarnessRunner::Locate locate; // the CLI; throws CLIError::missing
        std::function<PolicySnapshot()> readPolicy;
        std::function<QCoro::Task<Environment>()> harnessEnvironment;
        // The located CLI's environment for finding the desktop app's row; none without a CLI.
        std::function<std::optional<Environment>()> desktopEnvironment;
        QString home;            // default: $HOME
        QString ledgerDirectory; // default: SettingsChanges::defaultDirectory()
        std::function<void()> scanSessions;
        std::function<void()> refresh;
        std::function<void()> prefetchModels;
        std::function<void()> haptics;
        std::function<void()> cliSucceeded;
        // The failure text of an error; the owner's note() also records a missing or outdated CLI.
        std::function<QString(const std::exception_ptr&)> note;
        std::function<void(const QString&, const TelemetryFields&,
                           const std::optional<TelemetryFailure>&)>
            telemetry;
        std::function<bool()> quitting;
        bool isPreview = false;
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        // Time-outs of the executor's CLI steps, shortened by tests.
        double timeScale = 1.0;
    };

    explicit HarnessActions(Services services, QObject* parent = nullptr);
    ~HarnessActions() override;

    const State& state() const { return state_; }
    // Takes the owner's copy of the state as it stands, announcing nothing (the owner publishes
    // the fields and hands them back before each entry point).
    void adopt(State state) { state_ = std::move(state); }
    // Written by the refresh and the model catalogs.
    void setHarnesses(std::vector<Harness> harnesses);
    void setStrategySets(std::map<QString, StrategySet> sets);
    void setModelChoices(std::map<QString, std::vector<ModelChoice>> choices);
    void setExtensionMode(std::optional<QString> mode);
    void setActiveHover(std::optional<QString> key);
    void setConfirmingSignOut(bool asking);

    // --- the queue
    static bool canToggleHarness(const Harness& harness);
    void requestToggleHarness(const QString& id);
    void confirmToggleHarness(const QString& id);
    void dismissConfirmation();
    void toggleHarness(const QString& id);
    void setModel(const QString& harness, const QString& model);
    std::optional<StrategyChoice> ownWorkload(const QString& harness, const QString& id) const;
    void chooseWorkload(const QString& harness, const StrategyChoice& choice);
    // Appends without the quitting and preview tests and without a new revision (the menu
    // sign-in's background agent).
    void enqueue(HarnessAction action, PolicySnapshot policy);
    std::size_t queued() const { return queue_.size(); }

    // --- the executor
    QCoro::Task<void> perform(HarnessAction action, PolicySnapshot policy);
    // The run operation handed to the setup engine: 120 s a run, checked against the action's
    // snapshot while the worker it was made with is still the current one.
    HarnessSetup::Run runner();
    static QString updateNote(const QString& name, const QString& message);

    // --- agent updates: brings an outdated integration up to date, then switches the agent on
    void updateHarness(const QString& harness);

    // --- change recording and the connection check
    QCoro::Task<Fingerprints> launchFiles(QStringList harnesses);
    QCoro::Task<void> settingsChanged(QStringList harnesses, SettingsChange change,
                                      QDateTime started, Fingerprints before);
    QCoro::Task<void> confirmConnection(QString harness, bool connected);

    // Ends every run of the current worker; later runs on it fail with CLIError::cancelled.
    void cancel();
    // A fresh worker (after sign-out or a cancel); runners made earlier check without a snapshot.
    void replaceWorker();
    const std::optional<PolicySnapshot>& actionPolicy() const { return actionPolicy_; }

signals:
    void changed(HarnessActions::Field field);
    // After an action's finish, before the next action or the refresh starts.
    void performed(const HarnessAction& action);

private:
    // How an action's steps ended (a task cannot carry a bare exception pointer).
    struct Ending {
        std::exception_ptr error;
    };
    struct Queued {
        HarnessAction action;
        PolicySnapshot policy;
    };

    void mutate(HarnessAction action);
    void drainActions();
    QCoro::Task<void> drainOne(Queued next);
    void previewToggle(const QString& id);
    const Harness* harness(const QString& id) const;
    void announce(Field field);
    QString note(const std::exception_ptr& error);
    bool quitting() const;
    QDateTime now() const;
    std::chrono::milliseconds seconds(double value) const;
    // A runner's locate, time-out (in seconds, scaled) and success report.
    HarnessRunner::Settings runnerSettings(double timeout);

    // One CLI step of the executor on the action worker.
    QCoro::Task<QByteArray> step(QStringList arguments, double timeout,
                                 Environment environment = {});
    QCoro::Task<void> managedAccountCheck(const PolicySnapshot& fresh);
    QCoro::Task<Ending> disable(const QString& h, QDateTime started, Fingerprints before);
    QCoro::Task<Ending> enable(const QString& h, QDateTime started, Fingerprints before);
    QCoro::Task<Ending> changeModel(const QString& h, const QString& m, QDateTime started,
                                    Fingerprints before);
    QCoro::Task<Ending> changeWorkload(const HarnessAction& action, QDateTime started,
                                       Fingerprints before);
    QCoro::Task<Ending> enableBackgroundAgent();
    QCoro::Task<void> runUpdate(QString harness);

    Services services_;
    State state_;
    std::deque<Queued> queue_;
    std::optional<PolicySnapshot> actionPolicy_;
    std::shared_ptr<HarnessRunner> worker_;
};
