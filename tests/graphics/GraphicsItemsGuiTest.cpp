#include "ViewChecks.h"
#include "graphics/LogoFrames.h"
#include "graphics/LogoMesh.h"
#include "graphics/LogoRaster.h"
#include "graphics/RouteClock.h"
#include "graphics/RouteField.h"
#include "graphics/RouteFrame.h"
#include "graphics/RouteTimeline.h"
#include "graphics/SpinningLogo.h"
#include "support/Wait.h"
#include "ui/FrameTicker.h"
#include "ui/SteppedAnimationDriver.h"
#include "ui/ViewEnvironment.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

// Under the software renderer: the same pictures computed on the CPU.
TEST(GraphicsItemsInSoftware, RouteField) {
    ViewChecks::routeFieldMatchesTheFragmentFunction();
}

TEST(GraphicsItemsInSoftware, SpinningLogo) {
    ViewChecks::spinningLogoMatchesTheSoftwarePicture();
}

TEST(GraphicsItemsInSoftware, WindowsDrawInSoftware) {
    auto* item = new QQuickItem;
    ShownItem shown(item, {10, 10});
    EXPECT_EQ(shown.window().rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
}

// Frames move on with the animation clock; with less motion the picture holds until a view
// changes what it shows.
TEST(GraphicsItemsInSoftware, LessMotionHoldsThePicture) {
    SteppedAnimationDriver animations;
    double now = 5;
    RouteClock::Override clock([&now] { return now; });
    for (const bool less : {false, true}) {
        ViewEnvironment::Override motion({nullptr, nullptr, {}, [less] { return less; }, {}});
        now = 5;
        auto* timeline = new RouteTimeline;
        ShownItem shown(timeline, {10, 10});
        EXPECT_EQ(timeline->now(), 5);
        now = 9;
        animations.step(50);
        EXPECT_EQ(timeline->now(), less ? 5 : 9) << less;
        RouteFrame::shared().refresh();
        EXPECT_EQ(timeline->now(), 9) << "a new still";
    }
}

// Where the scene graph paints on the CPU, the illustration moves on every other display frame
// of 1/60 s, as each of its frames repaints everything it covers.
TEST(GraphicsItemsInSoftware, TheIllustrationMovesOnEveryOtherFrame) {
    SteppedAnimationDriver animations;
    ViewEnvironment::Override motion({nullptr, nullptr, {}, [] { return false; }, {}});
    ShownItem shown(new RouteField, {20, 20});
    int moments = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&RouteFrame::shared(), &RouteFrame::ticked, [&moments] { ++moments; });
    for (int frame = 0; frame < 60; ++frame)
        animations.step(frame % 3 == 2 ? 17 : 16);
    QObject::disconnect(counting);
    EXPECT_EQ(moments, 30);
}

// A hidden or minimised window keeps its items visible: the route, and the clock the page's
// bindings read, follow the frame clock only while their window is shown too.
TEST(GraphicsItemsInSoftware, AHiddenWindowDrawsNoFrames) {
    SteppedAnimationDriver animations;
    ViewEnvironment::Override motion({nullptr, nullptr, {}, [] { return false; }, {}});
    const std::vector<std::pair<const char*, std::function<QQuickItem*()>>> items = {
        {"route field",
         [] {
             return new RouteField;
         }},
        {"timeline",
         [] {
             return new RouteTimeline;
         }},
    };
    for (const auto& [name, make] : items) {
        QQuickWindow window;
        window.resize(40, 40);
        QQuickItem* item = make(); // placed as QML places it
        item->setParentItem(window.contentItem());
        item->setSize({20, 20});
        const auto frameRuns = [] { // the software scene graph's frame clock
            return FrameTicker::every(30).state() == QAbstractAnimation::Running;
        };
        EXPECT_FALSE(frameRuns()) << name << " in a window never shown";
        window.show();
        EXPECT_TRUE(frameRuns()) << name;
        window.hide();
        EXPECT_FALSE(frameRuns()) << name << " in a hidden window";
        window.show();
        window.showMinimized();
        EXPECT_TRUE(waitUntil([&] { return !frameRuns(); })) << name << " in a minimised window";
        window.showNormal();
        EXPECT_TRUE(waitUntil(frameRuns)) << name << " shown again";
        item->setVisible(false);
        EXPECT_FALSE(frameRuns()) << name << " hidden in a shown window";
    }
}

