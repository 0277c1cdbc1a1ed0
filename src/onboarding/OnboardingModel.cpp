#include "onboarding/OnboardingModel.h"

#include "companion/Companion.h"
#include "graphics/LogoSpinner.h"

#include <QMetaEnum>
#include <QPointer>

namespace {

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

} // namespace

OnboardingModel::OnboardingModel(LaunchOptions options, std::shared_ptr<Companion> preview,
                                 bool connectorsOnly, OnboardingServices services, QObject* parent)
    : QObject(parent), context_(std::move(services), options.cli), install_(context_),
      keys_(context_), cliUpdate_(context_), agents_(context_, keys_, cliUpdate_),
      quitting_(context_), restarts_(context_), menuBar_(context_),
      finish_(context_, connectorsOnly), connectors_(context_),
      signIn_(context_, install_, keys_, connectors_, signInFlow()),
      catalog_(context_, connectors_, connectorsOnly, [this] { return step_ == Step::connectors; }),
      options_(std::move(options)), preview_(std::move(preview)), connectorsOnly_(connectorsOnly) {
    connect(&install_, &OnboardingInstall::changed, this, [this] { emit changed(Field::install); });
    connect(&signIn_, &OnboardingSignIn::changed, this, [this] { emit changed(Field::signIn); });
    connect(&keys_, &OnboardingKeys::changed, this, [this] { emit changed(Field::keys); });
    connect(&cliUpdate_, &OnboardingCLIUpdate::changed, this,
            [this] { emit changed(Field::cliUpdate); });
    connect(&agents_, &OnboardingAgents::changed, this, [this] { emit changed(Field::agents); });
    agents_.pendingMoves = [this] {
        return pendingMoves_;
    };
    connect(&quitting_, &OnboardingQuitting::changed, this,
            [this] { emit changed(Field::quitting); });
    connect(&restarts_, &OnboardingRestarts::changed, this,
            [this] { emit changed(Field::restarts); });
    connect(&menuBar_, &OnboardingMenuBar::changed, this, [this] { emit changed(Field::menuBar); });
    connect(&finish_, &OnboardingFinish::changed, this,
            [this] { emit changed(Field::finishStep); });
    connect(&restarts_, &OnboardingRestarts::finished, this, &OnboardingModel::afterRestarts);
    connect(&connectors_, &OnboardingConnectors::changed, this,
            [this] { emit changed(Field::connectors); });
    connect(&catalog_, &OnboardingCatalog::changed, this, [this] { emit changed(Field::catalog); });
    connect(&catalog_, &OnboardingCatalog::unavailable, this, &OnboardingModel::leaveConnectors);
    connect(&catalog_, &OnboardingCatalog::connected, this, [this] {
        if (onSignedIn)
            onSignedIn();
    });
    const QDateTime created = now();
    lastInteraction_ = created;
    introStarted_ = created;
    step_ = Step::intro;
    if (connectorsOnly_)
        setStep(Step::connectors);
}

OnboardingModel::~OnboardingModel() = default;

OnboardingSignIn::Flow OnboardingModel::signInFlow() {
    OnboardingSignIn::Flow flow;
    flow.onStep = [this] {
        return step_ == Step::signIn;
    };
    flow.advance = [this] {
        go(Step::harnesses);
    };
    flow.onSignedIn = [this] {
        if (onSignedIn)
            onSignedIn();
    };
    flow.afterConnectorCheck = [this](std::function<void()> action) {
        afterConnectorCheck(std::move(action));
    };
    flow.forgetAccount = [this] {
        connectors_.reset();
        catalog_.clear();
        publish(Field::pendingMoves, pendingMoves_, std::set<QString>{});
        keys_.forgetKnown();
    };
    return flow;
}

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
           {{QStringLiteral("agents"), int(agents_.selected().size())},
            {QStringLiteral("connectors"), !connectors_.skipped()},
            {QStringLiteral("outcome"), done ? "ok" : "failed"}},
           done ? TelemetryLevel::info : TelemetryLevel::error);
}

void OnboardingModel::setStep(Step step) {
    publish(Field::step, step_, step);
}

std::optional<CLIError> OnboardingModel::cliErrorOf(const std::exception_ptr& error) {
    return error ? HarnessSetup::cliError(error) : std::nullopt;
}

