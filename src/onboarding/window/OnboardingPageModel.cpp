/*
 * Ties a presenter to its canvas's flow model; attached() runs once that model is followed but
 * before either signal, so bindings re-read after the subclass's setup.
 */
#include "onboarding/window/OnboardingPageModel.h"

#include "onboarding/OnboardingModel.h"

void OnboardingPageModel::setCanvas(OnboardingCanvasModel* canvas) {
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

OnboardingModel* OnboardingPageModel::model() const {
    return canvas_ ? &canvas_->model() : nullptr;
}
