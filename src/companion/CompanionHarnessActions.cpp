#include "cli/BackgroundAgentPreset.h"
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/SignInPreset.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "platform/UserDefaults.h"
#include "policy/PolicyAccess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

// The harness settings entry points of the model: the action queue, its executor and the agent
// updates run in HarnessActions; the model hands over its published state before each entry
// point and publishes what the engine changes.

// The engines locate the CLI through the model's one search; a model that is gone cancels.
std::function<QCoro::Task<ResolvedCLI>()> Companion::locateForEngines() {
    QPointer<Companion> self(this);
    return [self]() -> QCoro::Task<ResolvedCLI> {
        return [](QPointer<Companion> owner) -> QCoro::Task<ResolvedCLI> {
            if (!owner)
                throw CLIError::cancelled();
            auto locating = owner->gateway().cli();
            co_return co_await locating;
        }(self);
    };
}

// What every engine takes from the model alike: the CLI search, the quit and preview state, the
// error note and, where the engine asks for them, the sign-in state, the CLI's success and the
// telemetry.
template <typename Services> void Companion::shareWithEngine(Services& s) {
    QPointer<Companion> self(this);
    s.locate = locateForEngines();
    s.quitting = [self] {
        return !self || self->quitting_;
    };
    s.isPreview = isPreview_;
    s.note = [self](const std::exception_ptr& error) {
        return self ? self->gateway_->note(error) : CLIGateway::describe(error);
    };
    if constexpr (requires { s.signedIn; })
        s.signedIn = [self] {
            return self && self->isConnected();
        };
    if constexpr (requires { s.cliSucceeded; })
        s.cliSucceeded = [self] {
            if (self)
                self->gateway_->setCLIProblem(std::nullopt);
        };
    if constexpr (requires { s.telemetry; }) {
        CompanionTelemetry* telemetry = services_.telemetry;
        s.telemetry = [telemetry](const QString& name, const TelemetryFields& fields,
                                  const std::optional<TelemetryFailure>& error) {
            telemetry->result(name, fields, error);
        };
    }
}
template void Companion::shareWithEngine(ModelCatalogs::Services&);

HarnessActions& Companion::harnessActions() {
    if (harnessActions_)
        return *harnessActions_;
    QPointer<Companion> self(this);
    HarnessActions::Services s;
    shareWithEngine(s);
    s.harnessEnvironment = [self]() -> QCoro::Task<HarnessActions::Environment> {
        return [](QPointer<Companion> owner) -> QCoro::Task<HarnessActions::Environment> {
            if (!owner)
                co_return HarnessActions::Environment{};
            auto reading = owner->gateway().harnessEnvironment();
            co_return co_await reading;
        }(self);
    };
    s.desktopEnvironment = [self]() -> std::optional<HarnessActions::Environment> {
        if (!self || !self->gateway_->resolved())
            return std::nullopt;
        return self->gateway_->resolved()->harnessEnvironment();
    };
    s.home = services_.home;
    s.ledgerDirectory = QFileInfo(ledgerPath()).path();
    s.scanSessions = [self] {
        if (self && !self->scanning())
            self->scanSessions();
    };
    s.refresh = [self] {
        if (self)
            self->refresh();
    };
    s.prefetchModels = [self] {
        if (self)
            self->prefetchModelCatalogs();
    };
    s.clock = services_.clock;
    s.scheduler = services_.scheduler;
    harnessActions_ = std::make_unique<HarnessActions>(std::move(s));
    connect(harnessActions_.get(), &HarnessActions::changed, this,
            [this](HarnessActions::Field field) { publishHarnessActions(field); });
    return *harnessActions_;
}

