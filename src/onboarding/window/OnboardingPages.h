#pragma once

#include "onboarding/Onboarding.h"

#include <QUrl>

// The page the onboarding window shows for each step: a QML component that makes its own
// presenter (an OnboardingPageModel) over the window's canvas. A step gets a new page by changing
// its entry here.
namespace OnboardingPages {

QUrl source(Onboarding::Step step);

} // namespace OnboardingPages
