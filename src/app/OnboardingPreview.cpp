#include "app/OnboardingPreview.h"

#include "companion/Companion.h"
#include "companion/PreviewFixture.h"
#include "graphics/LogoSpinner.h"
#include "menu/panel/MenuPanelModel.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingPreviewAccess.h"
#include "onboarding/login/LoginPromptWindow.h"
#include "onboarding/window/OnboardingWindow.h"
#include "platform/Clock.h"
#include "resources/Fonts.h"
#include "search/SearchSetupPreview.h"
#include "ui/PreviewSnapshot.h"
#include "ui/SoftwareRasterizer.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>

namespace OnboardingPreview {

namespace {

using SearchSetupPreview::value;

using Access = OnboardingPreviewAccess;
using Step = Onboarding::Step;
using CatalogCase = OnboardingCatalog::Case;

// The preview's time stands still, so the intro shows one moment.
class PinnedClock : public Clock {
public:
    QDateTime now() const override { return at_; }
    std::chrono::steady_clock::time_point monotonic() const override { return steady_; }

private:
    QDateTime at_ = Clock::system().now();
    std::chrono::steady_clock::time_point steady_ = Clock::system().monotonic();
};

CatalogConnector connector(const QString& key, const QString& title, bool connected,
                           const QString& availability = QStringLiteral("self_service"),
                           std::optional<QString> channel = std::nullopt) {
    CatalogConnector c;
    c.key = key;
    c.title = title;
    c.availability = availability;
    c.connected = connected;
    c.releaseChannel = std::move(channel);
    return c;
}

std::vector<CatalogConnector> sampleCatalog() {
    std::vector<CatalogConnector> list{
        connector("github", "GitHub", true),
        connector("slack", "Slack", false),
        connector("linear", "Linear", false, "self_service", QStringLiteral("beta")),
        connector("notion", "Notion", false, "self_service", QStringLiteral("alpha")),
        connector("jira", "Jira", false, "admin"),
        connector("gmail", "Gmail", false),
        connector("drive", "Google Drive", false),
        connector("wiki", "Company wiki", true, "admin"),
    };
    list.back().internalService = true;
    CatalogConnector sentry = connector("sentry", "Sentry", false, "admin");
    sentry.companySetupRequired = true;
    list.push_back(sentry);
    return list;
}

std::vector<CatalogConnector> manyConnectors() {
    std::vector<CatalogConnector> list;
    for (int i = 1; i <= 40; ++i)
        list.push_back(connector(QStringLiteral("tool-%1").arg(i), QStringLiteral("Tool %1").arg(i),
                                 i % 7 == 0));
    return list;
}

AccountStatus signedIn() {
    AccountStatus a;
    a.authenticated = true;
    a.user = AccountStatus::User{QStringLiteral("usr_preview"),
                                 QStringLiteral("you@preview.example"), QStringLiteral("Preview")};
    return a;
}

Harness agent(const QString& id, const QString& name, bool installed = true, bool connected = false,
              std::optional<QString> key = std::nullopt) {
    Harness h;
    h.harness = id;
    h.name = name;
    h.installed = installed;
    h.connected = connected;
    h.apiKey = std::move(key);
    return h;
}

std::vector<Harness> sampleAgents() {
    return {agent("claude-code", "Claude Code"), agent("codex", "Codex"),
            agent("opencode", "OpenCode")};
}

// Claude Code with the desktop app folded in, an agent of another account, a connected one
// with its saved key, a beta and one that is not installed.
std::vector<Harness> mixedAgents() {
    const QString key = QStringLiteral("sk-pelm\u2026a1b2");
    return {agent("claude-code", "Claude Code", true, true, key),
            agent("codex", "Codex", true, true, key),
            agent("opencode", "OpenCode"),
            agent("hermes", "Hermes"),
            agent("pi", "Pi", false),
            agent("desktop", "Claude Desktop", true, false)};
}

std::vector<Harness> manyAgents() {
    std::vector<Harness> rows = sampleAgents();
    for (const auto& [id, name] :
         std::vector<std::pair<QString, QString>>{{"pi", "Pi"},
                                                  {"hermes", "Hermes"},
                                                  {"conductor", "Conductor"},
                                                  {"gemini", "Gemini CLI"},
                                                  {"cursor", "Cursor"},
                                                  {"aider", "Aider"},
                                                  {"goose", "Goose"},
                                                  {"amp", "Amp"},
                                                  {"cline", "Cline"}})
        rows.push_back(agent(id, name, rows.size() % 4 != 3));
    return rows;
}

// Three connected agents that share one saved key, none set up yet for this account.
std::vector<Harness> keyedAgents(int count) {
    const QString key = QStringLiteral("sk-pelm\u20267f3c");
    std::vector<Harness> rows{agent("claude-code", "Claude Code"), agent("codex", "Codex"),
                              agent("opencode", "OpenCode"), agent("pi", "Pi", true, true, key)};
    rows.erase(rows.begin() + count, rows.end() - 1);
    return rows;
}

AgentSession session(const QString& harness, qint32 pid, std::optional<QString> terminal,
                     std::optional<QString> tmux, std::optional<bool> busy,
                     std::optional<QString> folder) {
    AgentSession s;
    s.harness = harness;
    s.pid = pid;
    s.started = 1767225600 + pid;
    s.terminal = std::move(terminal);
    s.tmux = std::move(tmux);
    s.busy = busy;
    s.cwd = std::move(folder);
    return s;
}

std::vector<AgentSession> sampleSessions() {
    const QString home = QDir::homePath();
    return {
        session("claude-code", 4101, QStringLiteral("gnome-terminal"), std::nullopt, false,
                home + "/src/corvane"),
        session("codex", 4102, QStringLiteral("kitty"), QStringLiteral("%3"), false, home),
        session("opencode", 4103, QStringLiteral("xterm"), std::nullopt, true, home + "/work/site"),
        session("pi", 4104, QStringLiteral("foot"), std::nullopt, std::nullopt, std::nullopt)};
}

using Apply = std::function<void(OnboardingModel&, const QDateTime&)>;
struct Page {
    QString name;
    // State names in order, the first the default.
    std::vector<std::pair<QString, Apply>> states;
    bool prompt = false;
};

const std::vector<Page>& table() {
    const auto ready = [](OnboardingModel& m) {
        Access::setInstall(m, OnboardingInstall::State::ready());
    };
    static const std::vector<Page> pages{
        {QStringLiteral("intro"),
         {{"rise",
           [](OnboardingModel& m, const QDateTime& now) {
               Access::setIntro(m, now, 0.6, false, std::nullopt);
           }},
          {"hold",
           [](OnboardingModel& m, const QDateTime& now) {
               Access::setIntro(m, now, 1.3, false, std::nullopt);
           }},
          {"waiting",
           [](OnboardingModel& m, const QDateTime& now) {
               Access::setIntro(m, now, 3, false, 1.0);
           }},
          {"wipe",
           [](OnboardingModel& m, const QDateTime& now) {
               Access::setIntro(m, now, 1.95, true, std::nullopt);
           }}}},
        {QStringLiteral("sign-in"),
         {{"signed-in",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               Access::setAccount(m, signedIn());
           }},
          {"signed-out",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
           }},
          {"checking",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
           }},
          {"installing",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               Access::setInstall(m, OnboardingInstall::State::installing(false));
           }},
          {"failed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               Access::setInstall(m, OnboardingInstall::State::failed(QStringLiteral(
                                         "The installer finished, but pelm isn't in "
                                         "~/.local/bin. Retry, or install it in Terminal.")));
           }},
          {"missing",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               Access::setInstall(m, OnboardingInstall::State::missingCLI());
           }},
          {"missing-retrying",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               Access::setInstall(m, OnboardingInstall::State::checking().retry(
                                         OnboardingInstall::State::missingCLI()));
           }},
          {"terminal-failed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               Access::setInstall(m, OnboardingInstall::State::missingCLI());
               m.setNotice(QStringLiteral("Cannot open Terminal: x-terminal-emulator quit as "
                                          "soon as it started (exit status 1)."));
           }},
          {"failed-managed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               Access::setInstall(m, OnboardingInstall::State::failed(QStringLiteral(
                                         "The installer couldn't reach downloads.pelm.ai.")));
               m.setNotice(
                   QStringLiteral("Use the policy-checked in-app installer, or contact IT."));
           }},
          {"waiting",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               Access::setSignIn(m, true, std::nullopt, false, false);
           }},
          {"confirming",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               Access::setSignIn(m, true, SignInProgress::Confirming, false, false);
           }},
          {"done",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               Access::setAccount(m, signedIn());
               Access::setSignIn(m, false, std::nullopt, true, false);
           }},
          {"not-approved",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               Access::setAccount(m, signedIn());
               Access::setConnectors(m, true, ConnectorState::authorizationRequired, 2);
               Access::setSignInError(m, QStringLiteral("Connectors still weren't approved. Try "
                                                        "again, or continue without them."));
           }}}},
        {QStringLiteral("agents"),
         {{"list",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, sampleAgents(), {"claude-code", "codex"});
           }},
          {"mixed",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, mixedAgents(), {"claude-code", "desktop", "opencode"});
               Access::setPendingMoves(m, {"codex"});
           }},
          {"many",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, manyAgents(), {"claude-code", "pi", "hermes"});
           }},
          {"loading",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnessesLoading(m);
           }},
          {"none",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, {agent("codex", "Codex", false)}, {});
           }},
          {"error",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, {}, {});
               Access::setHarnessesError(m, QStringLiteral("Couldn't look for coding agents. "
                                                           "The CLI took too long to answer."));
           }},
          {"connectors",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, sampleAgents(), {"claude-code"});
               Access::setConnectors(m, false, ConnectorState::cliRequired, 0);
               Access::setCLIUpdate(m, false,
                                    {OnboardingCLIUpdate::Case::failed,
                                     QStringLiteral("The installer's download failed.")});
           }},
          {"stalled",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, mixedAgents(), {"claude-code", "desktop"});
               Access::setSetup(m, {OnboardingSetup::Case::running, {}}, false);
               Access::setQuitting(m, {QStringLiteral("Claude")}, true);
           }},
          {"failed",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, sampleAgents(), {"claude-code", "codex"});
               Access::setSetup(m,
                                {OnboardingSetup::Case::failed,
                                 QStringLiteral("Codex didn't take the new settings.")},
                                false);
               Access::setResults(m, {{"claude-code", true}, {"codex", false}});
           }},
          {"progress",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, sampleAgents(), {"claude-code", "codex"});
               Access::setSetup(m, {OnboardingSetup::Case::running, {}}, true);
               Access::setProgress(m, {"claude-code", "codex"}, {"claude-code"});
           }},
          {"key",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, keyedAgents(3), {"claude-code", "codex", "opencode", "pi"});
               Access::setAskingKey(m, {{"codex"}, false});
           }},
          {"key-one",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, keyedAgents(1), {"claude-code", "pi"});
               Access::setAskingKey(m, {});
           }},
          {"restarts",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               const std::vector<AgentSession> sessions = sampleSessions();
               Access::setRestarts(m, sessions, sessions[0].id(), {sessions[1].id()}, std::nullopt);
           }},
          {"restarts-one",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setRestarts(m, {sampleSessions()[0]}, std::nullopt, {}, std::nullopt);
           }},
          {"update",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setCLIUpdate(m, true, {});
           }},
          {"update-failed",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setCLIUpdate(
                   m, true,
                   {OnboardingCLIUpdate::Case::failed,
                    QStringLiteral("The installer couldn't reach downloads.pelm.ai.")});
           }}}},
        {QStringLiteral("connectors"),
         {{"loaded",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, sampleCatalog(), {CatalogCase::loaded, {}});
           }},
          {"loading",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, {}, {CatalogCase::loading, {}});
           }},
          {"waiting",
           [](OnboardingModel& m, const QDateTime& now) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, sampleCatalog(), {CatalogCase::loaded, {}});
               Access::setCatalogWaiting(m, {{QStringLiteral("slack"), now}});
               Access::setCatalogWorking(m, {QStringLiteral("github")});
           }},
          {"notice",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, sampleCatalog(), {CatalogCase::loaded, {}});
               Access::setCatalogNotice(m, QStringLiteral("Slack didn't connect. Try again."));
           }},
          {"many",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, manyConnectors(), {CatalogCase::loaded, {}});
           }},
          {"failed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, {},
                                  {CatalogCase::failed,
                                   QStringLiteral("The CLI took too long to answer. Try again.")});
           }}}},
        {QStringLiteral("connectors-only"),
         {{"loaded",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setCatalog(m, sampleCatalog(), {CatalogCase::loaded, {}});
           }},
          {"failed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setCatalog(
                   m, {}, {CatalogCase::failed, QStringLiteral("Pelm CLI isn't installed.")});
           }}}},
        {QStringLiteral("menu-bar"),
         {{"default",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::menuBar);
           }},
          {"adding",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::menuBar);
               Access::setFinishing(m, true);
           }}}},
        {QStringLiteral("finish"),
         {{"default",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::finish);
           }},
          {"closing",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::finish);
               Access::setFinishing(m, false);
           }}}},
        {QStringLiteral("prompt"),
         {{"ask", {}}, {"approval", {}}, {"failed", {}}, {"hidden", {}}, {"other-display", {}}},
         true},
    };
    return pages;
}

