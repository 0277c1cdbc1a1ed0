#pragma once

#include "cli/CLIError.h"
#include "cli/LaunchOptions.h"
#include "cli/ResolvedCLI.h"
#include "companion/PublishedField.h"
#include "onboarding/Onboarding.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/OnboardingServices.h"
#include "onboarding/flow/OnboardingAgents.h"
#include "onboarding/flow/OnboardingCLIUpdate.h"
#include "onboarding/flow/OnboardingCatalog.h"
#include "onboarding/flow/OnboardingConnectors.h"
#include "onboarding/flow/OnboardingFinish.h"
#include "onboarding/flow/OnboardingInstall.h"
#include "onboarding/flow/OnboardingIntro.h"
#include "onboarding/flow/OnboardingKeys.h"
#include "onboarding/flow/OnboardingMenuBar.h"
#include "onboarding/flow/OnboardingQuitting.h"
#include "onboarding/flow/OnboardingRestarts.h"
#include "onboarding/flow/OnboardingSetup.h"
#include "onboarding/flow/OnboardingSignIn.h"
#include "platform/Environment.h"
#include "policy/PolicySnapshot.h"
#include "setup/HarnessSetup.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class CLIWorker;
class Companion;
class LogoSpinner;

// The one observable model of the first run: the steps and what crosses them. Each part has a
// model of its own over the flow's OnboardingContext: the intro's timing, the CLI's install,
// sign-in and the account, the account's keys, the CLI update, the agents and the key question,
// the setup, the desktop apps' quitting, the restarts, the connector check, the connectors'
// catalog, the menu-bar step's preview and the finish. The flow model holds the step and the
// notice and runs what spans parts: the CLI's readiness handing over to sign-in, the agent
// step's setup with its connectors, and leaving each step. The window observes it and calls its
// operations. Main thread only.
//
// Every published value announces each assignment through changed(Field), after its observer
// has run; a part model's announcements are passed on as its one field (install, signIn, keys,
// cliUpdate, agents, setup, quitting, restarts, connectors, catalog, menuBar, finishStep). The
// intro publishes nothing: the window reads its time on each frame.
class OnboardingModel : public QObject {
    Q_OBJECT

public:
    using Step = Onboarding::Step;

    enum class Field {
        step,
        // Anything of install().
        install,
        // Anything of signIn().
        signIn,
        // Anything of keys().
        keys,
        // Anything of agents().
        agents,
        // Anything of cliUpdate().
        cliUpdate,
        // Anything of setup().
        setup,
        notice,
        // Anything of quitting().
        quitting,
        // Anything of restarts().
        restarts,
        // Anything of menuBar().
        menuBar,
        // Anything of connectors().
        connectors,
        // Anything of catalog().
        catalog,
        // Anything of finishStep().
        finishStep,
    };
    Q_ENUM(Field)

    OnboardingModel(LaunchOptions options, std::shared_ptr<Companion> preview, bool connectorsOnly,
                    OnboardingServices services = {}, QObject* parent = nullptr);
    ~OnboardingModel() override;

    // ---- Published state
    const Step& step() const { return step_; }
    const std::optional<QString>& notice() const { return notice_; }

public:
    // ---- Plain state the window and the tests read
    // The model's clock.
    QDateTime now() const;
    const QDateTime& lastInteraction() const { return lastInteraction_; }
    void noteInteraction() { lastInteraction_ = now(); }
    bool connectorsOnly() const { return connectorsOnly_; }
    bool isStopped() const { return context_.stopped; }
    const std::optional<ResolvedCLI>& resolved() const { return context_.resolved; }
    const LaunchOptions& options() const { return options_; }
    const std::shared_ptr<Companion>& preview() const { return preview_; }
    const QString& homeFolder() const { return context_.services.home; }
    std::size_t runningWorkers() const { return context_.runningWorkers(); }

    // ---- Hooks set by the window and its controller; they hold their owner weakly.
    std::function<void()> onSignedIn;
    std::function<void()> closeWindow = [] {
    };
    std::function<void(bool addMenuBar)> onFinish;

    // ---- Derived state and the step machine
    bool hasInFlightWork() const;
    bool blocksUpdate() const;
    void go(Step step);
    double windowExtra(Step step) const;
    // The delegate's notice (a policy refusal or a login-item approval) shown by the pages.
    void setNotice(std::optional<QString> notice);
    void shutdown();
    OnboardingServices::LoginOutcome enableLoginItem();
    void openLoginSettings();

    // ---- The CLI runner, the context's
    QCoro::Task<ResolvedCLI> locate(bool force) { return context_.locate(force); }
    QCoro::Task<QByteArray> run(QStringList arguments, double timeout, bool interactive,
                                Environment environment, std::shared_ptr<CLIWorker> worker,
                                std::optional<PolicySnapshot> expectedPolicy,
                                std::function<void(const QString&)> onStandardError = {}) {
        return context_.run(std::move(arguments), timeout, interactive, std::move(environment),
                            std::move(worker), std::move(expectedPolicy),
                            std::move(onStandardError));
    }
    QCoro::Task<QByteArray> read(QStringList arguments, double timeout) {
        return context_.read(std::move(arguments), timeout);
    }

