/*
 * Shows one onboarding page, or the login prompt, in a state named on the command line, and can
 * write a picture of it. run looks the page and state up in the page table and then goes one of
 * two ways: a prompt page goes to showPrompt, while another page gets a model on sample data,
 * which apply changes before the window is built on it. The model and the state's change take
 * their time from one pinned clock. A snapshot is taken after a delay, and waits for the logo if
 * the model has made one that is not yet prepared.
 */
#include "app/OnboardingPreview.h"

#include "app/OnboardingPreviewPages.h"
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
using OnboardingPreviewPages::find;
using OnboardingPreviewPages::Page;
using OnboardingPreviewPages::table;

// The preview's time stands still, so the intro shows one moment.
class PinnedClock : public Clock {
public:
    QDateTime now() const override { return at_; }
    std::chrono::steady_clock::time_point monotonic() const override { return steady_; }

private:
    // Both times are read once, when the clock is made. A moment set relative to now() stays at
    // the same distance from it however long the preview runs.
    QDateTime at_ = Clock::system().now();
    std::chrono::steady_clock::time_point steady_ = Clock::system().monotonic();
};

// The 1 is passed on as the exit status; run returns it before the event loop starts.
int fail(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return 1;
}

} // namespace

// The prompt's surface in a state: the popover under a stand-in status item, or a note.
QQuickWindow* showPrompt(const QString& state) {
    using Outcome = OnboardingServices::LoginOutcome;
    // Only "approval" changes the outcome. The other names get enabled, which "failed" never
    // returns because it throws first.
    const Outcome outcome = state == "approval" ? Outcome::requiresApproval : Outcome::enabled;
    // Stands in for the real login item, so pressing the button changes nothing on the system. It
    // keeps copies of outcome and state because it can run after this function has returned.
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
    // The model is moved into the popover below, so this pointer is the way to reach it
    // afterwards.
    LoginPromptModel* raw = model.get();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
    LoginPromptWindow::Item item;
    item.frame = [area] {
        return std::optional<QRect>(QRect(area.right() - 90, 0, 80, 24));
    };
    LoginPromptWindow* window = LoginPromptWindow::showPopover(std::move(model), item);
    // "approval" and "failed" show what follows the question, so the enabling is started at once;
    // "ask" leaves the question standing.
    if (state != "ask")
        raw->start();
    return window;
}

bool apply(const QString& pageName, const QString& stateName, OnboardingModel& model,
           const QDateTime& now) {
    // The prompt page's states hold empty functions, and calling an empty std::function throws, so
    // the page is turned away before the search.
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

// An unknown page gives an empty list, the same as a page without states would.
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
    // front() needs the page to have at least one state, which holds for each page in the table.
    // With no arguments this gives "intro" and "rise".
    const QString stateName =
        value(arguments, QStringLiteral("--state")).value_or(page->states.front().first);
    const auto state = std::find_if(page->states.begin(), page->states.end(),
                                    [&](const auto& s) { return s.first == stateName; });
    if (state == page->states.end())
        return fail(QStringLiteral("Unknown state %1 of %2; states: %3")
                        .arg(stateName, pageName, states(pageName).join(QStringLiteral(", "))));

    // The model keeps a plain pointer to this clock. Locals are destroyed in reverse order, so the
    // window goes first, then the model, the panel and the companion, and the clock outlives them.
    PinnedClock clock;
    std::shared_ptr<Companion> preview;
    std::unique_ptr<MenuPanelModel> panel;
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<OnboardingWindow> onboarding;
    // Covers both ways: the onboarding window is owned by the pointer above, the prompt's is not
    // owned here. The QPointer turns null if either is destroyed before the snapshot.
    QPointer<QQuickWindow> window;
    if (page->prompt) {
        window = showPrompt(stateName);
    } else {
        preview = std::make_shared<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        panel = std::make_unique<MenuPanelModel>(*preview);
        OnboardingServices services;
        services.clock = &clock;
        // Finding no CLI, whatever path is asked for, keeps the preview independent of what is
        // installed on the machine.
        services.locate = [](const std::optional<QString>&) {
            return std::optional<ResolvedCLI>();
        };
        model = std::make_unique<OnboardingModel>(LaunchOptions(), preview,
                                                  connectorsOnly(pageName), std::move(services));
        // Runs before the window is built, so the window starts out in the chosen state. The
        // result can be ignored because page and state were checked above.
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
    // The wanted size can change as the page is measured, so it is compared every 100 ms and the
    // window resized only when it differs. The prompt's window sizes itself and gets no timer.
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
        // A missing, unreadable or negative delay becomes 1.5 seconds: "0.25" gives 250 ms, while
        // "-1" and "soon" give 1500 ms.
        double delay =
            value(arguments, QStringLiteral("--delay")).value_or(QString()).toDouble(&ok);
        if (!ok || delay < 0)
            delay = 1.5;
        const QString path = QDir::current().absoluteFilePath(*snapshot);
        // Shared by the copies of snap, since the logo's signal and the fallback timer can both
        // call it; the first call takes the picture and later ones return.
        auto taken = std::make_shared<bool>(false);
        auto snap = [window, path, taken] {
            if (std::exchange(*taken, true))
                return;
            // A window already gone gives a null image, which is left to finish to deal with.
            PreviewSnapshot::finish(window ? window->grabWindow() : QImage(), path);
        };
        QTimer::singleShot(int(delay * 1000), &app, [&app, &model, snap] {
            // The logo draws nothing until its environment, baked in the background, is ready;
            // a logo that never gets ready is pictured as it is after a while.
            LogoSpinner* logo = model ? Access::madeLogo(*model) : nullptr;
            if (!logo || logo->prepared())
                return snap();
            // The zero timer puts the picture off to a later turn of the event loop, after the
            // other handlers of this signal have run.
            QObject::connect(logo, &LogoSpinner::environmentReady, &app,
                             [snap] { QTimer::singleShot(0, snap); });
            // The fallback counts from the end of the delay, so with the default a logo that never
            // gets ready is pictured after about 11.5 seconds.
            QTimer::singleShot(10000, &app, snap);
        });
    }
    return app.exec();
}

} // namespace OnboardingPreview