const Page* find(const QString& name) {
    for (const Page& page : table())
        if (page.name == name)
            return &page;
    return nullptr;
}

int fail(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return 1;
}

} // namespace

// The prompt's surface in a state: the popover under a stand-in status item, or a note.
QQuickWindow* showPrompt(const QString& state) {
    using Outcome = OnboardingServices::LoginOutcome;
    const Outcome outcome = state == "approval" ? Outcome::requiresApproval : Outcome::enabled;
    auto enable = [outcome, state]() -> Outcome {
        if (state == "failed")
            throw std::runtime_error("Your organization's Corvane policy is unavailable or does "
                                     "not allow this action. Contact IT.");
        return outcome;
    };
    QScreen* screen = QGuiApplication::primaryScreen();
    if (state == "hidden" || state == "other-display") {
        const auto notice = state == "hidden" ? Genie::Notice::hidden : Genie::Notice::otherDisplay;
        auto model = std::make_unique<LoginPromptModel>(
            enable, [] {}, notice, state == "hidden");
        return LoginPromptWindow::showNote(std::move(model), screen, 24);
    }
    auto model = std::make_unique<LoginPromptModel>(
        enable, [] {}, std::nullopt, true);
    LoginPromptModel* raw = model.get();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
    LoginPromptWindow::Item item;
    item.frame = [area] {
        return std::optional<QRect>(QRect(area.right() - 90, 0, 80, 24));
    };
    LoginPromptWindow* window = LoginPromptWindow::showPopover(std::move(model), item);
    if (state != "ask")
        raw->start();
    return window;
}