    // ---- Start-up: the intro and the CLI's readiness
    OnboardingIntro& intro() { return intro_; }
    const OnboardingIntro& intro() const { return intro_; }
    OnboardingInstall& install() { return install_; }
    const OnboardingInstall& install() const { return install_; }
    // Plays the intro while the CLI is made ready and the account read, then hands over to
    // sign-in; a connectors-only flow opens its catalog instead.
    void start(bool reduceMotion);
    // Finds, installs or updates the CLI (the sign-in step's Retry).
    void prepareCLI();
    // Whether this build can install the CLI itself, in the app or in a terminal.
    bool canInstallCLI() const { return context_.canInstall(); }
    // The CLI named at launch (`--cli`), if any.
    const std::optional<QString>& cliOverride() const { return context_.cliOverride(); }
    // The folders the CLI is looked for in besides the login shell's PATH, the home folder
    // written "~".
    QStringList cliFolders() const;
    // Opens the installer in a terminal; a terminal that cannot be opened, or that stops at
    // once, sets `notice`.
    void installInTerminal();

    // ---- The CLI update of the agent step
    OnboardingCLIUpdate& cliUpdate() { return cliUpdate_; }
    const OnboardingCLIUpdate& cliUpdate() const { return cliUpdate_; }
    void updateCLI();

    // ---- Sign-in, the account and "Not you?"
    OnboardingSignIn& signIn() { return signIn_; }
    // The other steps read the account here.
    const OnboardingSignIn& signIn() const { return signIn_; }
    // The spinning logo every page shares, made on first use (its preparation runs in the
    // background) with the motion setting the flow started with.
    LogoSpinner* logo() const;

    // ---- The agents and the key question
    OnboardingAgents& agents() { return agents_; }
    const OnboardingAgents& agents() const { return agents_; }
    // Looks for the agents again, then for their connectors; not while a setup runs.
    void reloadHarnesses();
    // Not while the agents or their connectors are being set up; a failed setup starts over.
    void toggle(const QString& id);
    OnboardingKeys& keys() { return keys_; }
    const OnboardingKeys& keys() const { return keys_; }
    bool needsKeyChoice() const;
    void continueWithKeys();
    QString setupTitle() const;

    // ---- The setup and the desktop apps around it
    OnboardingSetup& setup() { return setup_; }
    const OnboardingSetup& setup() const { return setup_; }
    // Sets the chosen agents and their connectors up, once the connectors' check, the sign-in
    // their approval needs and the key question allow it.
    void setUp(bool askedKey);
    void setUpWithoutConnectors();
    void continueWithoutConnectors();
    // Leaves the progress page, and the agent step when the setup is done with nothing to tell.
    void finishProgress();
    OnboardingQuitting& quitting() { return quitting_; }
    const OnboardingQuitting& quitting() const { return quitting_; }

    // ---- Sessions that need a restart, and leaving the agent step
    OnboardingRestarts& restarts() { return restarts_; }
    const OnboardingRestarts& restarts() const { return restarts_; }
    bool hasDoneNote() const;
    std::optional<QString> doneNote() const;
    void leaveAgents();

    // ---- The menu-bar step
    OnboardingMenuBar& menuBar() { return menuBar_; }
    const OnboardingMenuBar& menuBar() const { return menuBar_; }

    // ---- The finish
    OnboardingFinish& finishStep() { return finish_; }
    const OnboardingFinish& finishStep() const { return finish_; }
    // Ends the flow once, with the menu bar or without it.
    void finish(bool addMenuBar);

    // ---- Connectors and their catalog
    OnboardingConnectors& connectors() { return connectors_; }
    const OnboardingConnectors& connectors() const { return connectors_; }
    OnboardingCatalog& catalog() { return catalog_; }
    const OnboardingCatalog& catalog() const { return catalog_; }
    // Runs `action` once the running connector check ends, if the flow is still on the step
    // that asked.
    void afterConnectorCheck(std::function<void()> action);
    // The chosen agents the setup adds connectors to.
    QStringList connectorTargets() const;
    bool connectorAuthorizationNeeded() const;
    void leaveConnectors();

signals:
    void changed(OnboardingModel::Field field);

private:
    Step step_{};
    std::optional<QString> notice_{};

    friend class OnboardingModelTestAccess;
    friend class OnboardingPreviewAccess;

    // What a change of step records, before it is announced.
    void stepped(Step old);
    void setStep(Step step);

    void record(const QString& name, const TelemetryFields& fields,
                TelemetryLevel level = TelemetryLevel::info);

    // Start-up
    void afterIntro();
    QCoro::Task<void> readiness();
    QCoro::Task<bool> probe();
    void ready();
    QCoro::Task<void> afterReady(bool readAccount);
    QCoro::Task<void> installCLI(bool updating);
    QCoro::Task<void> openInstaller();
    QCoro::Task<void> updateTask();

    // Sign-in: what it needs of the other steps.
    OnboardingSignIn::Flow signInFlow();

    // Agents
    QCoro::Task<void> reloadTask();

    // Setup
    QCoro::Task<void> setUpAfterKeys(bool askedKey);
    // The connectors' part of a setup.
    QCoro::Task<OnboardingSetup::ConnectorsDone> enableConnectors(QStringList targets,
                                                                  HarnessSetup::Run run);

    // Restarts
    // The restarts page was left.
    void afterRestarts();

    OnboardingContext context_;
    OnboardingInstall install_;
    OnboardingKeys keys_;
    OnboardingCLIUpdate cliUpdate_;
    OnboardingAgents agents_;
    OnboardingQuitting quitting_;
    OnboardingRestarts restarts_;
    OnboardingSetup setup_;
    OnboardingMenuBar menuBar_;
    OnboardingFinish finish_;
    OnboardingConnectors connectors_;
    OnboardingSignIn signIn_;
    OnboardingCatalog catalog_;
    OnboardingIntro intro_;
    LaunchOptions options_;
    std::shared_ptr<Companion> preview_;
    bool connectorsOnly_ = false;

    QDateTime lastInteraction_;
    mutable std::unique_ptr<LogoSpinner> logo_;
};
