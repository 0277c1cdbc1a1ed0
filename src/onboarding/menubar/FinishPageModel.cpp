/*
 * Derives the button's title and busy state from the finish step on each read; close() ends
 * onboarding with false, for no menu bar.
 */
#include "onboarding/menubar/FinishPageModel.h"

#include "onboarding/OnboardingModel.h"

QString FinishPageModel::primaryTitle() const {
    return busy() ? QStringLiteral("Finishing setup\u2026") : QStringLiteral("Close");
}

bool FinishPageModel::busy() const {
    const OnboardingModel* m = model();
    return m && m->finishStep().closing();
}

void FinishPageModel::close() {
    if (OnboardingModel* m = model())
        m->finish(false);
}
