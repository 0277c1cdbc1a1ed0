#include "onboarding/OnboardingModel.h"

#include "cli/CLILocator.h"
#include "cli/CLIWorker.h"
#include "cli/InstallerProcess.h"
#include "companion/Companion.h"
#include "graphics/LogoSpinner.h"
#include "onboarding/ConnectorGrid.h"
#include "onboarding/OnboardingLayout.h"
#include "platform/ChildProcess.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/DesktopApps.h"
#include "sessions/RestartController.h"
#include "sessions/SessionRestarter.h"
#include "sessions/SettingsChanges.h"
#include "sessions/TerminalLauncher.h"
#include "signin/AccessPass.h"
#include "signin/WebSignInLibrary.h"
#include "telemetry/Telemetry.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QScreen>
#include <coroutine>

namespace {

// The clipboard of a GUI application; nothing without one.
class ApplicationPasteboard : public Pasteboard {
public:
    void setText(const QString& text) override {
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            gui->clipboard()->setText(text);
    }
};

// Resumes the awaiting coroutine from the scheduler once the delay has passed.
struct ScheduledResume {
    Scheduler* scheduler;
    std::chrono::milliseconds delay;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        scheduler->after(delay, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

QString stepName(Onboarding::Step step) {
    switch (step) {
    case Onboarding::Step::intro:
        return QStringLiteral("intro");
    case Onboarding::Step::signIn:
        return QStringLiteral("signIn");
    case Onboarding::Step::harnesses:
        return QStringLiteral("harnesses");
    case Onboarding::Step::connectors:
        return QStringLiteral("connectors");
    case Onboarding::Step::menuBar:
        return QStringLiteral("menuBar");
    case Onboarding::Step::finish:
        return QStringLiteral("finish");
    }
    return {};
}

std::optional<double> mainScreenHeight() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().height();
}

} // namespace

OnboardingModel::OnboardingModel(LaunchOptions options, std::shared_ptr<Companion> preview,
                                 bool connectorsOnly, OnboardingServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), options_(std::move(options)),
      preview_(std::move(preview)), connectorsOnly_(connectorsOnly) {
    auto& s = services_;
    if (!s.clock)
        s.clock = &Clock::system();
    if (!s.scheduler)
        s.scheduler = &Scheduler::mainThread();
    if (s.home.isEmpty())
        s.home = QDir::homePath();
    if (!s.environment)
        s.environment = ChildProcess::currentEnvironment();
    if (!s.arguments)
        s.arguments = QCoreApplication::arguments();
    if (s.ledgerDirectory.isEmpty())
        s.ledgerDirectory = SettingsChanges::defaultDirectory();
    if (!s.event)
        s.event = [](const QString& name, const TelemetryFields& fields, TelemetryLevel level) {
            Telemetry::event(name, fields, level);
        };
    if (!s.result)
        s.result = [](const QString& name, const TelemetryFields& fields,
                      const std::optional<TelemetryFailure>& error) {
            Telemetry::result(name, fields, error);
        };
    if (!s.identify)
        s.identify = [](const std::optional<AccountStatus>& status) {
            Telemetry::identify(status);
        };
    if (!s.locate)
        s.locate = [](const std::optional<QString>& override) {
            return CLILocator::resolve(override);
        };
    if (!s.installerCommand)
        s.installerCommand = [] {
            return CLIInstaller::command();
        };
    if (!s.openTerminal)
        s.openTerminal = [](const QString& command) {
            TerminalLauncher::openCommand(command);
        };
    if (!s.openURL)
        s.openURL = [](const QUrl& url) {
            QDesktopServices::openUrl(url);
        };
    if (!s.pasteboard)
        s.pasteboard = std::make_shared<ApplicationPasteboard>();
    if (!s.desktopApps)
        s.desktopApps = std::make_shared<ProcessDesktopApps>();
    if (!s.scanSessions)
        s.scanSessions = [](const QString& home, const Environment& environment, bool fresh) {
            return AgentSessionScanner::scan(home, hashed(environment), fresh);
        };
    if (!s.restart)
        s.restart = [](AgentSession session, Environment environment) {
            return SessionRestarter::restart(std::move(session), hashed(environment));
        };
    if (!s.screenHeight)
        s.screenHeight = mainScreenHeight;
    if (!s.signInHooks.openURL)
        s.signInHooks.openURL = s.openURL;
    if (!s.signInHooks.makeHidden)
        s.signInHooks.makeHidden = WebSignInLibrary::factory();
    if (!s.warmAccessPass)
        s.warmAccessPass = [](const QString& host, const std::optional<QString>& searchPath) {
            AccessPass::token(host, searchPath);
        };

    const QDateTime created = now();
    lastInteraction_ = created;
    heldSince_ = created;
    introStarted_ = created;
    step_ = Step::intro;
    install_ = Install::checking();
    connectorState_ = ConnectorState::checking;
    keyChoice_ = HarnessSetup::KeyChoice::createNew();
    menuPreviewHeight_ = OnboardingLayout::menuPreviewBaseHeight;
    menuPreviewRoom_ = OnboardingLayout::menuPreviewRoom(s.screenHeight());
    signInSheet_ = std::make_unique<SignInSheet>(*s.clock, *s.scheduler, s.signInHooks);
    if (connectorsOnly_)
        setStep(Step::connectors);
}

OnboardingModel::~OnboardingModel() = default;

// ---- Publishing and its observers

void OnboardingModel::observe(Field field, const Step& old) {
    if (field != Field::step || step_ == old)
        return;
    lastInteraction_ = now();
    record(QStringLiteral("onboarding_step"),
           {{QStringLiteral("step"), stepName(step_)},
            {QStringLiteral("from"), stepName(old)},
            {QStringLiteral("connectors_only"), connectorsOnly_}});
}

void OnboardingModel::observe(Field field, const Setup& old) {
    if (field != Field::setup || setup_ == old)
        return;
    if (!setup_.is(SetupCase::done) && !setup_.is(SetupCase::failed))
        return;
    const bool done = setup_.is(SetupCase::done);
    record(QStringLiteral("onboarding_setup"),
           {{QStringLiteral("agents"), int(selected_.size())},
            {QStringLiteral("connectors"), !connectorsSkipped_},
            {QStringLiteral("outcome"), done ? "ok" : "failed"}},
           done ? TelemetryLevel::info : TelemetryLevel::error);
}

void OnboardingModel::identify() {
    services_.identify(account_);
}

void OnboardingModel::setStep(Step step) {
    publish(Field::step, step_, step);
}

QHash<QString, QString> OnboardingModel::hashed(const Environment& environment) {
    QHash<QString, QString> hash;
    for (const auto& [name, value] : environment)
        hash.insert(name, value);
    return hash;
}

std::optional<CLIError> OnboardingModel::cliErrorOf(const std::exception_ptr& error) {
    return error ? HarnessSetup::cliError(error) : std::nullopt;
}

QDateTime OnboardingModel::now() const {
    return services_.clock->now();
}

QString OnboardingModel::home() const {
    return services_.home;
}

const OnboardingModel::Environment& OnboardingModel::environment() const {
    return *services_.environment;
}

void OnboardingModel::record(const QString& name, const TelemetryFields& fields,
                             TelemetryLevel level) {
    services_.event(name, fields, level);
}

void OnboardingModel::recordResult(const QString& name, const TelemetryFields& fields,
                                   const std::exception_ptr& error) {
    services_.result(name, fields,
                     error ? std::optional<TelemetryFailure>(TelemetryFailure::of(error))
                           : std::nullopt);
}

QString OnboardingModel::surface() const {
    return connectorsOnly_ ? QStringLiteral("menu") : QStringLiteral("onboarding");
}

QCoro::Task<bool> OnboardingModel::sleep(std::chrono::milliseconds duration, Work work) {
    ScheduledResume resume{services_.scheduler, duration};
    co_await resume;
    co_return !*work.cancelled;
}

QCoro::Task<bool> OnboardingModel::sleep(std::chrono::milliseconds duration) {
    return sleep(duration, Work());
}

// ---- Derived state

bool OnboardingModel::hasInFlightWork() const {
    if (!connectorsOnly_ &&
        (install_.which == Install::Case::checking || install_.which == Install::Case::installing))
        return true;
    if (cliUpdate_.is(CLIUpdateCase::working))
        return true;
    if (checkingAccount_ || signingIn_ || signingOut_)
        return true;
    if (setup_.is(SetupCase::running))
        return true;
    if (checkingConnectors_ || settingUpConnectors_ || waitingForConnectorCheck_ || forcingQuit_)
        return true;
    if (!quittingApps_.isEmpty() || restartingAll_)
        return true;
    if (!restartingSessions_.empty() || !catalogWorking_.empty() || !catalogWaiting_.empty())
        return true;
    return finishing_;
}

bool OnboardingModel::blocksUpdate() const {
    return Onboarding::blocksUpdate(hasInFlightWork(), lastInteraction_, now());
}

void OnboardingModel::go(Step step) {
    publish(Field::waitingForConnectorCheck, waitingForConnectorCheck_, false);
    // The window animates the change itself (0.4 s at the tunables' scale).
    setStep(step);
    if (step == Step::harnesses)
        reloadHarnesses();
    if (step == Step::connectors)
        openCatalog();
}

double OnboardingModel::windowExtra(Step step) const {
    if (step == Step::menuBar)
        return menuPreviewHeight_ - OnboardingLayout::menuPreviewBaseHeight;
    if (step == Step::connectors)
        return connectorGridGrowth();
    return connectorControlsHeight_;
}

int OnboardingModel::fittingConnectorRows() const {
    return ConnectorGrid::fittingRows(services_.screenHeight());
}

double OnboardingModel::connectorGridGrowth() const {
    const int visible = ConnectorCatalog::visibleRows(int(catalog_.size()), fittingConnectorRows());
    return ConnectorGrid::height(visible) - ConnectorGrid::height(ConnectorCatalog::baseRows);
}

void OnboardingModel::updateMenuPreviewRoom(std::optional<double> visibleHeight) {
    const double room =
        OnboardingLayout::menuPreviewRoom(visibleHeight ? visibleHeight : services_.screenHeight());
    if (std::abs(room - menuPreviewRoom_) > 0.5)
        publish(Field::menuPreviewRoom, menuPreviewRoom_, room);
}

void OnboardingModel::setConnectorControlsHeight(double height) {
    publish(Field::connectorControlsHeight, connectorControlsHeight_, height);
}

void OnboardingModel::setMenuPreviewHeight(double height) {
    publish(Field::menuPreviewHeight, menuPreviewHeight_, height);
}

void OnboardingModel::setNotice(std::optional<QString> notice) {
    publish(Field::notice, notice_, std::move(notice));
}

// ---- Shutdown, pauses and the finish

void OnboardingModel::shutdown() {
    stopped_ = true;
    if (catalogTask_)
        catalogTask_->cancel();
    if (catalogPoll_)
        catalogPoll_->cancel();
    if (restartWatch_)
        restartWatch_->cancel();
    if (installer_)
        installer_->cancel();
    if (loginWorker_)
        loginWorker_->cancel();
    for (const auto& worker : workers_)
        worker->cancel();
}

QCoro::Task<void> OnboardingModel::pause(QDateTime until) {
    const qint64 wait = now().msecsTo(until);
    if (wait <= 0)
        co_return;
    auto sleeping = sleep(std::chrono::milliseconds(wait));
    co_await sleeping;
}

QCoro::Task<QStringList> OnboardingModel::reopen(QStringList names) {
    QStringList failed;
    const std::shared_ptr<DesktopApps> apps = services_.desktopApps;
    for (const QString& name : names) {
        auto reopening = apps->reopen(name);
        if (!co_await reopening)
            failed.append(name);
    }
    co_return failed;
}

void OnboardingModel::finish(bool addMenuBar) {
    if (finishing_)
        return;
    finishing_ = true;
    publish(Field::addingToMenuBar, addingToMenuBar_, addMenuBar);
    publish(Field::closing, closing_, !addMenuBar);
    record(QStringLiteral("onboarding_finished"),
           {{QStringLiteral("menu_bar"), addMenuBar},
            {QStringLiteral("connectors_only"), connectorsOnly_}});
    if (onFinish)
        onFinish(addMenuBar);
}

OnboardingServices::LoginOutcome OnboardingModel::enableLoginItem() {
    if (!services_.enableLoginItem)
        throw std::runtime_error("The login item is not available in this build.");
    return services_.enableLoginItem();
}

void OnboardingModel::openLoginSettings() {
    if (services_.openLoginSettings)
        services_.openLoginSettings();
}

void OnboardingModel::openLink(const QUrl& url) {
    services_.openURL(url);
}

LogoSpinner* OnboardingModel::logo() const {
    if (!logo_)
        logo_ = std::make_unique<LogoSpinner>(introReduceMotion_);
    return logo_.get();
}

void OnboardingModel::paste(const QString& text) {
    services_.pasteboard->setText(text);
}