void Companion::handHarnessState() {
    HarnessActions& engine = harnessActions();
    HarnessActions::State state = engine.state();
    state.harnesses = harnesses_;
    state.busy = busy_;
    state.revision = revision_;
    state.pendingHarnessChanges = pendingHarnessChanges_;
    state.confirmingHarness = confirmingHarness_;
    state.applyingWorkloads = applyingWorkloads_;
    state.pickerErrors = pickerErrors_;
    state.harnessUpdates = harnessUpdates_;
    state.updatingHarnesses = updatingHarnesses_;
    state.strategySets = strategySets_;
    state.lastStrategies = lastStrategies_;
    state.modelChoices = modelChoices_;
    state.message = message_;
    state.notice = notice_;
    state.extensionMode = extensionMode_;
    state.activeHover = activeHover_;
    state.confirmingSignOut = confirmingSignOut_;
    engine.adopt(std::move(state));
}

void Companion::publishHarnessActions(HarnessActions::Field field) {
    const HarnessActions::State& s = harnessActions_->state();
    revision_ = s.revision;
    lastStrategies_ = s.lastStrategies;
    using F = HarnessActions::Field;
    switch (field) {
    case F::harnesses:
        publish(Field::harnesses, harnesses_, s.harnesses);
        break;
    case F::busy:
        publish(Field::busy, busy_, s.busy);
        break;
    case F::pendingHarnessChanges:
        publish(Field::pendingHarnessChanges, pendingHarnessChanges_, s.pendingHarnessChanges);
        break;
    case F::confirmingHarness:
        publish(Field::confirmingHarness, confirmingHarness_, s.confirmingHarness);
        break;
    case F::applyingWorkloads:
        publish(Field::applyingWorkloads, applyingWorkloads_, s.applyingWorkloads);
        break;
    case F::pickerErrors:
        publish(Field::pickerErrors, pickerErrors_, s.pickerErrors);
        break;
    case F::harnessUpdates:
        publish(Field::harnessUpdates, harnessUpdates_, s.harnessUpdates);
        break;
    case F::updatingHarnesses:
        publish(Field::updatingHarnesses, updatingHarnesses_, s.updatingHarnesses);
        break;
    case F::strategySets:
        publish(Field::strategySets, strategySets_, s.strategySets);
        break;
    case F::message:
        publish(Field::message, message_, s.message);
        break;
    case F::notice:
        publish(Field::notice, notice_, s.notice);
        break;
    case F::extensionMode:
        publish(Field::extensionMode, extensionMode_, s.extensionMode);
        break;
    case F::activeHover:
        publish(Field::activeHover, activeHover_, s.activeHover);
        break;
    case F::confirmingSignOut:
        publish(Field::confirmingSignOut, confirmingSignOut_, s.confirmingSignOut);
        break;
    }
}

bool Companion::canToggleHarness(const Harness& harness) const {
    return HarnessActions::canToggleHarness(harness);
}

void Companion::requestToggleHarness(const QString& id) {
    handHarnessState();
    harnessActions_->requestToggleHarness(id);
}

void Companion::confirmToggleHarness(const QString& id) {
    handHarnessState();
    harnessActions_->confirmToggleHarness(id);
}

void Companion::toggleHarness(const QString& id) {
    if (isPreview_) {
        previewToggle(id);
        return;
    }
    handHarnessState();
    harnessActions_->toggleHarness(id);
}

void Companion::setModel(const QString& harness, const QString& model) {
    handHarnessState();
    harnessActions_->setModel(harness, model);
}

std::optional<StrategyChoice> Companion::ownWorkload(const QString& harness,
                                                     const QString& id) const {
    const auto set = strategySets_.find(harness);
    if (set == strategySets_.end())
        return std::nullopt;
    for (const StrategyChoice& choice : set->second.workloads())
        if (choice.id() == id)
            return choice;
    return std::nullopt;
}

void Companion::chooseWorkload(const QString& harness, const StrategyChoice& choice) {
    handHarnessState();
    harnessActions_->chooseWorkload(harness, choice);
}

