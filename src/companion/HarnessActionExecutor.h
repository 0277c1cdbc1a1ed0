#pragma once

#include "companion/HarnessAction.h"
#include "platform/Environment.h"
#include "policy/PolicySnapshot.h"
#include "sessions/SettingsChanges.h"
#include "setup/HarnessRunner.h"
#include "setup/HarnessSetup.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>

class HarnessActions;

// Performs one queued change to an agent through the CLI: the policy gate and, on managed
// installs, the account check first, then the change on the action worker, its entry in the
// settings-change ledger, the CLI's confirmation and the one sentence that reports it. An
// agent's update runs here too, on a worker of its own. What it changes on the rows it writes
// through the HarnessActions it is given.
class HarnessActionExecutor : public QObject {
    Q_OBJECT

public:
    using Fingerprints = std::map<QString, QString>;

    explicit HarnessActionExecutor(HarnessActions& actions);
    ~HarnessActionExecutor() override;

    QCoro::Task<void> perform(HarnessAction action, PolicySnapshot policy);
    // Brings an outdated integration up to date (one update per agent at a time), then switches
    // the agent on through the rows' changes.
    void update(const QString& harness);
    // The run operation handed to the setup engine: 120 s a run, checked against the action's
    // snapshot while the worker it was made with is still the current one.
    HarnessSetup::Run runner();
    static QString updateNote(const QString& name, const QString& message);

    // Ends every run of the current worker; later runs on it fail with CLIError::cancelled.
    void cancel();
    // A fresh worker (after sign-out or a cancel); runners made earlier check without a snapshot.
    void replaceWorker();

private:
    // How an action's steps ended (a task cannot carry a bare exception pointer).
    struct Ending {
        std::exception_ptr error;
    };

    QString note(const std::exception_ptr& error);
    QDateTime now() const;
    std::chrono::milliseconds seconds(double value) const;
    // A runner's locate, time-out (in seconds, scaled) and success report.
    HarnessRunner::Settings runnerSettings(double timeout);

    // One CLI step on the action worker.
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

    // The change's record: the agents' launch files before, the ledger entry after, and the
    // CLI's confirmation of the row.
    QCoro::Task<Fingerprints> launchFiles(QStringList harnesses);
    QCoro::Task<void> settingsChanged(QStringList harnesses, SettingsChange change,
                                      QDateTime started, Fingerprints before);
    QCoro::Task<void> confirmConnection(QString harness, bool connected);

    HarnessActions& actions_;
    std::optional<PolicySnapshot> actionPolicy_;
    std::shared_ptr<HarnessRunner> worker_;
};
