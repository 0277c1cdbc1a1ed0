#include "graphics/SteadyLight.h"

#include "RouteFixtures.h"
#include "graphics/RouteRaster.h"

#include <cstring>
#include <gtest/gtest.h>

// Frame after frame, through lines drawn in and faded out, weights changing, the chip's turns
// moving every line and the fallback's failure, pixels shaded from the kept shapes are those
// shaded afresh, bit for bit: a tile kept from a line that has since moved would show.
TEST(SteadyLight, KeptShapesShadeAsAfresh) {
    RouteFixtures::CleanSchedule clean;
    RouteScene scene = RouteFixtures::steadyAgents(3);
    scene.agents[1] = {{240, 110}, RouteScene::Kind::connect, 3, 6.5, 2};
    scene.agents[2] = {{240, RouteFixtures::rowY(2, 3)}, RouteScene::Kind::disconnect, 11};
    for (const double scale : {1.0, 2.0}) {
        const QSize pixels = QSize(940, 220) * scale;
        SteadyLight light;
        light.reset(pixels, float(scale), 32 * int(scale));
        QImage kept(pixels, QImage::Format_ARGB32_Premultiplied);
        QImage afresh(pixels, QImage::Format_ARGB32_Premultiplied);
        std::optional<RouteFragment::Frame> last;
        int differing = 0;
        for (double t = 0; t < 20.2; t += scale == 1 ? 1.0 / 20 : 0.3) {
            const RouteFragment::Frame frame =
                RouteFragment::prepare(RouteUniforms::make(scene, t, scale, pixels.height()));
            if (last)
                light.forget(RouteFragment::reshaped(*last, frame));
            last = frame;
            light.paint(kept, frame, kept.rect());
            RouteRaster::paint(afresh, frame, float(scale), afresh.rect());
            for (int y = 0; y < pixels.height(); ++y)
                differing += std::memcmp(kept.constScanLine(y), afresh.constScanLine(y),
                                         std::size_t(pixels.width()) * 4) != 0;
            ASSERT_EQ(differing, 0) << "t " << t << " scale " << scale;
        }
        EXPECT_GT(light.bytes(), 0u);
    }
}
