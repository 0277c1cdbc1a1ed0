/*
 * Exports one function with C linkage, so its symbol name stays unmangled, that hands the factory
 * back through `out`.
 */
#include "signin/WebSignInLibrary.h"
#include "signin/web/HiddenWebSignIn.h"

// The module's one entry (WebSignInLibrary::entry).
extern "C" Q_DECL_EXPORT void corvane_web_sign_in_factory(const HiddenWebSignInSettings& settings,
                                                          HiddenSignIn::Factory& out) {
    out = HiddenWebSignIn::factory(settings);
}
