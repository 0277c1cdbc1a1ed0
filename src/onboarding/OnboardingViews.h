#pragma once

// Makes the onboarding window's C++ types known to QML under "Corvane.Onboarding 1.0" (once;
// later calls do nothing). Its QML files are at qrc:/onboarding/.
namespace OnboardingViews {

void install();

} // namespace OnboardingViews
