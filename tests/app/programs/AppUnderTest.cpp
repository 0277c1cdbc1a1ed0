// The app's entry point with test-only knobs, for tests that run it as a process. The product
// itself reads none of these variables.
#include "app/AppMain.h"
#include "app/NativeEntry.h"
#include "policy/PolicyFiles.h"
#include "platform/ConsoleUser.h"

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (const QString root = qEnvironmentVariable("CORVANE_TEST_POLICY_ROOT"); !root.isEmpty()) {
        PolicyFiles files;
        files.root = root;
        files.owner = ::getuid();
        PolicyFiles::overrideForTesting(files);
    }
    if (qEnvironmentVariableIsSet("CORVANE_TEST_CONSOLE_UID")) {
        const uid_t console = qEnvironmentVariableIntValue("CORVANE_TEST_CONSOLE_UID");
        ConsoleUser::overrideForTesting([console] { return std::optional<uid_t>(console); });
    }
    NativeEntry::Hooks hooks = NativeEntry::standardHooks();
    if (qEnvironmentVariableIsSet("CORVANE_TEST_UID"))
        hooks.realUid = qEnvironmentVariableIntValue("CORVANE_TEST_UID");
    hooks.application = [](int argc, char** argv) {
        return AppMain::run(argc, argv, [](MenuController::Parts& parts) {
            parts.startMenuBar = [](const std::optional<PolicySnapshot>&) {
                say("menu-bar");
                MenuController::Model model;
                model.notice = [] {
                    return std::optional<QString>();
                };
                model.setNotice = [](const std::optional<QString>&) {
                };
                model.setLoginEnabled = [](bool) {
                };
                model.setTelemetryAllowed = [](bool) {
                };
                model.cancelSignIn = [] {
                };
                model.busy = [] {
                    return false;
                };
                model.shutdown = [] {
                    say("shutdown");
                };
                return std::optional<MenuController::Model>(model);
            };
            parts.showPanel = [] {
                say("reopen");
            };
            parts.searchEnabled = [] {
                return true;
            };
            parts.openInCommandBar = [](const QUrl& url) {
                say("open " + url.toString());
            };
            parts.alert = [](const QString& message, const QString&) {
                say("alert " + message);
            };
            parts.moveOffer = nullptr;
            parts.startTelemetry = [] {
            };
            parts.flushTelemetry = [] {
            };
        });
    };
    return NativeEntry::run(argc, argv, hooks);
}
