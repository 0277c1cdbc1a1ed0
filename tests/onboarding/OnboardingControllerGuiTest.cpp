#include "OnboardingFixture.h"
#include "OnboardingModelTestAccess.h"
#include "app/OnboardingController.h"
#include "graphics/LogoFrames.h"
#include "graphics/LogoRaster.h"
#include "graphics/LogoSpinner.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/window/OnboardingLayout.h"
#include "onboarding/window/OnboardingWindow.h"
#include "platform/UserDefaults.h"
#include "support/Wait.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;
using Step = Onboarding::Step;

// A controller over the stand-in CLI on the fixture's fake time, with the app around it
// reduced to what it is asked.
struct Controller {
    OnboardingFixture f;
    bool menuBar = true;
    bool hasMenuBar = false;
    bool promptNeeded = true;
    int menuBarsStarted = 0;
    int finished = 0;
    std::vector<bool> quits;
    std::unique_ptr<OnboardingController> c;

    explicit Controller(bool connectorsOnly = false) {
        OnboardingController::Parts p;
        p.startMenuBar = [this] {
            ++menuBarsStarted;
            hasMenuBar = menuBar;
            return menuBar;
        };
        p.hasMenuBar = [this] {
            return hasMenuBar;
        };
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect item(screen.right() - 80, screen.top(), 60, 24);
        p.statusItem = [item] {
            return GenieAnimator::Item{[item] { return std::optional<QRect>(item); },
                                       [] {
                                           return true;
                                       }};
        };
        p.promptItem = [item] {
            return LoginPromptWindow::Item{[item] { return std::optional<QRect>(item); }, {}};
        };
        p.loginPromptNeeded = [this] {
            return promptNeeded;
        };
        p.finished = [this] {
            ++finished;
        };
        p.quit = [this](bool afterBackgroundAgent) {
            quits.push_back(afterBackgroundAgent);
        };
        p.genie.clock = &f.scheduler.clock();
        p.genie.scheduler = &f.scheduler;
        p.genie.compositing = [] {
            return true;
        };
        p.genie.reduceMotion = [] {
            return false;
        };
        LaunchOptions options;
        options.cli = TestEnvironment::pelm();
        c = std::make_unique<OnboardingController>(options, connectorsOnly, p, f.services);
    }
    ~Controller() {
        c->shutdown();
        waitUntil([this] { return c->model().runningWorkers() == 0; }, 5s);
    }
    OnboardingModel& m() { return c->model(); }
    OnboardingWindow& w() { return c->window(); }
};

TEST(OnboardingControllerGui, ShowsTheWindowAndFollowsTheSteps) {
    Controller t;
    t.c->show(false);
    EXPECT_TRUE(t.w().isVisible());
    EXPECT_FALSE(t.c->waitingForUser());
    EXPECT_EQ(t.w().size(), QSize(360, 200));
    EXPECT_FALSE(t.w().lightsVisible());
    // The intro grows the window to the sign-in page and hands over to it.
    ASSERT_TRUE(t.f.drive([&] { return t.m().step() == Step::signIn; }));
    EXPECT_TRUE(waitUntil([&] { return t.w().size() == QSize(680, 560); }));
    EXPECT_TRUE(t.w().lightsVisible());
    // A step change resizes around the centre.
    const QPoint centre = t.w().geometry().center();
    t.m().go(Step::connectors);
    EXPECT_TRUE(waitUntil([&] { return t.w().size() == t.w().targetSize().toSize(); }));
    EXPECT_NE(t.w().height(), 560);
    EXPECT_LE((t.w().geometry().center() - centre).manhattanLength(), 2);
}

// The window is seen from its first frame on, never black before it: it stays clear until that
// frame is ready, the frame shows the intro at its start, and the rise plays from there, however
// late that frame comes.
TEST(OnboardingControllerGui, TheWindowIsSeenFromItsFirstFrameWithTheIntroAtItsStart) {
    Controller t;
    FakeClock& clock = t.f.scheduler.clock();
    t.c->show(false);
    EXPECT_TRUE(t.w().isVisible());
    EXPECT_EQ(t.w().opacity(), 0);
    // The window takes 0.9 s to draw; no event is handled meanwhile. What it draws then is the
    // wordmark not yet risen.
    clock.advance(900ms);
    const OnboardingIntro& intro = t.m().intro();
    EXPECT_EQ(intro.time(clock.now()), 0);
    EXPECT_EQ(t.w().canvas().introFrame().value("reveal").toDouble(), 0);
    ASSERT_TRUE(waitUntil([&] { return t.w().opacity() == 1; }));
    EXPECT_LT(intro.time(clock.now()), 0.001);
    const double scale = t.f.services.tunables.timeScale;
    EXPECT_NEAR(intro.time(clock.now().addMSecs(300)), 0.3 * scale, 0.001);
}

