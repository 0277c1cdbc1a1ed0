#pragma once

#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/OnboardingStage.h"
#include "policy/PolicySnapshot.h"
#include "setup/HarnessSetup.h"
#include "setup/HarnessSetupPlan.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>

class OnboardingAgents;
class OnboardingCLIUpdate;
class OnboardingConnectors;
class OnboardingKeys;
class OnboardingQuitting;
class OnboardingRestarts;

// The agent step's setup: the desktop apps that host changed agents are quit, the plan is
// applied with the chosen keys, the result is checked against a fresh agent list, connectors are
// enabled, the apps reopened, and the change recorded so that older sessions are offered a
// restart. Every CLI run of one setup expects the policy snapshot taken when it started. Every
// published value announces each assignment through changed(Field).
class OnboardingSetup : public QObject {
    Q_OBJECT

public:
    enum class Case { idle, running, done, failed };
    using State = OnboardingStage<Case>;

    enum class Field {
        state,
        results,
        showProgress,
        progressIDs,
        finished,
        restartAgents,
    };
    Q_ENUM(Field)

    OnboardingSetup(OnboardingContext& context, OnboardingAgents& agents, OnboardingKeys& keys,
                    OnboardingCLIUpdate& cliUpdate, OnboardingConnectors& connectors,
                    OnboardingQuitting& quitting, OnboardingRestarts& restarts,
                    QObject* parent = nullptr);
    ~OnboardingSetup() override;

    const State& state() const { return state_; }
    // Whether each changed agent took its change.
    const std::map<QString, bool>& results() const { return results_; }
    const bool& showProgress() const { return showProgress_; }
    // The agents the setup connects or disconnects, in the list's order.
    const QStringList& progressIDs() const { return progressIDs_; }
    // Those of them whose part is done.
    const std::set<QString>& finished() const { return finished_; }
    // The desktop apps quit for the setup that did not come back.
    const QStringList& restartAgents() const { return restartAgents_; }

public:
    bool running() const { return state_.is(Case::running); }
    // Those of progressIDs the setup disconnects.
    const std::set<QString>& progressDisconnects() const { return progressDisconnects_; }

    // Sets up `plan`, and the connectors of `targets`, under `policy`.
    void start(PolicySnapshot policy, QString expectedBaseURL, HarnessSetupPlan plan,
               QStringList targets, HarnessSetup::KeyChoice keys);
    void fail(QString message);
    // Back to no setup.
    void reset();
    // Back to no setup, and no agent took a change.
    void startOver();
    void hideProgress();
    // Once, when the background agent preset asks for it and an agent is connected.
    void enableBackgroundAgentIfRequested();

    // ---- Each value set as it is, for the pictures of the preview and the tests of the rules
    // that read it.
    // A setup that ends is recorded.
    void setState(State state);
    void setShowProgress(bool on) { publish(*this, Field::showProgress, showProgress_, on); }
    void setProgressIDs(QStringList ids) {
        publish(*this, Field::progressIDs, progressIDs_, std::move(ids));
    }
    void setFinished(std::set<QString> ids) {
        publish(*this, Field::finished, finished_, std::move(ids));
    }
    void setResults(std::map<QString, bool> results) {
        publish(*this, Field::results, results_, std::move(results));
    }
    void setRestartAgents(QStringList names) {
        publish(*this, Field::restartAgents, restartAgents_, std::move(names));
    }

signals:
    void changed(OnboardingSetup::Field field);
    // A setup that quit desktop apps ended.
    void appsQuitEnded();
    // A setup of connectors alone is done.
    void connectorsOnlyDone();

private:
    struct Run;

    State state_{};
    std::map<QString, bool> results_{};
    bool showProgress_{};
    QStringList progressIDs_{};
    std::set<QString> finished_{};
    QStringList restartAgents_{};

    QCoro::Task<void> setupTask(std::shared_ptr<Run> run);
    QCoro::Task<bool> managedAccountCheck(std::shared_ptr<Run> run);
    // One CLI run of a setup, gated against its snapshot.
    QCoro::Task<QByteArray> setupRun(std::shared_ptr<Run> run, QStringList arguments,
                                     double timeout, Environment environment = {});
    // The run operation of the agents' change (180 s a run) or of the connectors (60 s).
    HarnessSetup::Run setupOperation(std::shared_ptr<Run> run, bool connectors);
    HarnessSetup::Run cleanupRun(std::shared_ptr<Run> run);
    QCoro::Task<void> recordChanges(std::shared_ptr<Run> run);
    void endSetup(std::shared_ptr<Run> run);
    // The CLI is too old for the setup: the update page comes up.
    void sendToUpdate();

    OnboardingContext& context_;
    OnboardingAgents& agents_;
    OnboardingKeys& keys_;
    OnboardingCLIUpdate& cliUpdate_;
    OnboardingConnectors& connectors_;
    OnboardingQuitting& quitting_;
    OnboardingRestarts& restarts_;
    std::set<QString> progressDisconnects_;
    bool backgroundAgentRequested_ = false;
};
