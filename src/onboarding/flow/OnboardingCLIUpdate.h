#pragma once

#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/OnboardingStage.h"

#include <QObject>
#include <QStringList>
#include <qcorotask.h>

// Whether the CLI is too old for the agent step, and the in-app update it offers. Every
// published value announces each assignment through changed(Field).
class OnboardingCLIUpdate : public QObject {
    Q_OBJECT

public:
    enum class Case { idle, working, failed };
    using State = OnboardingStage<Case>;

    enum class Field { outdated, state };
    Q_ENUM(Field)

    explicit OnboardingCLIUpdate(OnboardingContext& context, QObject* parent = nullptr);

    const bool& outdated() const { return outdated_; }
    const State& state() const { return state_; }

public:
    bool working() const { return state_.is(Case::working); }
    void setOutdated(bool outdated) { publish(*this, Field::outdated, outdated_, outdated); }
    // The commands the setup needs that the CLI lacks; a group whose help could not be read
    // never counts as missing.
    QCoro::Task<QStringList> missingCommands();
    // Runs the installer as an update; true once the CLI is replaced (the located one is
    // dropped then). A build that cannot install looks again instead: true once the CLI found
    // lacks nothing, after showing it is at work for a moment.
    QCoro::Task<bool> run();

    // ---- Each value set as it is, for the pictures of the preview and the tests of the rules
    // that read it.
    void setState(State state) { publish(*this, Field::state, state_, std::move(state)); }

signals:
    void changed(OnboardingCLIUpdate::Field field);

private:
    // Locates the CLI afresh and reads its commands; false (and failed) while it still lacks one.
    QCoro::Task<bool> checkAgain();

    bool outdated_{};
    State state_{};

    OnboardingContext& context_;
};
