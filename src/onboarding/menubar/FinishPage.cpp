/*
 * Gives the finish page its button title and busy state from the onboarding model; without a model
 * it isn't busy and close() does nothing.
 */
#include "onboarding/menubar/FinishPage.h"

#include "onboarding/OnboardingModel.h"

QString FinishPage::primaryTitle() const {
    return busy() ? QStringLiteral("Finishing setup\u2026") : QStringLiteral("Close");
}

bool FinishPage::busy() const {
    const OnboardingModel* m = model();
    return m && m->finishStep().closing();
}

void FinishPage::close() {
    if (OnboardingModel* m = model())
        m->finish(false);
}
