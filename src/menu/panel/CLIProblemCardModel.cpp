#include "menu/panel/CLIProblemCardModel.h"

#include "companion/CompanionCommands.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuBody.h"

CLIProblemCardModel::Content CLIProblemCardModel::content(CLIProblem problem,
                                                          const CLIGateway::InstallState& install) {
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
    if (body_) {
        const MenuBodyState& s = body_->state();
        problem_ = s.layout.cliProblem.value_or(CLIProblem::missing);
        content_ = content(problem_, s.cliInstall);
    }
    emit changed();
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
    // The model answers a refusal at once, in its message.
    terminalNote_.clear();
    const auto answer =
        connect(&c->panel(), &PanelState::changed, this, [this, c](PanelState::Field field) {
            if (field == PanelState::Field::message)
                terminalNote_ = c->panel().messageText();
        });
    c->commands().installCLIInTerminal();
    disconnect(answer);
    emit changed();
}
