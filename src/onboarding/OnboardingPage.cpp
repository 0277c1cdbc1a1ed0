/*
 * Ties a page to its canvas's model, whose changes raise the page's revision and are passed on as
 * its own.
 */
#include "onboarding/OnboardingPage.h"

#include "onboarding/OnboardingModel.h"

void OnboardingPage::setCanvas(OnboardingCanvas* canvas) {
    if (canvas == canvas_)
        return;
    // Without this the previous canvas's model would keep raising the revision.
    disconnect(follow_);
    canvas_ = canvas;
    if (OnboardingModel* m = model())
        follow_ = connect(m, &OnboardingModel::changed, this, [this] {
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