// The sign-in page's logo lies under the intro's opaque field until its wipe: meanwhile it draws
// no picture and its turn rests, however long the intro holds; once the wipe begins it draws,
// from the pose it rested at.
TEST(OnboardingControllerGui, TheLogoRestsUnderTheIntroUntilItsWipeBegins) {
    Controller t;
    t.c->show(false);
    const LogoSpinner& logo = *t.m().logo();
    // Fake time stands still while the environment bakes: the intro has not risen yet.
    ASSERT_TRUE(waitUntil([&] { return logo.prepared(); }, 60s));
    const int before = LogoRaster::drawn();
    std::optional<double> firstDrawn;
    QObject::connect(&t.w(), &QQuickWindow::frameSwapped, &t.w(), [&] {
        if (!firstDrawn && LogoRaster::drawn() > before)
            firstDrawn = logo.angle();
    });
    int drawnUnder = 0;
    double turnedUnder = 0;
    int framesUnder = 0;
    QObject::connect(&t.w(), &QQuickWindow::frameSwapped, &t.w(), [&] { ++framesUnder; });
    // In slices of 1 ms, so that many frames are drawn however loaded the machine.
    ASSERT_TRUE(t.f.drive(
        [&] {
            if (t.w().canvas().introFrame().value("wipe").toDouble() > 0)
                return true;
            drawnUnder = LogoRaster::drawn() - before;
            turnedUnder = std::max(turnedUnder, logo.angle());
            return false;
        },
        60s, 1ms));
    EXPECT_GT(framesUnder, 10) << "the intro played over the page";
    EXPECT_EQ(drawnUnder, 0) << "no picture under the field";
    EXPECT_EQ(turnedUnder, 0) << "the turn rests";
    ASSERT_TRUE(waitUntil([&] { return firstDrawn.has_value(); }));
    EXPECT_EQ(LogoFrames::step(*firstDrawn), 0) << "from the pose it rested at";
    ASSERT_TRUE(t.f.drive([&] { return t.m().step() == Step::signIn; }));
    EXPECT_TRUE(waitUntil([&] { return logo.angle() > 0; })) << "it turns on the page";
}

// The progress page is wider than the agents page: the window takes its width before it draws
// again, never animating up to it under a page cut to the old width.
TEST(OnboardingControllerGui, TheProgressPageNeverDrawsCutToTheOldWidth) {
    Controller t;
    t.c->show(false);
    ASSERT_TRUE(t.f.drive([&] { return t.m().step() == Step::signIn; }));
    t.m().go(Step::harnesses);
    ASSERT_TRUE(waitUntil([&] { return t.w().size() == t.w().targetSize().toSize(); }));
    ASSERT_EQ(t.w().width(), 680);
    OnboardingModelTestAccess::setShowProgress(t.m(), true);
    // As wide as the screen leaves it, 12 points from each side.
    const int room = t.w().screen()->availableGeometry().width() - 24;
    EXPECT_EQ(t.w().width(), std::min(int(OnboardingLayout::progressWidth), room));
    EXPECT_GT(t.w().width(), 680);
}

// The catalog announces its listing through its own model; the window follows its rows.
TEST(OnboardingControllerGui, TheConnectorsStepFitsTheCatalogsRows) {
    Controller t;
    t.c->show(false);
    ASSERT_TRUE(t.f.drive([&] { return t.m().step() == Step::signIn; }));
    t.m().go(Step::connectors);
    ASSERT_TRUE(
        t.f.drive([&] { return t.m().catalog().load().is(OnboardingCatalog::Case::loaded); }));
    // The stand-in lists one row; thirteen connectors take the page's three base rows.
    EXPECT_TRUE(waitUntil([&] { return t.w().height() == 360; }));
    OnboardingModelTestAccess::setCatalog(t.m(), std::vector<CatalogConnector>(13));
    EXPECT_TRUE(
        waitUntil([&] { return t.w().height() == int(OnboardingLayout::connectorsHeight); }));
}

// The visible button titled so, in the window's scene; null without one.
QQuickItem* shownButton(OnboardingWindow& w, const QString& title) {
    for (QQuickItem* item : w.root()->findChildren<QQuickItem*>("primary"))
        if (item->isVisible() && item->property("title").toString() == title)
            return item;
    return nullptr;
}

