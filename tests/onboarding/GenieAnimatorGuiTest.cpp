#include "onboarding/flight/GenieAnimator.h"
#include "onboarding/flight/GenieOverlay.h"
#include "support/FakeScheduler.h"
#include "support/Wait.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Phase = GenieAnimator::Phase;

// A shown window, a status item at the top right of the screen and the animator on fake time.
struct Flight {
    FakeScheduler scheduler;
    QQuickWindow window;
    std::optional<QRect> item;
    bool itemVisible = true;
    bool reduceMotion = false;
    bool compositing = true;
    Tunables tunables;
    std::vector<std::optional<Genie::Notice>> landed;
    QPointer<GenieAnimator> run;

    Flight() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        item = QRect(screen.right() - 80, screen.top(), 60, 24);
        window.setColor(Qt::darkGray);
        window.setGeometry(screen.center().x() - 170, screen.center().y() - 140, 340, 280);
        window.show();
    }
    void start() {
        GenieAnimator::Item probe;
        probe.frame = [this] {
            return item;
        };
        probe.visible = [this] {
            return itemVisible;
        };
        GenieAnimator::Services s;
        s.clock = &scheduler.clock();
        s.scheduler = &scheduler;
        s.tunables = tunables;
        s.reduceMotion = [this] {
            return reduceMotion;
        };
        s.compositing = [this] {
            return compositing;
        };
        run = GenieAnimator::run(
            window, probe, [this](std::optional<Genie::Notice> n) { landed.push_back(n); }, s);
    }
    // Fake milliseconds until the flight has left its wait.
    int waited() {
        int ms = 0;
        while (run && run->phase() == Phase::waiting && ms < 5000) {
            scheduler.advance(10ms);
            ms += 10;
        }
        return ms;
    }
    void finish() {
        for (int i = 0; i < 400 && landed.empty(); ++i) {
            scheduler.advance(8ms);
            QCoreApplication::processEvents();
        }
    }
};

TEST(GenieAnimatorGui, WaitsForTheItemToSettle) {
    {
        // An item that stays put: ten steady checks 50 ms apart.
        Flight f;
        f.start();
        EXPECT_EQ(f.waited(), 500);
        EXPECT_EQ(f.run->phase(), Phase::strips);
    }
    {
        // One that keeps moving: the 40 tries run out after 2 s and the flight goes anyway.
        Flight f;
        f.start();
        int moves = 0;
        while (f.run && f.run->phase() == Phase::waiting && moves < 200) {
            f.item->translate(-1, 0);
            f.scheduler.advance(50ms);
            ++moves;
        }
        EXPECT_EQ(moves, 40);
        EXPECT_EQ(f.run->route(), Genie::Route::genie());
    }
    {
        // None at all: the same 2 s, then to the top of the screen, with a notice.
        Flight f;
        f.item.reset();
        f.start();
        EXPECT_EQ(f.waited(), 2000);
        EXPECT_EQ(f.run->route(), Genie::Route::fade(Genie::Notice::hidden));
        f.finish();
        EXPECT_EQ(f.landed, (std::vector<std::optional<Genie::Notice>>{Genie::Notice::hidden}));
    }
}

TEST(GenieAnimatorGui, TheMotionForEachRouteAndItsLength) {
    struct Case {
        bool reduceMotion, visible;
        double timeScale;
        Phase phase;
        double duration;
        std::optional<Genie::Notice> notice;
    };
    const Case cases[] = {
        {false, true, 1, Phase::strips, 0.65, std::nullopt},
        {true, true, 1, Phase::picture, 0.35, std::nullopt},
        {false, true, 2, Phase::strips, 0.325, std::nullopt},
        {true, true, 2, Phase::picture, 0.175, std::nullopt},
        {true, false, 1, Phase::picture, 0.35, Genie::Notice::hidden},
        {false, false, 1, Phase::strips, 0.65, Genie::Notice::hidden},
    };
    for (const Case& c : cases) {
        Flight f;
        f.reduceMotion = c.reduceMotion;
        f.itemVisible = c.visible;
        f.tunables.timeScale = c.timeScale;
        f.start();
        f.waited();
        ASSERT_TRUE(f.run);
        EXPECT_EQ(f.run->phase(), c.phase) << c.reduceMotion << c.visible << c.timeScale;
        EXPECT_DOUBLE_EQ(f.run->duration(), c.duration);
        ASSERT_TRUE(f.run->overlay());
        const std::size_t pieces = f.run->overlay()->pieces().size();
        EXPECT_EQ(pieces, c.phase == Phase::strips ? 140u : 1u);
        // The window is hidden behind its picture while it flies...
        EXPECT_EQ(f.window.opacity(), 0);
        f.finish();
        // ...and left hidden at full opacity, the overlay gone, the caller told once.
        EXPECT_EQ(f.landed, (std::vector<std::optional<Genie::Notice>>{c.notice}));
        EXPECT_FALSE(f.window.isVisible());
        EXPECT_EQ(f.window.opacity(), 1);
        // The run lets go of itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(f.run);
    }
}

TEST(GenieAnimatorGui, WithoutACompositorTheWindowOnlyFades) {
    Flight f;
    f.compositing = false;
    f.tunables.timeScale = 2; // the fallback fade is not scaled
    f.start();
    f.waited();
    ASSERT_TRUE(f.run);
    EXPECT_EQ(f.run->phase(), Phase::fading);
    EXPECT_EQ(f.run->overlay(), nullptr);
    EXPECT_DOUBLE_EQ(f.run->duration(), 0.25);
    f.scheduler.advance(130ms);
    EXPECT_NEAR(f.window.opacity(), 0.5, 0.05);
    f.finish();
    EXPECT_EQ(f.landed.size(), 1u);
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(f.window.opacity(), 1);
}

TEST(GenieAnimatorGui, APulseLightsTheItemTwice) {
    FakeScheduler scheduler;
    std::vector<bool> lights;
    GenieAnimator::pulse([&](bool on) { lights.push_back(on); }, scheduler);
    scheduler.advance(650ms);
    EXPECT_EQ(lights, (std::vector<bool>{true, false, true}));
    scheduler.advance(10ms);
    EXPECT_EQ(lights, (std::vector<bool>{true, false, true, false}));
}

} // namespace
