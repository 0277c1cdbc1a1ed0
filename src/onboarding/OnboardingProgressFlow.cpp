/*
 * Presents the first-run model as a ProgressFlow, so progress can be shown through that interface.
 * Nothing is cached: each getter asks the model when called, and a missing model reads as empty
 * lists, an idle setup and no connectors being set up. In the other direction, changed() tells a
 * listener to read again without saying what changed, and finishProgress hands the user's leaving
 * back to the model.
 */
#include "onboarding/OnboardingProgressFlow.h"

using Field = OnboardingModel::Field;

OnboardingProgressFlow::OnboardingProgressFlow(OnboardingModel& model, QObject* parent)
    : ProgressFlow(parent), model_(&model) {
    connect(&model, &OnboardingModel::changed, this, [this](Field field) {
        if (field == Field::progressIDs || field == Field::finished || field == Field::setup)
            emit changed();
    });
    // The connectors and the agents are listened to directly because the model passes a part's
    // changes on as one field, which doesn't tell which value moved. Here only settingUp and the
    // agents' rows matter to the progress, so other changes cause no update.
    connect(&model.connectors(), &OnboardingConnectors::changed, this,
            [this](OnboardingConnectors::Field field) {
                if (field == OnboardingConnectors::Field::settingUp)
                    emit changed();
            });
    connect(&model.agents(), &OnboardingAgents::changed, this,
            [this](OnboardingAgents::Field field) {
                if (field == OnboardingAgents::Field::harnesses)
                    emit changed();
            });
}

std::vector<Harness> OnboardingProgressFlow::harnesses() const {
    return model_ ? model_->agents().harnesses() : std::vector<Harness>();
}

QStringList OnboardingProgressFlow::progressIDs() const {
    return model_ ? model_->progressIDs() : QStringList();
}

std::set<QString> OnboardingProgressFlow::progressDisconnects() const {
    return model_ ? model_->progressDisconnects() : std::set<QString>();
}

std::set<QString> OnboardingProgressFlow::finished() const {
    return model_ ? model_->finished() : std::set<QString>();
}

ProgressFlow::Setup OnboardingProgressFlow::setup() const {
    if (!model_)
        return Setup::idle;
    switch (model_->setup().which) {
    case OnboardingModel::SetupCase::running:
        return Setup::running;
    case OnboardingModel::SetupCase::done:
        return Setup::done;
    case OnboardingModel::SetupCase::failed:
        return Setup::failed;
    // Idle leaves the switch for the return below it, which also gives any value outside the four
    // cases a result.
    case OnboardingModel::SetupCase::idle:
        break;
    }
    return Setup::idle;
}

bool OnboardingProgressFlow::settingUpConnectors() const {
    return model_ && model_->connectors().settingUp();
}

void OnboardingProgressFlow::finishProgress() {
    if (model_)
        model_->finishProgress();
}
