#pragma once

#include "graphics/ProgressFlow.h"
#include "onboarding/OnboardingModel.h"

#include <QPointer>

// The onboarding flow as the progress page reads it while the setup runs.
class OnboardingProgressFlow : public ProgressFlow {
    Q_OBJECT

public:
    explicit OnboardingProgressFlow(OnboardingModel& model, QObject* parent = nullptr);

    std::vector<Harness> harnesses() const override;
    QStringList progressIDs() const override;
    std::set<QString> progressDisconnects() const override;
    std::set<QString> finished() const override;
    Setup setup() const override;
    bool settingUpConnectors() const override;
    void finishProgress() override;

private:
    QPointer<OnboardingModel> model_;
};
