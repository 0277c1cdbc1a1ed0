/*
 * Binds a page to its canvas and relays the flow model's changes, raising the revision before each
 * changed() so listeners read the new number.
 */
#include "onboarding/window/OnboardingPage.h"

#include "onboarding/OnboardingModel.h"

void OnboardingPage::setCanvas(OnboardingCanvas* canvas) {
    if (!canvas_.set(canvas))
        return;
    canvas_.on(model(), &OnboardingModel::changed, [this] {
        ++revision_;
        emit changed();
    });
    ++revision_;
    attached();
    emit canvasChanged();
    emit changed();
}

OnboardingModel* OnboardingPage::model() const {
    return canvas_ ? &canvas_->model() : nullptr;
}
