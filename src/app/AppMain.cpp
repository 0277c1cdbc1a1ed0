/*
 * Starts the menu-bar app, runs it until it quits and turns the outcome into the process's exit
 * status. The single-instance lock comes first, and a copy that doesn't get it returns before any
 * controller part is set up. The controller's callbacks are then filled in, many of them referring
 * to locals of run(), before the controller launches and the event loop starts. Quitting and
 * exiting can both be requested during the launch, when there is no loop to stop, so each request
 * is also kept in a variable that is checked after it.
 */
#include "app/AppMain.h"

#include "app/AlertWindow.h"
#include "app/AppInstance.h"
#include "app/AppUpdater.h"
#include "app/CommandBarWiring.h"
#include "app/LinkHandler.h"
#include "app/MenuBar.h"
#include "app/MoveToApplications.h"
#include "app/OnboardingWiring.h"
#include "app/SearchSetupWiring.h"
#include "app/WorkloadEditorWiring.h"
#include "cli/AppFiles.h"
#include "platform/ChildProcess.h"
#include "platform/Scheduler.h"
#include "platform/TerminationSignals.h"
#include "resources/Fonts.h"
#include "telemetry/Telemetry.h"
#include "ui/SoftwareRasterizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>
#include <unistd.h>

namespace AppMain {

int run(int argc, char** argv, const Customize& customize) {
    // No shared GL contexts asked of Qt, which would make their context as the app starts; the
    // hidden sign-in makes it when it first loads the web engine (WebSignInLibrary).
    QGuiApplication app(argc, argv);
    // Without this, closing an alert while no other window is open would quit the whole app.
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationName(QStringLiteral("Pelm Corvane"));
    app.setOrganizationName(QStringLiteral("Pelm"));
    // The desktop entry's name and icon, so the desktop puts the app's windows under its entry
    // (the entry's StartupWMClass is the window class, the application's name).
    app.setDesktopFileName(QStringLiteral("com.pelm.corvane.menu-bar"));
    app.setWindowIcon(QIcon(QStringLiteral(":/desktop/com.pelm.corvane.menu-bar.svg")));
    Fonts::install();

    // Changes only if the forward callback runs and fails, so a launch handed to the running copy
    // exits with 0 and one that could not be handed over exits with 1.
    bool forwarded = true;
    QString refusal;
    auto instance = AppInstance::acquire(
        AppFiles::directory(QDir::homePath()), app.arguments(),
        [&forwarded](const QStringList& arguments) {
            forwarded = AppInstance::forwardOverBus(arguments);
        },
        &refusal);
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", refusal.toUtf8().constData());
        return 1;
    }
    if (!instance)
        return forwarded ? 0 : 1;
    LinkHandler::ensureRegistered(
        QCoreApplication::applicationFilePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    // Beside the start, for the first Qt Quick window (the panel's, after the first title).
    SoftwareRasterizer::startProbe(QCoreApplication::applicationFilePath());

    std::optional<int> exitStatus;
    MenuController::Parts parts;
    parts.alert = [](const QString& message, const QString& informative) {
        AlertWindow::run(message, informative);
    };
    // True only for the first button: the second gives 1 and closing the window gives -1, so both
    // count as a no.
    parts.ask = [](const QString& message, const QString& informative) {
        return AlertWindow::run(
                   message, informative,
                   {MoveToApplications::installButton, MoveToApplications::notNowButton}) == 0;
    };
    parts.record = [](const QString& name, const TelemetryFields& fields, TelemetryLevel level) {
        Telemetry::event(name, fields, level);
    };
    parts.startTelemetry = [] {
        Telemetry::shared().start(
            {QCoreApplication::applicationVersion(), QString(), AppUpdater::isConfigured()});
    };
    parts.refreshTelemetryPolicy = [] {
        Telemetry::shared().refreshPolicy();
    };
    parts.flushTelemetry = [] {
        Telemetry::shared().shutdown();
    };
    // The status is stored as well as passed on, because QCoreApplication::exit has no effect
    // until the event loop runs.
    parts.exit = [&exitStatus](int status) {
        exitStatus = status;
        QCoreApplication::exit(status);
    };
    bool quitRequested = false;
    parts.terminateApplication = [&quitRequested] {
        quitRequested = true;
        // Open alerts hold nested loops inside the main one, and their callers can only return
        // once those windows are answered.
        AlertWindow::endAll();
        QCoreApplication::quit(); // does nothing before the event loop runs: see quitRequested
    };
    parts.writeError = [](const QString& text) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    };

    // Reads ask, alert and terminateApplication from parts when it is called, so replacements made
    // by customize below are the ones used.
    parts.moveOffer = [&parts](const std::function<void()>& release) {
        return MoveToApplications::offer(QCoreApplication::applicationFilePath(), QDir::homePath(),
                                         release,
                                         {parts.ask, parts.alert,
                                          [](const QString& path) {
                                              ChildProcess::Spec copy;
                                              copy.program = path;
                                              return ChildProcess::startDetached(copy).launched;
                                          },
                                          [&parts] {
                                              parts.terminateApplication();
                                          }});
    };
    // Still null while the parts are being wired, so the lambdas capture it by reference and look
    // at it on each call.
    std::unique_ptr<MenuBar> menuBar;
    parts.startMenuBar = [&menuBar, start = MenuBar::starter(menuBar)](
                             const std::optional<PolicySnapshot>& expected) {
        // The command bar needs the companion, so it is attached only once the start has given
        // both a model and a menu bar that has one.
        auto model = start(expected);
        if (model && menuBar && menuBar->companion())
            CommandBarWiring::attach(*menuBar->companion());
        return model;
    };
    parts.searchEnabled = CommandBarWiring::searchOn;
    parts.openInCommandBar = CommandBarWiring::open;
    parts.refreshSearchPolicy = CommandBarWiring::refreshPolicy;
    parts.stopSearch = CommandBarWiring::shutDown;
    parts.openSearchSetup = [&menuBar] {
        return SearchSetupWiring::open(menuBar ? menuBar->companion() : nullptr);
    };
    parts.searchSetupOpen = SearchSetupWiring::isOpen;
    MenuBar::wirePanel(parts, menuBar);
    OnboardingWiring::wire(parts, menuBar);
    WorkloadEditorWiring::wire(parts, menuBar);
    // Runs after all the wiring, so a caller can replace any part, and before the controller is
    // built from them.
    if (customize)
        customize(parts);

    // Declared after the variables its callbacks refer to, so it is destroyed while they still
    // exist.
    MenuController controller(std::move(instance), parts, AppUpdater::shared(),
                              Scheduler::mainThread(), ::getuid());
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &controller,
                     &MenuController::quitFromNotification);
    controller.applicationDidFinishLaunching();
    // An exit requested during the launch ends here, without entering the loop or calling
    // applicationWillTerminate().
    if (exitStatus)
        return *exitStatus;
    // A quit during the launch skips the loop, which would otherwise run on with the request lost,
    // but still goes through applicationWillTerminate().
    const int status = quitRequested ? 0 : app.exec();
    controller.applicationWillTerminate();
    // A status given through parts.exit wins over the loop's own result, also when it is set
    // during termination.
    return exitStatus.value_or(status);
}

} // namespace AppMain
