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
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

class Clock;
class HarnessActionExecutor;
class HarnessActionQueue;
class ModelCatalogs;
class PanelState;
class Workloads;

// The agents' rows and every change the menu makes to them (on, off, model, workload, background
// agent): queued with the policy snapshot of that moment (HarnessActionQueue) and performed one
// at a time through the CLI, recorded in the settings-change ledger, confirmed and reported in
// one sentence (HarnessActionExecutor). Main thread only.
//
// The rows and the markers the queue and the executor set on them live here, each write
// announced through changed(); the message, the notice, the workload choices and the picker
// errors the actions change are their owners' (PanelState, Workloads, ModelCatalogs). The menu's
// entry points hand each change to the HarnessChanges the engine is given: the queue's own, or
// the preview's.
class HarnessActions : public QObject {
    Q_OBJECT

public:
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
        std::function<void(const QStringList& arguments)> cliSucceeded;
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
    const Harness* harness(const QString& id) const;
    bool busy() const { return state_.busy; }
    // Bumped by every queued action, a sign-in and a sign-out; a refresh applies its results
    // only while it is unchanged.
    int revision() const { return state_.revision; }
    void bumpRevision();
    const std::map<QString, bool>& pendingHarnessChanges() const {
        return state_.pendingHarnessChanges;
    }
    const std::optional<QString>& confirmingHarness() const { return state_.confirmingHarness; }
    const std::map<QString, StrategyChoice>& applyingWorkloads() const {
        return state_.applyingWorkloads;
    }
    const std::map<QString, QString>& harnessUpdates() const { return state_.harnessUpdates; }
    const std::set<QString>& updatingHarnesses() const { return state_.updatingHarnesses; }
    // The services with their defaults filled in.
    const Services& services() const { return services_; }
    bool quitting() const;
    PanelState& panel() const { return *panel_; }
    Workloads& workloads() const { return *workloads_; }
    ModelCatalogs& catalogs() const { return *catalogs_; }
    HarnessActionQueue& queue() const { return *queue_; }
    HarnessActionExecutor& executor() const { return *executor_; }

    // Written by the refresh and the executor's confirmation.
    void setHarnesses(std::vector<Harness> harnesses);
    // Holds refreshes back while set (an action runs).
    void setBusy(bool busy);
    // The markers of a change under way, set when it is queued and cleared when it ends.
    void markPending(const QString& harness, bool connecting);
    void clearPending(const QString& harness);
    void markApplying(const QString& harness, const StrategyChoice& choice);
    void clearApplying(const QString& harness);
    void setUpdateNote(const QString& harness, const QString& note);
    void clearUpdateNote(const QString& harness); // announced only when there was one
    bool markUpdating(const QString& harness);    // false: that agent is updating already
    void clearUpdating(const QString& harness);

    // --- the menu's entry points
    static bool canToggleHarness(const Harness& harness);
    void requestToggleHarness(const QString& id);
    void confirmToggleHarness(const QString& id);
    void dismissConfirmation();
    void toggleHarness(const QString& id);
    void setModel(const QString& harness, const QString& model);
    std::optional<StrategyChoice> ownWorkload(const QString& harness, const QString& id) const;
    void chooseWorkload(const QString& harness, const StrategyChoice& choice);
    // Brings an outdated integration up to date, then switches the agent on.
    void updateHarness(const QString& harness);
    // Appends without the quitting test and without a new revision (the menu sign-in's
    // background agent).
    void enqueue(HarnessAction action, PolicySnapshot policy);
    std::size_t queued() const;
    // Ends every run of the current worker; later runs on it fail with CLIError::cancelled.
    void cancel();

signals:
    void changed(HarnessActions::Field field);
    // After an action's finish, before the next action or the refresh starts.
    void performed(const HarnessAction& action);
    // A new revision, before anything reads with it.
    void revisionBumped(int revision);

private:
    void announce(Field field);

    Services services_;
    std::unique_ptr<PanelState> ownPanel_;
    std::unique_ptr<Workloads> ownWorkloads_;
    std::unique_ptr<ModelCatalogs> ownCatalogs_;
    PanelState* panel_;
    Workloads* workloads_;
    ModelCatalogs* catalogs_;
    State state_;
    // Last, so that they go before the state they write.
    std::unique_ptr<HarnessActionExecutor> executor_;
    std::unique_ptr<HarnessActionQueue> queue_;
};
