// Runs before the test main makes its application: the web engine takes its switches from the
// environment when it starts. No shared GL contexts are asked for, as the app asks for none.
#include "platform/Environment.h"

#include <unistd.h>

namespace {

const bool prepared = [] {
    // Every ".test" host is the test's own site; its certificate is a fixture.
    EnvironmentLock::set(
        "QTWEBENGINE_CHROMIUM_FLAGS",
        "--host-resolver-rules=\"MAP *.test 127.0.0.1\" --ignore-certificate-errors "
        "--no-proxy-server --disable-gpu");
    // The engine's sandbox refuses to run as root, as CI does; only the tests turn it off there.
    if (::geteuid() == 0)
        EnvironmentLock::set("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}();

} // namespace
