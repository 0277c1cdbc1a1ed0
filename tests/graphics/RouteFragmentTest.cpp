#include "graphics/RouteFragment.h"

#include "RouteFixtures.h"
#include "graphics/RoutePicture.h"
#include "graphics/RouteRaster.h"
#include "graphics/SoftwarePicture.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Kind = RouteScene::Kind;
constexpr double inf = std::numeric_limits<double>::infinity();

std::array<float, 4> at(const RouteScene& scene, double t, double x, double y) {
    const auto frame = RouteFragment::prepare(RouteUniforms::make(scene, t, 1, 220));
    return RouteFragment::shade(frame, float(x), float(y));
}

float alphaAt(const RouteScene& scene, double t, double x, double y) {
    return at(scene, t, x, y)[3];
}

// The service tier's chip is 200 wide: its edges meet the lines at x 370.5 and 569.5.
constexpr double inletX = 370.5;

class RouteFragmentTest : public ::testing::Test {
protected:
    RouteFixtures::CleanSchedule clean;
};

} // namespace

TEST_F(RouteFragmentTest, WithoutAgentsOnlyTheDestinationLinesShowAndCarrySampleTraffic) {
    RouteSchedule::setPinned(1);
    const RouteScene empty = RouteFixtures::scene({});
    // The upper destination line at its middle: x 615 is v 0.5, 12 pt above the chip's centre.
    EXPECT_GT(alphaAt(empty, 2.9, 615, 98), 0.95) << "request 10 is half-way there";
    EXPECT_NEAR(alphaAt(empty, 3.0, 615, 98), 0.17 * 0.926, 0.01) << "the unpicked line's rail";
    EXPECT_LT(alphaAt(empty, 2.9, 615, 110), 0.002) << "between the two lines";
    EXPECT_LT(alphaAt(empty, 2.9, 300, 110), 0.002) << "no agent lines";

    // Request 10 (sent by the second of two agents) is drawn while nobody sends, or when its
    // own agent sends.
    const struct {
        std::vector<RouteScene::Agent> agents;
        bool drawn;
    } table[] = {
        {{{{240, 110}, Kind::steady}}, true},
        {{{{240, 110}, Kind::connect}}, true},
        {{{{240, 110}, Kind::disconnect, 0.0}}, true},
        {{{{240, 84}, Kind::disconnect, 0.0}, {{240, 136}, Kind::steady}}, true},
        {{{{240, 84}, Kind::steady}, {{240, 136}, Kind::disconnect, 0.0}}, false},
    };
    ASSERT_EQ(RouteSchedule::agent(10, 2), 1);
    for (const auto& c : table)
        EXPECT_EQ(alphaAt(RouteFixtures::scene(c.agents), 2.9, 615, 98) > 0.95, c.drawn)
            << c.agents.size() << " agents, the first of kind " << int(c.agents[0].kind);
}

TEST_F(RouteFragmentTest, AgentLinesLandSpreadOverTheChipsLeftEdge) {
    RouteSchedule::setPinned(1);
    const struct {
        int agents;
        std::vector<double> lit, dark;
    } table[] = {
        {1, {110}, {102, 118}},
        {3, {93, 110, 127}, {101, 119, 85, 135}},
        {10, {93, 110 - 17 + 34.0 / 7 * 3, 127}, {135}},
    };
    for (const auto& c : table) {
        const RouteScene scene = RouteFixtures::steadyAgents(c.agents);
        for (double y : c.lit)
            EXPECT_GT(alphaAt(scene, 0.01, inletX - 0.5, y), 0.3) << c.agents << " at " << y;
        for (double y : c.dark)
            EXPECT_LT(alphaAt(scene, 0.01, inletX - 0.5, y), 0.01) << c.agents << " at " << y;
    }
    // Of ten rows only the first eight have lines.
    const RouteScene ten = RouteFixtures::steadyAgents(10);
    EXPECT_GT(alphaAt(ten, 0.01, 250, RouteFixtures::rowY(7, 10)), 0.3);
    EXPECT_LT(alphaAt(ten, 0.01, 250, RouteFixtures::rowY(8, 10)), 0.002);
}

// One agent's line from (248, 110) to the chip: the point at v 0.2 and its middle (v 0.5).
TEST_F(RouteFragmentTest, ConnectingAndDisconnectingLines) {
    RouteSchedule::setPinned(1);
    const double early = 248 + (inletX - 248) * 0.2, middle = (248 + inletX) / 2;
    // Where no packet passes at 1.86 s (they are at v 0.03, 0.40 and 0.84).
    const double quiet = 248 + (inletX - 248) * 0.215;
    const RouteScene connecting = RouteFixtures::scene({{{240, 110}, Kind::connect, 1, 3, 6}});
    const RouteScene waiting = RouteFixtures::scene({{{240, 110}, Kind::connect, inf, inf, 6}});
    const RouteScene leaving = RouteFixtures::scene({{{240, 110}, Kind::disconnect, 2}});
    const struct {
        const RouteScene& scene;
        double t, x, alpha;
        const char* what;
    } table[] = {
        {waiting, 50, middle, 0.08, "not begun: the rail alone"},
        {connecting, 0.5, middle, 0.08, "before its start"},
        {connecting, 2.0, early, 0.20, "drawn in up to about a third"},
        {connecting, 2.0, middle, 0.08, "not yet drawn this far"},
        {connecting, 3.4, middle, 0.32, "complete once connected"},
        {leaving, 1.86, quiet, 0.32, "still connected"},
        {leaving, 2.25, quiet, 0.17, "half faded"},
        {leaving, 2.6, quiet, 0.08, "gone but its rail"},
    };
    for (const auto& c : table)
        EXPECT_NEAR(alphaAt(c.scene, c.t, c.x, 110), c.alpha, 0.01) << c.what;
}

