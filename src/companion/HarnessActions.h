#pragma once

#include "cli/Harness.h"
#include "cli/ModelChoice.h"
#include "cli/StrategyChoice.h"
#include "cli/StrategySet.h"
#include "companion/HarnessAction.h"
#include "companion/HarnessChanges.h"
#include "platform/Environment.h"
#include "platform/Scheduler.h"
#include "policy/PolicySnapshot.h"
#include "sessions/SettingsChanges.h"
#include "setup/HarnessRunner.h"
#include "setup/HarnessSetup.h"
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
class ModelCatalogs;
class PanelState;
class Workloads;

// The harness action queue and its executor: every change the menu makes to an agent (on, off,
// model, workload, background agent) is queued with the policy snapshot of that moment and
// performed one at a time through the CLI, recorded in the settings-change ledger, confirmed,
// and reported in one sentence. Main thread only.
//
// The agents' rows and what the queue does to them live here, each write announced through
// changed(); the message, the notice, the workload choices and the picker errors the actions
// change are their owners' (PanelState, Workloads, ModelCatalogs). The menu's entry points hand
// each change to the HarnessChanges the engine is given: the queue's own, or the preview's.
class HarnessActions : public QObject {
    Q_OBJECT

public:
    using Fingerprints = std::map<QString, QString>;

    enum class Field {
        harnesses,
        busy,
        pendingHarnessChanges,
        confirmingHarness,
        applyingWorkloads,
        harnessUpdates,
        updatingHarnesses,
    };
    Q_ENUM(Field)

    struct State {
        std::vector<Harness> harnesses;
        bool busy = false;
        int revision = 0;
        std::map<QString, bool> pendingHarnessChanges;
        std::optional<QString> confirmingHarness;
        std::map<QString, StrategyChoice> applyingWorkloads;
        std::map<QString, QString> harnessUpdates;
        std::set<QString> updatingHarnesses;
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
        // What carries out the rows' changes; none: the queue, through the CLI.
        std::shared_ptr<HarnessChanges> changes;
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        // Time-outs of the executor's CLI steps, shortened by tests.
        double timeScale = 1.0;
        // The owners of what the actions change beside their rows; none: one of the engine's
        // own.
        PanelState* panel = nullptr;
        Workloads* workloads = nullptr;
        ModelCatalogs* catalogs = nullptr;
    };

    explicit HarnessActions(Services services, QObject* parent = nullptr);
    ~HarnessActions() override;

    const State& state() const { return state_; }
    const std::vector<Harness>& harnesses() const { return state_.harnesses; }
    // The rows shown: installed or connected, in their listed order.
    std::vector<Harness> displayed() const;
    bool busy() const { return state_.busy; }
    // Bumped by every queued action, a sign-in and a sign-out; a refresh applies its results
    // only while it is unchanged.
    int revision() const { return state_.revision; }
    void bumpRevision() { ++state_.revision; }
    const std::map<QString, bool>& pendingHarnessChanges() const {
        return state_.pendingHarnessChanges;
    }
    const std::optional<QString>& confirmingHarness() const { return state_.confirmingHarness; }
    const std::map<QString, StrategyChoice>& applyingWorkloads() const {
        return state_.applyingWorkloads;
    }
    const std::map<QString, QString>& harnessUpdates() const { return state_.harnessUpdates; }
    const std::set<QString>& updatingHarnesses() const { return state_.updatingHarnesses; }
    PanelState& panel() const { return *panel_; }
    Workloads& workloads() const { return *workloads_; }
    ModelCatalogs& catalogs() const { return *catalogs_; }

    // Written by the refresh.
    void setHarnesses(std::vector<Harness> harnesses);
    // Holds refreshes back while set (an action runs).
    void setBusy(bool busy);

    // --- the queue
    static bool canToggleHarness(const Harness& harness);
    void requestToggleHarness(const QString& id);
    void confirmToggleHarness(const QString& id);
    void dismissConfirmation();
    void toggleHarness(const QString& id);
    void setModel(const QString& harness, const QString& model);
    std::optional<StrategyChoice> ownWorkload(const QString& harness, const QString& id) const;
    void chooseWorkload(const QString& harness, const StrategyChoice& choice);
    // Appends without the quitting test and without a new revision (the menu sign-in's
    // background agent).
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

    // The queue's own changes, run through the CLI (HarnessActionQueue, HarnessUpdates), and the
    // preview's simulated ones.
    friend class QueuedHarnessChanges;
    friend class PreviewHarnessChanges;
    void queueToggle(const QString& id);
    void queueModel(const QString& harness, const QString& model);
    void queueWorkload(const QString& harness, const StrategyChoice& choice);
    void startUpdate(const QString& harness);
    void mutate(HarnessAction action);
    void drainActions();
    QCoro::Task<void> drainOne(Queued next);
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
    std::unique_ptr<PanelState> ownPanel_;
    std::unique_ptr<Workloads> ownWorkloads_;
    std::unique_ptr<ModelCatalogs> ownCatalogs_;
    PanelState* panel_;
    Workloads* workloads_;
    ModelCatalogs* catalogs_;
    State state_;
    std::deque<Queued> queue_;
    std::optional<PolicySnapshot> actionPolicy_;
    std::shared_ptr<HarnessRunner> worker_;
};