QDateTime OnboardingModel::now() const {
    return context_.now();
}

QString OnboardingModel::home() const {
    return context_.services.home;
}

const Environment& OnboardingModel::environment() const {
    return *context_.services.environment;
}

void OnboardingModel::record(const QString& name, const TelemetryFields& fields,
                             TelemetryLevel level) {
    context_.record(name, fields, level);
}

void OnboardingModel::recordResult(const QString& name, const TelemetryFields& fields,
                                   const std::exception_ptr& error) {
    context_.recordResult(name, fields, error);
}

QString OnboardingModel::surface() const {
    return connectorsOnly_ ? QStringLiteral("menu") : QStringLiteral("onboarding");
}

QCoro::Task<bool> OnboardingModel::sleep(std::chrono::milliseconds duration, Work work) {
    return context_.sleep(duration, std::move(work));
}

QCoro::Task<bool> OnboardingModel::sleep(std::chrono::milliseconds duration) {
    return context_.sleep(duration);
}

// ---- Derived state

bool OnboardingModel::hasInFlightWork() const {
    if (!connectorsOnly_ && install_.busy())
        return true;
    if (cliUpdate_.working())
        return true;
    if (signIn_.busy())
        return true;
    if (setup_.is(SetupCase::running))
        return true;
    if (connectors_.checking() || connectors_.settingUp() || connectors_.waitingForCheck())
        return true;
    if (quitting_.busy() || restarts_.busy())
        return true;
    if (catalog_.busy())
        return true;
    return finish_.finishing();
}

bool OnboardingModel::blocksUpdate() const {
    return Onboarding::blocksUpdate(hasInFlightWork(), lastInteraction_, now());
}

void OnboardingModel::go(Step step) {
    connectors_.stopWaiting();
    // The window animates the change itself (0.4 s at the tunables' scale).
    setStep(step);
    if (step == Step::harnesses)
        reloadHarnesses();
    if (step == Step::connectors)
        catalog_.open();
}

double OnboardingModel::windowExtra(Step step) const {
    if (step == Step::menuBar)
        return menuBar_.windowExtra();
    if (step == Step::connectors)
        return catalog_.gridGrowth();
    return connectors_.controlsHeight();
}

void OnboardingModel::setNotice(std::optional<QString> notice) {
    publish(Field::notice, notice_, std::move(notice));
}

// ---- Shutdown, pauses and the finish

void OnboardingModel::shutdown() {
    context_.stop();
    catalog_.stop();
    restarts_.stop();
    signIn_.stop();
}

QCoro::Task<void> OnboardingModel::pause(QDateTime until) {
    const qint64 wait = now().msecsTo(until);
    if (wait <= 0)
        co_return;
    auto sleeping = sleep(std::chrono::milliseconds(wait));
    co_await sleeping;
}

void OnboardingModel::finish(bool addMenuBar) {
    if (!finish_.start(addMenuBar))
        return;
    if (onFinish)
        onFinish(addMenuBar);
}

OnboardingServices::LoginOutcome OnboardingModel::enableLoginItem() {
    if (!context_.services.enableLoginItem)
        throw std::runtime_error("The login item is not available in this build.");
    return context_.services.enableLoginItem();
}

void OnboardingModel::openLoginSettings() {
    if (context_.services.openLoginSettings)
        context_.services.openLoginSettings();
}

LogoSpinner* OnboardingModel::logo() const {
    if (!logo_)
        logo_ = std::make_unique<LogoSpinner>(introReduceMotion_);
    return logo_.get();
}

// ---- Connectors and their catalog

void OnboardingModel::afterConnectorCheck(std::function<void()> action) {
    const auto shown = [this] {
        return step_ == Step::intro ? Step::signIn : step_;
    };
    connectors_.afterCheck([this, shown, asked = shown(), action = std::move(action)] {
        if (shown() == asked)
            action();
    });
}

QStringList OnboardingModel::connectorTargets() const {
    return connectors_.targets(agents_.harnesses(), agents_.selected());
}

bool OnboardingModel::connectorAuthorizationNeeded() const {
    return connectors_.authorizationNeeded(agents_.selected());
}

void OnboardingModel::leaveConnectors() {
    if (connectorsOnly_)
        closeWindow();
    else
        go(Step::menuBar);
}
