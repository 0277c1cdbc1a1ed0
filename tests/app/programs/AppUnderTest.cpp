// The app's entry point with test-only knobs, for tests that run it as a process. The product
// itself reads none of these variables.
#include "app/AppMain.h"
#include "app/NativeEntry.h"
#include "deepsearch/AgentDeepSearch.h"
#include "platform/Blocking.h"
#include "platform/ChildProcess.h"
#include "platform/ConsoleUser.h"
#include "policy/PolicyFiles.h"

#include <QThread>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Printed, and noted in CORVANE_TEST_LOG too: a copy the move starts has no standard output.
void say(const QString& line) {
    // A test reads these lines while the app still runs, and standard output into a pipe is
    // buffered in blocks. Without the flush a line could stay in the buffer until exit.
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    // The log is opened for appending and closed again for each line, so several processes can
    // write to the same file. The process ID in front of a line tells which one wrote it.
    if (const QByteArray log = qgetenv("CORVANE_TEST_LOG"); !log.isEmpty())
        if (FILE* file = std::fopen(log.constData(), "a")) {
            std::fprintf(file, "%d %s\n", int(::getpid()), line.toUtf8().constData());
            std::fclose(file);
        }
}

// A child the app runs as it would a CLI run: the words of CORVANE_TEST_CHILD.
void startTestChild() {
    // Splitting is at spaces only, with no quoting: "sleep 60" gives the program sleep and the
    // argument 60, and no argument can hold a space itself.
    const QStringList words =
        qEnvironmentVariable("CORVANE_TEST_CHILD").split(' ', Qt::SkipEmptyParts);
    // Unset, empty and all-blank values end here, before first() would be called on an empty list.
    if (words.isEmpty())
        return;
    ChildProcess::Spec spec;
    spec.program = words.first();
    spec.arguments = words.mid(1);
    // The posted lambda holds a share of the child, which keeps it alive after this function
    // returns.
    auto child = std::make_shared<ChildProcess>(std::move(spec));
    Blocking::post([child] { child->run(); });
}

} // namespace

int main(int argc, char** argv) {
    // The overrides and hooks are all in place before NativeEntry::run at the end, which hands
    // control on to the app.
    if (const QString root = qEnvironmentVariable("CORVANE_TEST_POLICY_ROOT"); !root.isEmpty()) {
        PolicyFiles files;
        files.root = root;
        files.owner = ::getuid();
        PolicyFiles::overrideForTesting(files);
    }
    // Tested for being set, not for its value, because 0 is a valid user ID: that of root.
    if (qEnvironmentVariableIsSet("CORVANE_TEST_CONSOLE_UID")) {
        const uid_t console = qEnvironmentVariableIntValue("CORVANE_TEST_CONSOLE_UID");
        ConsoleUser::overrideForTesting([console] { return std::optional<uid_t>(console); });
    }
    NativeEntry::Hooks hooks = NativeEntry::standardHooks();
    if (qEnvironmentVariableIsSet("CORVANE_TEST_UID"))
        hooks.realUid = qEnvironmentVariableIntValue("CORVANE_TEST_UID");
    hooks.application = [](int argc, char** argv) {
        // The callback edits the parts it is handed, so a part not assigned here keeps the
        // behaviour it came with.
        return AppMain::run(argc, argv, [](MenuController::Parts& parts) {
            parts.startMenuBar = [](const std::optional<PolicySnapshot>&) {
                say("menu-bar");
                say(AgentDeepSearch::isBundled() ? "engine found" : "engine missing");
                startTestChild();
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
                // Printed before the sleep, so a test can see that the link arrived while the main
                // thread is still held.
                say("open " + url.toString());
                // A main thread busy for a while, as a long build can hold it.
                if (const int busy = qEnvironmentVariableIntValue("CORVANE_TEST_BUSY_MS"))
                    QThread::msleep(static_cast<unsigned long>(busy));
            };
            parts.alert = [](const QString& message, const QString&) {
                say("alert " + message);
            };
            // Three cases: "install" answers yes without a dialog, another value (even an empty
            // one) prints the question and passes it to the real dialog, and unset clears the
            // offer.
            if (qEnvironmentVariable("CORVANE_TEST_MOVE_OFFER") == "install") {
                parts.ask = [](const QString& message, const QString&) {
                    say("ask " + message);
                    return true;
                };
            } else if (qEnvironmentVariableIsSet("CORVANE_TEST_MOVE_OFFER")) {
                // The capture copies the real function before the assignment replaces it. Captured
                // by reference, the lambda would call itself without end.
                parts.ask = [real = parts.ask](const QString& message, const QString& text) {
                    say("ask " + message);
                    return real(message, text);
                };
            } else {
                parts.moveOffer = nullptr;
            }
            parts.startTelemetry = [] {
            };
            parts.flushTelemetry = [] {
            };
        });
    };
    return NativeEntry::run(argc, argv, hooks);
}
