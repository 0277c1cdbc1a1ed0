#pragma once

#include "cli/SignInLink.h"
#include "signin/AccessPass.h"
#include "signin/SignInAttempt.h"
#include "signin/SignInDomains.h"

class Clock;

// The settings of a hidden web sign-in; the defaults are the deployment's.
struct HiddenWebSignInSettings {
    SignInDomains domains = SignInDomains::standard();
    SignInAttempt::Timing timing;
    AccessPass::Options accessPass;
    // The product's internal host, where the maker's sign-in takes the maker's business.
    QString internalHost = SignInLink::internalCorvaneHost;
    QString business = SignInLink::pelmBusiness;
    Clock* clock = nullptr; // none: the system clock
};
