#include "ViewTestEnvironment.h"
#include "support/Wait.h"
#include "ui/ActivityIndicator.h"
#include "ui/FrameTicker.h"
#include "ui/ViewEnvironment.h"

#include <QPainter>
#include <QQuickWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

// A spinner follows the frame clock only while it and its window are shown: a hidden window
// keeps its items visible, and nothing may tick for it. On the views' stepped clock: a frame
// ticker beats only while it runs.
TEST(TickingItem, TicksOnlyWhileItAndItsWindowAreShown) {
    ViewTestEnvironment environment;
    FrameTicker& ticker = FrameTicker::every(0);
    int beats = 0;
    QObject::connect(&ticker, &FrameTicker::tick, [&beats] { ++beats; });
    QQuickWindow window, other;
    window.resize(40, 40);
    other.resize(40, 40);
    auto* spinner = new ActivityIndicator(window.contentItem());
    spinner->setSize({20, 20});
    // Whether the spinner follows the ticker, whether the ticker runs and whether it beat
    // during a few frames.
    auto ticking = [&] {
        beats = 0;
        environment.advance(50);
        return std::tuple(spinner->isTicking(), ticker.state() == QAbstractAnimation::Running,
                          beats > 0);
    };
    const auto off = std::tuple(false, false, false), on = std::tuple(true, true, true);
    EXPECT_EQ(ticking(), off) << "in a window never shown";
    window.show();
    EXPECT_EQ(ticking(), on);
    window.hide();
    EXPECT_EQ(ticking(), off) << "in a hidden window";
    window.show();
    window.showMinimized();
    EXPECT_TRUE(waitUntil([&] { return ticking() == off; })) << "in a minimised window";
    window.showNormal();
    EXPECT_TRUE(waitUntil([&] { return ticking() == on; })) << "shown again";
    spinner->setVisible(false);
    EXPECT_EQ(ticking(), off) << "hidden in a shown window";
    spinner->setVisible(true);
    EXPECT_EQ(ticking(), on);
    // Moved into a hidden window it stops, and starts again when that window is shown.
    spinner->setParentItem(other.contentItem());
    EXPECT_EQ(ticking(), off) << "moved into a hidden window";
    other.show();
    EXPECT_EQ(ticking(), on);
    delete spinner;
    EXPECT_EQ(std::get<1>(ticking()), false) << "gone";
}

// A spinner keeps the pictures of its twelve looks: each one it paints is the spokes stroked anew
// at that moment, at 1x and 2x (the software renderer's painter scaled to the item's pixels) and
// after its colour or size changed.
TEST(ActivityIndicator, PaintsItsSpokesAsStroked) {
    ViewTestEnvironment environment;
    ActivityIndicator spinner;
    const auto leadNow = [] {
        const double t = ViewEnvironment::referenceSeconds();
        return int(std::floor((t - std::floor(t)) * 12));
    };
    // Onto a transparent picture of the item's pixels, as the renderer paints it.
    const auto painted = [](QSizeF size, qreal ratio, const std::function<void(QPainter&)>& draw) {
        QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        painter.scale(ratio, ratio);
        draw(painter);
        return image;
    };
    const auto stroked = [](QSizeF size, QColor color, int lead, QPainter& painter) {
        const double r = std::min(size.width(), size.height()) / 2;
        painter.translate(size.width() / 2, size.height() / 2);
        for (int i = 0; i < 12; ++i) {
            QColor spoke(color);
            spoke.setAlphaF(float(0.15 + 0.75 * ((i - lead + 12) % 12) / 11.0));
            painter.setPen(QPen(spoke, r * 0.22, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
            painter.rotate(30);
        }
    };
    const QColor orange("#d97757");
    const std::vector<std::tuple<const char*, QSizeF, QColor>> looks = {
        {"first", {12, 12}, Colors::text()},
        {"a new colour", {12, 12}, orange},
        {"a new size", {18, 18}, orange},
    };
    for (const qreal ratio : {1.0, 2.0, 1.0})
        for (const auto& [name, size, color] : looks) {
            spinner.setSize(size);
            spinner.setColor(color);
            int differing = 0;
            // Each look twice: the second from what was kept.
            for (int step = 0; step < 24; ++step) {
                environment.advance(1000 / 12);
                const int lead = leadNow();
                differing +=
                    painted(size, ratio, [&](QPainter& p) { spinner.paint(&p); }) !=
                    painted(size, ratio, [&](QPainter& p) { stroked(size, color, lead, p); });
            }
            EXPECT_EQ(differing, 0) << name << " at " << ratio << "x";
        }
}