void Companion::updateHarness(const QString& harness) {
    handHarnessState();
    harnessActions_->updateHarness(harness);
}

void Companion::queueBackgroundAgent() {
    handHarnessState();
    harnessActions_->enqueue(HarnessAction::enableBackgroundAgent(), PolicyAccess::read());
}

MenuSignIn& Companion::menuSignIn() {
    if (menuSignIn_)
        return *menuSignIn_;
    QPointer<Companion> self(this);
    MenuSignIn::Services s;
    shareWithEngine(s);
    s.preset = [] {
        const PolicySnapshot snapshot = PolicyAccess::read();
        SignInPreset::PolicyValues values;
        values.ready = snapshot.ready();
        values.managed = snapshot.policy.has_value();
        if (snapshot.policy) {
            values.signInMode = snapshot.policy->value(QStringLiteral("SignInMode"));
            values.signInMethod = snapshot.policy->value(QStringLiteral("SignInMethod"));
            values.signInEmail = snapshot.policy->value(QStringLiteral("SignInEmail"));
        }
        return SignInPreset::load(values, QCoreApplication::arguments(), UserDefaults::standard());
    };
    s.started = [self] {
        if (!self)
            return;
        ++self->revision_;
        self->publish(Field::signOutError, self->signOutError_, std::nullopt);
    };
    s.refresh = [self] {
        if (self)
            self->refresh();
    };
    s.backgroundAgentWanted = [] {
        const PolicySnapshot snapshot = PolicyAccess::read();
        BackgroundAgentPreset::PolicyValues values;
        values.managed = snapshot.policy.has_value();
        values.enableBackgroundAgent = snapshot.policy && snapshot.policy->enableBackgroundAgent;
        values.unmanagedReady = snapshot.state == PolicySnapshot::State::unmanagedReady;
        return BackgroundAgentPreset::enabled(values, UserDefaults::standard());
    };
    s.queueBackgroundAgent = [self] {
        if (self)
            self->queueBackgroundAgent();
    };
    // The sheet finds a managed sign-in's link in the login's output and opens it.
    if (!signInSheet_) {
        SignInSheet::Hooks sheetHooks;
        // The app's browser, like every other link the model opens.
        sheetHooks.openURL = [self](const QUrl& url) {
            if (self && self->hooks_.openURL)
                self->hooks_.openURL(url);
        };
        signInSheet_ = std::make_unique<SignInSheet>(*services_.clock, *services_.scheduler,
                                                     std::move(sheetHooks));
    }
    QPointer<SignInSheet> sheet(signInSheet_.get());
    s.watch = [self, sheet](const SignInPreset& preset, std::function<void()> onOpenBrowser,
                            std::function<void(std::optional<SignInProgress>)> onProgress)
        -> MenuSignIn::StandardError {
        if (!self || !sheet)
            return {};
        std::optional<QString> searchPath;
        if (self->gateway_->resolved())
            searchPath = self->gateway_->resolved()->searchPath;
        return sheet->watch(preset, searchPath, false, std::move(onOpenBrowser),
                            std::move(onProgress));
    };
    s.finish = [sheet](bool succeeded, std::function<void()> comeBack) {
        if (sheet)
            sheet->finish(succeeded, std::move(comeBack));
    };
    menuSignIn_ = std::make_unique<MenuSignIn>(std::move(s));
    connect(menuSignIn_.get(), &MenuSignIn::changed, this, [this] {
        publish(Field::signingIn, signingIn_, menuSignIn_->signingIn());
        publish(Field::signInError, signInError_, menuSignIn_->signInError());
        publish(Field::signInProgress, signInProgress_, menuSignIn_->signInProgress());
    });
    return *menuSignIn_;
}

void Companion::signIn() {
    menuSignIn().signIn();
}

void Companion::cancelSignIn() {
    menuSignIn().cancelSignIn();
}

void Companion::retrySignIn() {
    menuSignIn().retrySignIn();
}
