#pragma once

#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <qcorotask.h>

class OnboardingAgents;

// The CLI's readiness at start-up: checked, installed or updated by the in-app installer, or
// failed with the sentence the sign-in step shows. Every published value announces each
// assignment through changed(Field).
class OnboardingInstall : public QObject {
    Q_OBJECT

public:
    struct State {
        enum class Case { checking, installing, failed, ready };
        Case which = Case::checking;
        bool updating = false; // installing only
        QString message;       // failed, and a retry of it
        // Failed: no CLI was found and this build cannot install one. Kept by a retry.
        bool missing = false;
        // Checking or installing again after a failure, whose words stay shown meanwhile.
        bool retrying = false;
        static State checking() { return {}; }
        static State installing(bool updating) { return {Case::installing, updating, {}}; }
        static State failed(QString message) { return {Case::failed, false, std::move(message)}; }
        static State missingCLI() {
            State s = failed(QStringLiteral("Pelm CLI isn't installed."));
            s.missing = true;
            return s;
        }
        static State ready() { return {Case::ready, false, {}}; }
        // The same step again, over the failure `after` (none: a first try).
        State retry(const State& after) const {
            State s = *this;
            if (after.which == Case::failed || after.retrying) {
                s.message = after.message;
                s.missing = after.missing;
                s.retrying = true;
            }
            return s;
        }
        bool operator==(const State&) const = default;
    };
    using Case = State::Case;

    enum class Field { state };
    Q_ENUM(Field)

    // `agents`: their listing tells whether the CLI installed is usable.
    OnboardingInstall(OnboardingContext& context, OnboardingAgents& agents,
                      QObject* parent = nullptr);

    const State& state() const { return state_; }

public:
    bool is(Case which) const { return state_.which == which; }
    bool busy() const { return is(Case::checking) || is(Case::installing); }
    bool settled() const { return is(Case::failed) || is(Case::ready); }

    // Checks again, unless the managed policy refuses (the failure is shown then): false.
    bool begin();
    void setReady();
    // Installs or updates the CLI, finds it and probes it through the agents' listing; true once
    // it is ready to use, which the caller then marks.
    QCoro::Task<bool> run(bool updating);
    // The search for the CLI could not tell whether it is there (`error` says why).
    QCoro::Task<void> cannotCheck(std::exception_ptr error);

    // ---- Each value set as it is, for the pictures of the preview and the tests of the rules
    // that read it.
    void setState(State state) { publish(*this, Field::state, state_, std::move(state)); }

signals:
    void changed(OnboardingInstall::Field field);

private:
    // Publishes a failure; a retry's once it has shown it is at work for CLIAdvice::lookBusy.
    QCoro::Task<void> fail(State failed);

    State state_{};
    SteadyTime retriedAt_{};

    OnboardingContext& context_;
    OnboardingAgents& agents_;
};