bool apply(const QString& pageName, const QString& stateName, OnboardingModel& model,
           const QDateTime& now) {
    const Page* page = find(pageName);
    if (!page || page->prompt)
        return false;
    for (const auto& [state, change] : page->states)
        if (state == stateName) {
            change(model, now);
            return true;
        }
    return false;
}

QStringList pages() {
    QStringList names;
    for (const Page& page : table())
        names << page.name;
    return names;
}

QStringList states(const QString& name) {
    QStringList names;
    if (const Page* page = find(name))
        for (const auto& [state, apply] : page->states)
            names << state;
    return names;
}

int run(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Fonts::install();
    SoftwareRasterizer::chooseSceneGraph();
    const QStringList arguments = app.arguments();
    const QString pageName =
        value(arguments, QStringLiteral("--page")).value_or(QStringLiteral("intro"));
    const Page* page = find(pageName);
    if (!page)
        return fail(QStringLiteral("Unknown page %1; pages: %2")
                        .arg(pageName, pages().join(QStringLiteral(", "))));
    const QString stateName =
        value(arguments, QStringLiteral("--state")).value_or(page->states.front().first);
    const auto state = std::find_if(page->states.begin(), page->states.end(),
                                    [&](const auto& s) { return s.first == stateName; });
    if (state == page->states.end())
        return fail(QStringLiteral("Unknown state %1 of %2; states: %3")
                        .arg(stateName, pageName, states(pageName).join(QStringLiteral(", "))));

    PinnedClock clock;
    std::shared_ptr<Companion> preview;
    std::unique_ptr<MenuPanelModel> panel;
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<OnboardingWindow> onboarding;
    QPointer<QQuickWindow> window;
    if (page->prompt) {
        window = showPrompt(stateName);
    } else {
        preview = std::make_shared<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        panel = std::make_unique<MenuPanelModel>(*preview);
        OnboardingServices services;
        services.clock = &clock;
        services.locate = [](const std::optional<QString>&) {
            return std::optional<ResolvedCLI>();
        };
        model = std::make_unique<OnboardingModel>(LaunchOptions(), preview,
                                                  connectorsOnly(pageName), std::move(services));
        apply(pageName, stateName, *model, clock.now());
        onboarding = std::make_unique<OnboardingWindow>(
            *model, false,
            OnboardingCanvasModel::MenuPreview{
                QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuPreview.qml")),
                panel.get()});
        onboarding->show();
        window = onboarding.get();
    }
    if (!window)
        return fail(QStringLiteral("The preview could not be shown."));
    // The page measures itself (the menu preview) before the window takes its size.
    QTimer fit;
    if (onboarding) {
        fit.setInterval(100);
        QObject::connect(&fit, &QTimer::timeout, onboarding.get(), [&onboarding] {
            const QSize size = onboarding->targetSize().toSize();
            if (onboarding->size() != size)
                onboarding->resize(size);
        });
        fit.start();
    }

    if (const auto snapshot = value(arguments, QStringLiteral("--snapshot"))) {
        bool ok = false;
        double delay =
            value(arguments, QStringLiteral("--delay")).value_or(QString()).toDouble(&ok);
        if (!ok || delay < 0)
            delay = 1.5;
        const QString path = QDir::current().absoluteFilePath(*snapshot);
        auto taken = std::make_shared<bool>(false);
        auto snap = [window, path, taken] {
            if (std::exchange(*taken, true))
                return;
            PreviewSnapshot::finish(window ? window->grabWindow() : QImage(), path);
        };
        QTimer::singleShot(int(delay * 1000), &app, [&app, &model, snap] {
            // The logo draws nothing until its environment, baked in the background, is ready;
            // a logo that never gets ready is pictured as it is after a while.
            LogoSpinner* logo = model ? Access::madeLogo(*model) : nullptr;
            if (!logo || logo->prepared())
                return snap();
            QObject::connect(logo, &LogoSpinner::environmentReady, &app,
                             [snap] { QTimer::singleShot(0, snap); });
            QTimer::singleShot(10000, &app, snap);
        });
    }
    return app.exec();
}

} // namespace OnboardingPreview