TEST_F(RouteFragmentTest, FallbackFailureShowsRedAtThePrimary) {
    RouteSchedule::setPinned(RouteSchedule::fallback);
    const RouteScene scene = RouteFixtures::steadyAgents(2);
    const auto burst = at(scene, 0.21 * 4, 670, 96); // just after the primary went down
    EXPECT_GT(burst[0], burst[1] + 0.1);
    EXPECT_LT(at(scene, 0.1 * 4, 670, 96)[3], 0.002) << "no burst while the primary serves";
    const auto down = at(scene, 0.4 * 4, 655, 86.3);
    EXPECT_GT(down[0], down[1]) << "the primary's line is tinted while it is down";
}

TEST_F(RouteFragmentTest, PremultipliedAndTransparentAwayFromTheLines) {
    RouteScene scene = RouteFixtures::steadyAgents(3);
    scene.agents[1] = {{240, 110}, Kind::connect, 1, 5.5, 6};
    for (const double t : {2.0, 6.0, 9.0, 13.2, 16.5, 18.9}) {
        const QImage image = RouteRaster::render(RouteUniforms::make(scene, t, 1, 220), {940, 220});
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p)) << x << "," << y;
            }
        EXPECT_EQ(image.pixel(20, 20), 0u) << t;
        EXPECT_EQ(image.pixel(920, 200), 0u) << t;
    }
}

// The CPU picture skips lines far from a pixel; that must not change what it shows.
TEST_F(RouteFragmentTest, SoftwarePictureMatchesTheFunctionAtEveryPixel) {
    const RouteScene scene = RouteFixtures::steadyAgents(4);
    for (const double scale : {1.0, 2.0})
        for (const double t : {0.9, 4.9, 8.84, 12.5, 18.0, 18.2, 18.5, 19.1}) {
            const RouteUniforms u = RouteUniforms::make(scene, t, scale, 220 * scale);
            const auto frame = RouteFragment::prepare(u);
            const QImage image = RouteRaster::render(u, QSize(940, 220) * scale);
            int worst = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2) {
                    const auto c = RouteFragment::shade(frame, float((x + 0.5) / scale),
                                                        float((y + 0.5) / scale));
                    worst = std::max(
                        worst, std::abs(int(std::lround(c[3] * 255)) - qAlpha(image.pixel(x, y))));
                }
            EXPECT_LE(worst, 1) << "t " << t << " scale " << scale;
        }
}

// Shaded a row of pixels at a time, line by line, the CPU picture is the culled function at
// every pixel, bit for bit: through a line drawing in, the chip's turn, the fallback's flash and
// the new model landing, at 1x and 2x.
TEST_F(RouteFragmentTest, RowsShadeAsTheFunctionDoesEachPixel) {
    RouteScene scene = RouteFixtures::steadyAgents(3);
    scene.agents[1] = {{240, 110}, Kind::connect, 3, 6.5, 2};
    for (const double scale : {1.0, 2.0})
        for (const double t : {4.0, 4.2, 8.84, 10.1, 18.2, 18.5, 19.1}) {
            const auto frame =
                RouteFragment::prepare(RouteUniforms::make(scene, t, scale, 220 * scale));
            const QImage image = RouteRaster::render(frame, float(scale), QSize(940, 220) * scale);
            const float inverse = 1.0f / float(scale);
            int differing = 0;
            for (int x = 0; x < image.width(); ++x) {
                const float px = (float(x) + 0.5f) * inverse;
                const RouteFragment::Column column = RouteFragment::column(frame, px, true);
                for (int y = 0; y < image.height(); ++y)
                    differing += image.pixel(x, y) !=
                                 RouteRaster::pixel(RouteFragment::shade(
                                     frame, column, px, (float(y) + 0.5f) * inverse, true));
            }
            EXPECT_EQ(differing, 0) << "t " << t << " scale " << scale;
        }
}

