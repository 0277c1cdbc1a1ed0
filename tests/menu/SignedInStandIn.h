#pragma once

#include "companion/Companion.h"

#include <memory>

// A live model over the stand-in CLI in the test's home, once it has read the account whole:
// signed in, the agents' rows and usage there, no refresh under way.
std::unique_ptr<Companion> signedInStandIn();
