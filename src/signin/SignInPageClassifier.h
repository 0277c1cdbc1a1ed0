#pragma once

#include "signin/SignInDomains.h"

#include <QString>

// The page scripts of the hidden sign-in, held as text in the app, and what each page state
// they name asks of the driver.
namespace SignInPageClassifier {

enum class StateKind { progressing, needsPerson, error, consentRefused, stuckAfterDelay };

// The kind of a page state; every state not listed as needing a person, an error, a refused
// consent or stuck after a delay is progressing.
StateKind kind(const QString& state);

// The classifier for one poll: names the page's state and, on the pages where the way forward
// is certain, types the e-mail address or presses the expected button. The address and the
// settings go in as one JSON literal, so no character of them can change the script. The consent
// page is only pressed on the product's host.
QString script(const QString& email, const SignInDomains& domains, const QString& productHost);

// Sums up the page's structure: "form=…;in=…;btn=N;h=N;frames=N;ready=…;se=…".
const QString& pageMarksScript();

// Presses "Sign in with Pelm" once more; true when it found the button.
const QString& consentRetryScript();

} // namespace SignInPageClassifier
