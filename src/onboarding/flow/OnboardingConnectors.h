#pragma once

#include "cli/Harness.h"
#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"
#include "setup/ConnectorSetup.h"
#include "setup/HarnessSetup.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

// What the CLI can do with connectors, whether the account approved them and which agents have
// them, and the setup adding them; actions that depend on the answer wait for a running check.
// Every published value announces each assignment through changed(Field).
class OnboardingConnectors : public QObject {
    Q_OBJECT

public:
    enum class Field {
        state,
        approvalFailures,
        skipped,
        note,
        controlsHeight,
        waitingForCheck,
        states,
        checking,
        settingUp,
    };
    Q_ENUM(Field)

    // What the connectors' part of a setup left: the sentence the setup fails with, if any, and
    // the agents (not the desktop app) whose connectors are now set up.
    struct SetupDone {
        std::optional<QString> message;
        std::set<QString> configured;
    };

    explicit OnboardingConnectors(OnboardingContext& context, QObject* parent = nullptr);

    // The account's approval of connectors.
    const ConnectorState& state() const { return state_; }
    const int& approvalFailures() const { return approvalFailures_; }
    const bool& skipped() const { return skipped_; }
    // What the setup could not add, shown when it is done.
    const std::optional<QString>& note() const { return note_; }
    // The agent step's connector controls, which the window makes room for.
    const double& controlsHeight() const { return controlsHeight_; }
    const bool& waitingForCheck() const { return waitingForCheck_; }
    // Each agent's connectors.
    const ConnectorSetup::States& states() const { return states_; }
    const bool& checking() const { return checking_; }
    const bool& settingUp() const { return settingUp_; }

public:
    bool available() const { return available_; }
    // The agents this CLI sets connectors up for.
    const std::set<QString>& harnesses() const { return harnesses_; }
    // Whether the CLI lists a catalog; none before a check answered.
    std::optional<bool> catalogSupported() const { return catalogSupported_; }

    // Reads the capabilities, then the account's approval and each agent's connectors.
    QCoro::Task<void> refresh();
    // Runs `action` once no check runs, unless stopWaiting came first or the flow has moved to
    // another step meanwhile (the intro counts as the sign-in step it leads to).
    void afterCheck(std::function<void()> action);
    void stopWaiting();
    // The chosen agents the setup adds connectors to.
    QStringList targets(const std::vector<Harness>& harnesses,
                        const std::set<QString>& selected) const;
    // None when connectors do not apply to the agent.
    std::optional<bool> configured(const QString& id) const;
    // A chosen agent takes connectors that the account has yet to approve.
    bool authorizationNeeded(const std::set<QString>& selected) const;

    // A check follows (after the CLI is ready, or a sign-in).
    void beginCheck();
    // A sign-in ended without the approval; the count of such sign-ins.
    int noteApprovalFailure();
    void skip();
    // Signed out: nothing is known until the next check.
    void reset();
    // A new CLI may list a catalog where the old did not.
    void forgetCatalogSupport();
    void setControlsHeight(double height);

    // The setup's part: adds the connectors of `targets` with the setup's gated run; `agents`
    // names them in what could not be added.
    QCoro::Task<SetupDone> setUp(QStringList targets, HarnessSetup::Run run,
                                 std::vector<Harness> agents);
    void setNote(std::optional<QString> note);

    // ---- Each value set as it is, for the pictures of the preview and the tests of the rules
    // that read it.
    // What a check found of the CLI and the account.
    void setFound(bool available, ConnectorState state, int approvalFailures);
    void setChecking(bool on) { publish(*this, Field::checking, checking_, on); }

signals:
    void changed(OnboardingConnectors::Field field);

private:
    ConnectorState state_{};
    int approvalFailures_{};
    bool skipped_{};
    std::optional<QString> note_{};
    double controlsHeight_{};
    bool waitingForCheck_{};
    ConnectorSetup::States states_{};
    bool checking_{};
    bool settingUp_{};

    QCoro::Task<void> waitForCheck(std::function<void()> action, Onboarding::Step asked);
    Onboarding::Step shownStep() const;

    OnboardingContext& context_;
    bool available_ = false;
    std::set<QString> harnesses_;
    std::optional<bool> catalogSupported_;
};
