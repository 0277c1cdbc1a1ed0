/*
 * Reads the command line and sends the process into one mode: a text answer, a tool, a preview, a
 * quit request or the app itself. The tests in run() are ordered, and the first one that matches
 * decides. Text answers and tools come before anything that draws, and each drawing mode passes
 * through one display check. The hooks carry the user id and the start functions, so run() can be
 * driven with others than the standard ones.
 */
#include "app/NativeEntry.h"

#include "app/AppMain.h"
#include "app/AutostartService.h"
#include "app/HomeCheck.h"
#include "app/LaunchSwitches.h"
#include "app/LoginError.h"
#include "app/LoginService.h"
#include "app/OnboardingPreview.h"
#include "commandbar/CommandBarPreview.h"
#include "platform/ConsoleUser.h"
#include "platform/Environment.h"
#include "platform/GraphicalSession.h"
#include "platform/InstanceBus.h"
#include "policy/PolicyAccess.h"
#include "search/SearchSetupPreview.h"
#include "share/SessionShareCommand.h"
#include "ui/SoftwareRasterizer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <pwd.h>
#include <unistd.h>

#ifdef CORVANE_HAS_SESSION_TOOL
#include "deepsearch/SessionToolCommand.h"
#endif

namespace NativeEntry {

namespace {

bool has(const QStringList& arguments, const char* flag) {
    return arguments.contains(QLatin1String(flag));
}

// The switches are accepted in every build; one without the tool says so and fails.
int sessionTool(const QStringList& arguments) {
#ifdef CORVANE_HAS_SESSION_TOOL
    return SessionToolCommand::run(arguments);
#else
    Q_UNUSED(arguments);
    std::fputs("The session index is not part of this build.\n", stderr);
    return failure;
#endif
}

// The checks before a managed set-up goes on into the app; a status ends the process.
std::optional<int> managedBootstrapChecks(const Hooks& hooks) {
    // The same conditions are tested again in MenuController::applyManagedBootstrap, since the
    // console user or the policy may change before the app is up. Here an empty result means go
    // on. The first two refusals are silent, and only the policy one prints a text.
    if (hooks.realUid == 0)
        return refused;
    const auto console = ConsoleUser::owner();
    if (!console || *console != hooks.realUid)
        return refused;
    // SHELL is taken from the user's account entry rather than from what the caller passed on. It
    // stays untouched if there is no entry or the entry names no shell.
    if (const passwd* entry = ::getpwuid(hooks.realUid);
        entry && entry->pw_shell && *entry->pw_shell)
        EnvironmentLock::set("SHELL", entry->pw_shell);
    if (!PolicyAccess::read().ready()) {
        std::fprintf(stderr, "%s\n", refusalText.toUtf8().constData());
        return refused;
    }
    return std::nullopt;
}

// Needs no display, hence the plain QCoreApplication. With unregister, the login item is removed
// first and the running copy is asked to quit afterwards, so a failed removal returns before any
// quit is sent.
int quitOrUnregister(int argc, char** argv, bool unregister) {
    QCoreApplication app(argc, argv);
    if (unregister) {
        try {
            // Checked before either removal, so a refusal by the policy leaves both as they were.
            PolicyAccess::require(PolicyAccess::Operation::login(false));
        } catch (const PolicyDenied&) {
            return refused;
        }
        // A LoginError at this step is passed over and the removal below still runs; it is that
        // one's failure which is reported.
        try {
            if (AutostartService::status() != AutostartService::Status::notRegistered)
                AutostartService::unregisterItem();
        } catch (const LoginError&) {
        }
        try {
            LoginService::disable(true, std::nullopt);
        } catch (const std::exception& error) {
            // A policy refusal is shown with its fixed description, any other error with its own
            // message.
            const QString description = dynamic_cast<const PolicyDenied*>(&error)
                                            ? PolicyDenied::description()
                                            : QString::fromUtf8(error.what());
            std::fprintf(stderr, "Cannot remove login item: %s\n",
                         description.toUtf8().constData());
            return failure;
        }
    }
    const InstanceBus::Delivery delivery = InstanceBus::send(InstanceBus::Request::Quit);
    // A copy that was reached but did not take the request is a failure for both switches, even if
    // the login item has already been removed.
    if (delivery == InstanceBus::Delivery::NotTaken) {
        std::fprintf(stderr, "%s\n",
                     InstanceBus::notTaken(InstanceBus::Request::Quit).toUtf8().constData());
        return failure;
    }
    // A quit that reached nobody (no copy, or one on another session bus) did nothing, which the
    // caller must hear; the login item's removal stands on its own.
    if (delivery == InstanceBus::Delivery::NoCopy && !unregister) {
        std::fprintf(stderr, "No running copy of Corvane was reached.\n");
        return failure;
    }
    return success;
}

} // namespace

// The real user id is used, not the effective one; the managed checks compare it with the owner of
// the console.
Hooks standardHooks() {
    return {::getuid(), [](int argc, char** argv) { return AppMain::run(argc, argv); },
            CommandBarPreview::run, SearchSetupPreview::run};
}

int main(int argc, char** argv) {
    return run(argc, argv, standardHooks());
}

int run(int argc, char** argv, const Hooks& hooks) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // What a terminal asks first: answered without starting anything.
    if (has(arguments, "--help") || has(arguments, "-h")) {
        std::printf("%s%s", LaunchSwitches::synopsis, LaunchSwitches::description);
        return success;
    }
    if (has(arguments, "--version")) {
        std::printf("corvane %s\n", QCoreApplication::applicationVersion().toUtf8().constData());
        return success;
    }
    // A wrong use starts nothing, in every mode.
    if (const std::optional<QString> wrong = LaunchSwitches::problem(arguments)) {
        std::fprintf(stderr, "%s\n%s`corvane --help` says what each switch does.\n",
                     wrong->toLocal8Bit().constData(), LaunchSwitches::synopsis);
        return usage;
    }
    // Reading the policy writes nothing; every other mode keeps files under the home folder.
    if (!has(arguments, "--read-policy"))
        if (const std::optional<QString> refusal = HomeCheck::refusal()) {
            std::fprintf(stderr, "%s\n", refusal->toUtf8().constData());
            return failure;
        }
    // Placed before the display check, so the tools also work in a session without a screen.
    if (has(arguments, "--session-tool") || has(arguments, "--session-tool-server"))
        return sessionTool(arguments);
    if (has(arguments, "--share-tool"))
        SessionShareCommand::run(arguments);
    // Every mode below draws; without a display, one line says so instead of Qt's abort.
    const auto graphical = [&](const std::function<int(int, char**)>& start) {
        if (GraphicalSession::available(arguments))
            return start(argc, argv);
        std::fprintf(stderr, "%s\n", GraphicalSession::missing);
        // The cast makes both returns of the lambda an int, which its deduced return type
        // requires.
        return int(failure);
    };
    if (arguments.contains(SoftwareRasterizer::probeArgument))
        return graphical([](int argc, char** argv) {
            // The probe runs with a QGuiApplication alive, and is therefore started through the
            // display check like the windows.
            QGuiApplication app(argc, argv);
            std::printf("%s\n", SoftwareRasterizer::probe().toUtf8().constData());
            return 0;
        });
    if (has(arguments, "--command-bar-preview"))
        return graphical(hooks.commandBarPreview);
    if (has(arguments, "--search-setup-preview"))
        return graphical(hooks.searchSetupPreview);
    if (has(arguments, "--onboarding-preview"))
        return graphical(OnboardingPreview::run);
    const bool bootstrap = has(arguments, "--managed-bootstrap");
    // The list includes the program name, so "corvane --managed-bootstrap" has size 2 and passes,
    // while one more argument makes it 3 and fails. The bootstrap can thus not be combined with
    // --read-policy or --quit.
    if (bootstrap && arguments.size() != 2)
        return failure;
    if (has(arguments, "--read-policy"))
        return PolicyAccess::printReadPolicy();
    // When the checks pass, control falls through to the application at the end, which finds the
    // switch among its arguments and does the set-up itself.
    if (bootstrap)
        if (const auto status = managedBootstrapChecks(hooks))
            return *status;
    // If both switches are given, --unregister wins, and it includes the quit.
    if (has(arguments, "--quit") || has(arguments, "--unregister"))
        return quitOrUnregister(argc, argv, has(arguments, "--unregister"));
    return graphical(hooks.application);
}

} // namespace NativeEntry
