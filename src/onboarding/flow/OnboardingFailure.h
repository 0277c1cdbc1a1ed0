#pragma once

#include <QString>
#include <exception>

// The sentence an onboarding page shows for a failed CLI run. The CLI's own hint names the
// menu's Refresh, which no onboarding page has: the pages offer "Try again".
namespace OnboardingFailure {

QString describe(const std::exception_ptr& error);

} // namespace OnboardingFailure