// A logo that nobody can see turns no frame: faded out, clipped away by what holds it, moved off
// its window, or covered by something opaque; back in sight it turns again.
TEST(GraphicsItemsInSoftware, AnUnseenLogoTurnsNoFrame) {
    SteppedAnimationDriver animations;
    double now = 5;
    RouteClock::Override clock([&now] { return now; });
    ViewEnvironment::Override motion({nullptr, nullptr, {}, [] { return false; }, {}});
    // Nothing to draw and nothing to bake: only its turn is watched.
    LogoSpinner spinner(false, nullptr,
                        std::make_shared<const LogoEnvironment>(LogoEnvironment::of({})));
    auto* holder = new QQuickItem;
    holder->setClip(true);
    auto* logo = new SpinningLogo;
    logo->setParentItem(holder);
    logo->setSize({40, 40});
    logo->setSpinner(&spinner);
    ShownItem shown(holder, {60, 60}); // the holder fills it
    const auto turns = [&] {
        const double before = spinner.angle();
        now += 1;
        animations.step(33);
        return spinner.angle() != before;
    };
    ASSERT_TRUE(turns()) << "in sight";
    const std::vector<std::pair<const char*, std::function<void(bool)>>> hidings = {
        {"faded out",
         [&](bool on) {
             holder->setOpacity(on ? 0 : 1);
         }},
        {"clipped away",
         [&](bool on) {
             logo->setX(on ? 61 : 0);
         }},
        {"off the window",
         [&](bool on) {
             holder->setX(on ? 61 : 0);
         }},
        {"covered",
         [&](bool on) {
             logo->setCovered(on);
         }},
    };
    for (const auto& [name, hide] : hidings) {
        hide(true);
        EXPECT_FALSE(turns()) << name;
        hide(false);
        EXPECT_TRUE(turns()) << name << ", back in sight";
    }
}

// The turning logo draws each step of its turn once: once every step was shown, later turns show
// the kept pictures, each the same as drawn afresh. Out of sight it keeps them, and draws none
// anew when back.
TEST(GraphicsItemsInSoftware, ATurnKeptDrawsNoNewPicture) {
    SteppedAnimationDriver animations;
    double now = 5;
    RouteClock::Override clock([&now] { return now; });
    ViewEnvironment::Override motion({nullptr, nullptr, {}, [] { return false; }, {}});
    LogoSpinner spinner(false, std::make_shared<const LogoMesh>(*LogoMesh::parse(ViewChecks::cube)),
                        ViewChecks::room());
    auto* logo = new SpinningLogo;
    logo->setSpinner(&spinner);
    const QSize size(120, 90);
    const int before = LogoRaster::drawn();
    ShownItem shown(logo, size);
    // Frames of 1/30 s, the software scene graph's, for the given turns; the pictures that
    // differ from the one before.
    const int framesATurn = int(2 * std::numbers::pi / LogoSpin::speed * 30);
    const auto turn = [&](double turns) {
        int changes = 0;
        QImage last = shown.grab();
        const int frames = int(turns * framesATurn);
        for (int i = 0; i < frames; ++i) {
            now += 1.0 / 30;
            animations.step(33);
            QImage image = shown.grab();
            changes += image != last;
            last = std::move(image);
        }
        return changes;
    };

    // A turn at 30 frames a second passes over some of its steps; the next turns show them.
    turn(1.2);
    for (int more = 0; more < 10 && LogoRaster::drawn() - before < LogoFrames::steps; ++more)
        turn(1);
    EXPECT_EQ(LogoRaster::drawn() - before, LogoFrames::steps) << "each step drawn once";
    const int kept = LogoRaster::drawn();
    EXPECT_GT(turn(1), framesATurn * 9 / 10) << "it still turns";
    EXPECT_EQ(LogoRaster::drawn(), kept) << "from the kept pictures";

    const QImage fresh = LogoRaster::render(
        *spinner.mesh(), spinner.camera(size, LogoFrames::angle(LogoFrames::step(spinner.angle()))),
        *spinner.environment(), size);
    const QImage shownNow = shown.grab();
    int differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = shownNow.pixel(x, y), b = fresh.pixel(x, y); // over black
            differing += qRed(a) != qRed(b) || qGreen(a) != qGreen(b) || qBlue(a) != qBlue(b);
        }
    EXPECT_EQ(differing, 0) << "a kept picture is the one drawn";

    QQuickWindow& window = shown.window();
    const int drawn = LogoRaster::drawn(); // with the picture drawn to compare
    const std::vector<std::pair<const char*, std::function<void(bool)>>> hidings = {
        {"its window hidden",
         [&](bool on) {
             on ? window.hide() : window.show();
         }},
        {"its window minimised",
         [&](bool on) {
             on ? window.showMinimized() : window.showNormal();
         }},
        {"covered",
         [&](bool on) {
             logo->setCovered(on);
         }},
    };
    for (const auto& [name, hide] : hidings) {
        hide(true);
        for (int i = 0; i < 30; ++i) {
            now += 1.0 / 60;
            animations.step(16);
        }
        hide(false);
        ASSERT_TRUE(waitUntil([&] { return window.isExposed(); })) << name;
        EXPECT_GT(turn(0.3), 0) << name << ": it turns again";
        EXPECT_EQ(LogoRaster::drawn(), drawn) << name << ": nothing drawn anew";
    }
}
