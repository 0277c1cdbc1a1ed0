#include "cli/BackgroundAgentPreset.h"
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/SignInPreset.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "policy/PolicyAccess.h"
#include "signin/SignInSheet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

// The harness engines the model owns: the action queue with its executor and agent updates, the
// model catalogs and the menu sign-in, each given the model's CLI search, quit state and note;
// each publishes its own state.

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

// What every engine takes from the model alike: the CLI search (none where there is no CLI),
// the quit state, the error note and, where the engine asks for them, the sign-in state, the
// CLI's success and the telemetry.
template <typename Services> void Companion::shareWithEngine(Services& s) {
    QPointer<Companion> self(this);
    if (gateway_->canRun())
        s.locate = locateForEngines();
    s.quitting = [self] {
        return !self || self->quitting_;
    };
    s.note = [self](const std::exception_ptr& error) {
        return self ? self->gateway_->note(error) : CLIGateway::describe(error);
    };
    if constexpr (requires { s.signedIn; })
        s.signedIn = [self] {
            return self && self->scope_.connected();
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

void Companion::makeHarnessActions() {
    QPointer<Companion> self(this);
    HarnessActions::Services s;
    shareWithEngine(s);
    s.harnessEnvironment = [self]() -> QCoro::Task<Environment> {
        return [](QPointer<Companion> owner) -> QCoro::Task<Environment> {
            if (!owner)
                co_return Environment{};
            auto reading = owner->gateway().harnessEnvironment();
            co_return co_await reading;
        }(self);
    };
    s.desktopEnvironment = [self]() -> std::optional<Environment> {
        if (!self || !self->gateway_->resolved())
            return std::nullopt;
        return self->gateway_->resolved()->harnessEnvironment();
    };
    s.home = services_.home;
    s.ledgerDirectory = QFileInfo(ledgerPath()).path();
    s.scanSessions = [self] {
        if (self && !self->restarts_->scanningSessions())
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
    s.changes = services_.harnessChanges;
    s.clock = services_.clock;
    s.scheduler = services_.scheduler;
    s.panel = panel_.get();
    s.workloads = workloads_.get();
    s.catalogs = modelCatalogs_.get();
    harnessActions_ = std::make_unique<HarnessActions>(std::move(s));
}

void Companion::queueBackgroundAgent() {
    harnessActions_->enqueue(HarnessAction::enableBackgroundAgent(), PolicyAccess::read());
}

void Companion::makeMenuSignIn() {
    QPointer<Companion> self(this);
    MenuSignIn::Services s;
    shareWithEngine(s);
    s.preset = [] {
        return SignInPreset::current(QCoreApplication::arguments());
    };
    s.started = [self] {
        if (!self)
            return;
        self->harnessActions_->bumpRevision();
        self->account_->setSignOutError(std::nullopt);
    };
    s.refresh = [self] {
        if (self)
            self->refresh();
    };
    s.backgroundAgentWanted = &BackgroundAgentPreset::enabledNow;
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
}