// A notice under the tiles grows the window; Continue keeps the 32-point margin below it.
TEST(OnboardingControllerGui, ANoticeOnTheConnectorsStepGrowsTheWindowNotTheButtons) {
    Controller t;
    t.c->show(false);
    ASSERT_TRUE(t.f.drive([&] { return t.m().step() == Step::signIn; }));
    t.m().go(Step::connectors);
    ASSERT_TRUE(
        t.f.drive([&] { return t.m().catalog().load().is(OnboardingCatalog::Case::loaded); }));
    OnboardingModelTestAccess::setCatalog(t.m(), std::vector<CatalogConnector>(13));
    ASSERT_TRUE(
        waitUntil([&] { return t.w().height() == int(OnboardingLayout::connectorsHeight); }));
    const QString oneLine = "Couldn't connect GitHub. Corvane returned no link.";
    const QString twoLines = "Couldn't connect GitHub. The CLI took too long to answer, and the "
                             "catalog could not be read again either. Try again.";
    int lastHeight = t.w().height();
    for (const QString& notice : {oneLine, twoLines}) {
        OnboardingModelTestAccess::setCatalogNotice(t.m(), notice);
        EXPECT_TRUE(waitUntil([&] {
            return t.w().height() > lastHeight && t.w().size() == t.w().targetSize().toSize();
        })) << notice.toStdString();
        lastHeight = t.w().height();
        QQuickItem* button = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (button = shownButton(t.w(), "Continue")); }));
        ASSERT_TRUE(button);
        const QRectF box = button->mapRectToScene(button->boundingRect());
        EXPECT_LE(box.bottom(), t.w().height() - OnboardingLayout::margin + 0.5)
            << notice.toStdString();
    }
}

TEST(OnboardingControllerGui, ASignInInTheBrowserBringsForwardOnlyAWindowTheUserHasSeen) {
    Controller t;
    t.c->show(true);
    EXPECT_TRUE(t.c->waitingForUser());
    t.w().hide();
    emit t.m().cameBack();
    EXPECT_FALSE(t.w().isVisible());
    t.c->bringToFront();
    EXPECT_FALSE(t.c->waitingForUser());
    t.w().hide();
    emit t.m().cameBack();
    EXPECT_TRUE(t.w().isVisible());
}

TEST(OnboardingControllerGui, FinishingFliesIntoTheStatusItemAndAsksAboutLogin) {
    Controller t;
    t.c->show(false);
    t.m().finish(true);
    EXPECT_EQ(UserDefaults::standard().integerValue(Onboarding::completedKey), 2);
    EXPECT_TRUE(t.m().isStopped());
    EXPECT_EQ(t.menuBarsStarted, 1);
    // The flight starts 0.12 s later, once the item has settled.
    t.f.scheduler.advance(119ms);
    EXPECT_FALSE(t.c->flight());
    t.f.scheduler.advance(1ms);
    ASSERT_TRUE(t.c->flight());
    for (int i = 0; i < 300 && t.finished == 0; ++i)
        t.f.scheduler.advance(10ms);
    EXPECT_EQ(t.finished, 1);
    EXPECT_FALSE(t.w().isVisible());
    EXPECT_TRUE(t.quits.empty());
    ASSERT_TRUE(LoginPromptWindow::popover());
    EXPECT_EQ(LoginPromptWindow::popover()->model().askTitle(), "Start Corvane when you log in?");
    LoginPromptWindow::popover()->model().dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(LoginPromptWindow::popover());
}

TEST(OnboardingControllerGui, WithoutAMenuBarFinishingEndsTheAppAfterTheBackgroundAgent) {
    for (const bool addMenuBar : {true, false}) {
        Controller t;
        t.menuBar = false;
        t.c->show(false);
        t.m().finish(addMenuBar);
        EXPECT_EQ(UserDefaults::standard().integerValue(Onboarding::completedKey), 2);
        EXPECT_EQ(t.quits, std::vector<bool>{true});
        EXPECT_EQ(t.finished, 0);
        UserDefaults::standard().remove(Onboarding::completedKey);
    }
}

TEST(OnboardingControllerGui, ClosingTheWindow) {
    {
        // The first run's window: the app ends, without waiting for the background agent.
        Controller t;
        t.c->show(false);
        t.w().close();
        EXPECT_TRUE(t.m().isStopped());
        EXPECT_EQ(t.quits, std::vector<bool>{false});
    }
    {
        // One reopened from the menu: back to the menu bar.
        Controller t(true);
        t.hasMenuBar = true;
        t.c->show(false);
        t.w().close();
        EXPECT_TRUE(t.quits.empty());
        EXPECT_EQ(t.finished, 1);
    }
    {
        // Closing as part of finishing is no close by the user.
        Controller t;
        t.menuBar = false;
        t.c->show(false);
        t.m().finish(false);
        t.w().close();
        EXPECT_EQ(t.quits, std::vector<bool>{true});
    }
}

} // namespace
