/*
 * Adapts the onboarding model to the interface the progress page reads. Each getter asks the
 * model's setup, agents or connectors anew and keeps no copy, while the constructor turns their
 * field signals into the single changed() that tells the page to read again.
 */
#include "onboarding/flow/OnboardingProgressFlow.h"

OnboardingProgressFlow::OnboardingProgressFlow(OnboardingModel& model, QObject* parent)
    : ProgressFlow(parent), model_(&model) {
    // With this as the context object, the connection ends when either side is destroyed. Other
    // fields of the setup are filtered out to spare the page needless updates.
    connect(&model.setup(), &OnboardingSetup::changed, this, [this](OnboardingSetup::Field field) {
        using F = OnboardingSetup::Field;
        if (field == F::progressIDs || field == F::finished || field == F::state)
            emit changed();
    });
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
    // model_ becomes null when the model is destroyed; the page then reads empty lists and an idle
    // setup instead of a dangling pointer.
    return model_ ? model_->agents().harnesses() : std::vector<Harness>();
}

QStringList OnboardingProgressFlow::progressIDs() const {
    return model_ ? model_->setup().progressIDs() : QStringList();
}

std::set<QString> OnboardingProgressFlow::progressDisconnects() const {
    return model_ ? model_->setup().progressDisconnects() : std::set<QString>();
}

std::set<QString> OnboardingProgressFlow::finished() const {
    return model_ ? model_->setup().finished() : std::set<QString>();
}

ProgressFlow::Setup OnboardingProgressFlow::setup() const {
    if (!model_)
        return Setup::idle;
    // The idle case leaves the switch for the return below, which also serves any value outside
    // the four.
    switch (model_->setup().state().which) {
    case OnboardingSetup::Case::running:
        return Setup::running;
    case OnboardingSetup::Case::done:
        return Setup::done;
    case OnboardingSetup::Case::failed:
        return Setup::failed;
    case OnboardingSetup::Case::idle:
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
