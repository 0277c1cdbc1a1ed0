#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class OnboardingModel;

// The onboarding preview's pages, each with its states in order and how each puts the flow
// model into it.
namespace OnboardingPreviewPages {

using Apply = std::function<void(OnboardingModel&, const QDateTime&)>;

struct Page {
    QString name;
    // State names in order, the first the default.
    std::vector<std::pair<QString, Apply>> states;
    // The start-at-login prompt's page, whose states are no state of the model.
    bool prompt = false;
};

const std::vector<Page>& table();
// None for an unknown name.
const Page* find(const QString& name);

} // namespace OnboardingPreviewPages
