/*
 * Turns the CLI problem and installer state held by the menu body into the card's texts, and
 * passes its button presses to the companion's commands. A body change runs read(), which caches
 * the finished texts in content_ for the getters. content() works from its arguments alone, so it
 * needs no body. The Terminal path runs beside this and fills terminalNote_ from the panel's
 * messages while its command is open.
 */
#include "menu/panel/CLIProblemCardModel.h"

#include "companion/CompanionCommands.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuBody.h"

#include <QPointer>

CLIProblemCardModel::Content
CLIProblemCardModel::content(CLIProblem problem, const CLIGateway::InstallState& install,
                             const std::optional<CLIAdvice::Words>& advice) {
    using Case = CLIGateway::InstallState::Case;
    const bool missing = problem == CLIProblem::missing;
    Content c;
    c.title = missing ? QStringLiteral("Pelm CLI isn't installed")
                      : QStringLiteral("Pelm CLI needs an update");
    c.explanation =
        missing ? QStringLiteral(
                      "This app reads your Corvane usage and harnesses through the Pelm CLI.")
                : QStringLiteral("This version of the CLI is missing a command the app needs.");
    c.working = install.which == Case::working;
    if (advice) {
        // The installer would only refuse: the card says what to do, and its button looks again.
        c.buttonSymbol = c.working ? QString() : QStringLiteral("arrow.clockwise");
        c.buttonText = c.working ? QStringLiteral("Checking…") : QStringLiteral("Check again");
        // A missing CLI shows the help alone; an outdated one shows the problem, a space and the
        // help. A non-empty command follows on its own line.
        c.status = (missing ? advice->help : advice->problem + QLatin1Char(' ') + advice->help) +
                   (advice->command.isEmpty() ? QString() : QLatin1Char('\n') + advice->command);
        return c;
    }
    if (c.working) {
        c.buttonText = QStringLiteral("Installing…");
        c.status = QStringLiteral("This takes a minute. The app checks again when it finishes.");
        return c;
    }
    c.buttonSymbol = missing ? QStringLiteral("arrow.down.circle")
                             : QStringLiteral("arrow.triangle.2.circlepath");
    c.buttonText = missing ? QStringLiteral("Install Pelm CLI") : QStringLiteral("Update Pelm CLI");
    c.failed = install.which == Case::failed;
    c.status = c.failed ? install.failure : QStringLiteral("Installs in the background.");
    return c;
}

void CLIProblemCardModel::setBody(MenuBody* body) {
    if (!body_.set(body))
        return;
    body_.on(&MenuBody::changed, &CLIProblemCardModel::read);
    read();
}

void CLIProblemCardModel::read() {
    // With no body the last content stays, but changed is still emitted.
    if (body_) {
        const MenuBodyState& s = body_->state();
        // Set before advice() is called, because that reads problem_ to choose its words. A layout
        // without a problem counts as missing.
        problem_ = s.layout.cliProblem.value_or(CLIProblem::missing);
        content_ = content(problem_, s.cliInstall, advice());
    }
    emit changed();
}

std::optional<CLIAdvice::Words> CLIProblemCardModel::advice() const {
    const CompanionWatch* c = body_ ? body_->model() : nullptr;
    // No advice sends content() down its installer branch.
    if (!c || c->gateway().canInstall())
        return std::nullopt;
    const QString retry = QStringLiteral("Check again");
    if (problem_ == CLIProblem::missing)
        return CLIAdvice::missing(c->gateway().search(), retry);
    return CLIAdvice::outdated(c->gateway().cliPath().value_or(QStringLiteral("pelm")), {}, retry);
}

void CLIProblemCardModel::act() {
    const CompanionWatch* c = body_ ? body_->model() : nullptr;
    if (!c || content_.working)
        return;
    if (problem_ == CLIProblem::missing)
        c->commands().installCLI();
    else
        c->commands().updateCLI();
}

void CLIProblemCardModel::tryInTerminal() {
    const CompanionWatch* c = body_ ? body_->model() : nullptr;
    if (!c)
        return;
    // Clears the previous attempt's answer, so it is not taken for the new one.
    terminalNote_.clear();
    emit changed();
    hearTerminal(c);
}

QCoro::Task<void> CLIProblemCardModel::hearTerminal(const CompanionWatch* c) {
    // The card can be destroyed while the coroutine waits. self tells so afterwards; by then Qt
    // has dropped the connection, as the card is its context object.
    QPointer<CLIProblemCardModel> self(this);
    // The model answers in its message: a refusal at once, a terminal that quits at once a
    // moment later. The body's message line stays hidden while the card is shown.
    const auto answer =
        connect(&c->panel(), &PanelState::changed, this, [this, c](PanelState::Field field) {
            if (field != PanelState::Field::message)
                return;
            terminalNote_ = c->panel().messageText();
            emit changed();
        });
    // The connection above has to exist before this call, or a refusal given at once would go
    // unheard.
    auto opening = c->commands().installCLIInTerminal();
    co_await opening;
    if (self)
        disconnect(answer);
}