// Frame after frame the CPU picture draws again only where a line changes and where packets
// move: each frame is still the function's whole picture, through lines drawn in and faded out,
// the strategies' turns, the fallback's failure and the benchmark's new model landing, and the
// tiles the frame names are those whose pixels changed.
TEST_F(RouteFragmentTest, APictureDrawnFrameAfterFrameIsEveryFrameTheWholePicture) {
    RouteScene scene = RouteFixtures::steadyAgents(3);
    scene.agents[1] = {{240, 110}, Kind::connect, 3, 6.5, 2};
    scene.agents[2] = {{240, RouteFixtures::rowY(2, 3)}, Kind::disconnect, 11};
    const auto worst = [](const QImage& a, const QImage& b) {
        int most = 0;
        for (int y = 0; y < a.height(); ++y) {
            const uchar* p = a.constScanLine(y);
            const uchar* q = b.constScanLine(y);
            for (int i = 0; i < a.width() * 4; ++i)
                most = std::max(most, std::abs(int(p[i]) - int(q[i])));
        }
        return most;
    };
    const auto same = [](const QImage& a, const QImage& b, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (std::memcmp(a.constScanLine(y) + area.left() * 4,
                            b.constScanLine(y) + area.left() * 4, size_t(area.width()) * 4))
                return false;
        return true;
    };
    for (const double scale : {1.0, 2.0}) {
        const QSize pixels = QSize(940, 220) * scale;
        RoutePicture picture;
        QImage last;
        int frame = 0;
        for (double t = 0; t < 20.2; t += 1.0 / 20, ++frame) {
            const RouteUniforms u = RouteUniforms::make(scene, t, scale, pixels.height());
            const std::vector<int> changed = picture.draw(u, pixels);
            const QImage& now = picture.image();
            for (int i = 0;
                 !last.isNull() && i < SoftwarePicture::tileCount(pixels, picture.tile()); ++i) {
                const bool named = std::find(changed.begin(), changed.end(), i) != changed.end();
                ASSERT_NE(named,
                          same(now, last, SoftwarePicture::tileRect(pixels, picture.tile(), i)))
                    << "tile " << i << (named ? " named unchanged" : " changed unnamed") << " at t "
                    << t;
            }
            if (scale == 1 || frame % 20 == 0) {
                ASSERT_LE(worst(now, RouteRaster::render(u, pixels)), 1)
                    << "t " << t << " scale " << scale;
            }
            last = now.copy();
        }
    }
}

// A line drawing in eases towards its end for ever: once its head creeps by a fraction of a
// pixel a frame it is drawn again only now and then, never more than one step of colour from
// the whole picture about it.
TEST_F(RouteFragmentTest, AHeadCreepingBySubPixelsIsDrawnAgainOnlyNowAndThen) {
    // One agent connecting, as the progress page's does: expected over 6 s, never done.
    const RouteScene scene = RouteFixtures::scene({{{240, 110}, Kind::connect, 0, inf, 6}});
    for (const double scale : {1.0, 2.0}) {
        const QSize pixels = QSize(940, 220) * scale;
        RoutePicture picture;
        int frames = 0, named = 0;
        for (int frame = 0; frame < 30 * 60; ++frame) {
            const double t = frame / 60.0;
            const RouteUniforms u = RouteUniforms::make(scene, t, scale, pixels.height());
            const std::vector<int> changed = picture.draw(u, pixels);
            const RouteFragment::Frame truth = RouteFragment::prepare(u);
            const auto& head = truth.lines[0];
            const QRect about =
                QRect(int((head.headX - 20) * scale), int((head.headY - 20) * scale),
                      int(40 * scale), int(40 * scale));
            QImage whole = picture.image().copy();
            RouteRaster::paint(whole, truth, float(scale), about);
            for (int y = about.top(); y <= about.bottom(); ++y)
                for (int x = about.left(); x <= about.right(); ++x)
                    for (int c = 0; c < 4; ++c)
                        ASSERT_LE(std::abs(int(picture.image().constScanLine(y)[x * 4 + c]) -
                                           int(whole.constScanLine(y)[x * 4 + c])),
                                  1)
                            << "t " << t << " scale " << scale << " at " << x << "," << y;
            if (t < 10)
                continue;
            const int columns = (pixels.width() + picture.tile() - 1) / picture.tile();
            const int at = int(head.headY * scale) / picture.tile() * columns +
                           int(head.headX * scale) / picture.tile();
            ++frames;
            named += std::find(changed.begin(), changed.end(), at) != changed.end();
        }
        EXPECT_LT(named * 4, frames) << "scale " << scale << ": the head's tile named on " << named
                                     << " of " << frames << " frames";
    }
}

// The picture of a moment is the same after weeks of uptime: with one agent nothing but the
// schedule decides it, and 3,000,000 s is a whole number of 20 s loops.
TEST_F(RouteFragmentTest, SamePictureAfterWeeksOfUptime) {
    const RouteScene scene = RouteFixtures::steadyAgents(1);
    for (const double t : {7.3, 9.71, 17.95}) {
        for (double x = 250; x < 700; x += 7)
            for (double y = 80; y < 140; y += 3)
                ASSERT_EQ(at(scene, t, x, y), at(scene, t + 3e6, x, y))
                    << t << " " << x << "," << y;
    }
}
