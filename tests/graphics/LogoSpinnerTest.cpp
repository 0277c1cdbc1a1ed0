#include "graphics/LogoSpinner.h"

#include "graphics/LogoEnvironment.h"
#include "graphics/LogoMesh.h"
#include "graphics/LogoRaster.h"
#include "support/Wait.h"

#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

// On one processor the shared pool has a single thread. The logo's one bake must still finish,
// and a frame drawn in software meanwhile (on the render thread, which the main thread waits on)
// must not queue behind the bake.
TEST(LogoSpinner, TheBakeAndAFrameFinishWithOneThreadInTheSharedPool) {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    LogoSpinner spinner(true);
    ASSERT_TRUE(spinner.mesh() && spinner.mesh()->vertexCount() > 0);
    bool ready = false;
    QObject::connect(&spinner, &LogoSpinner::environmentReady, [&] { ready = true; });
    spinner.prepare();

    // Drawn on a thread of its own, as the render thread draws it; one that hangs is left behind.
    auto drawn = std::make_shared<std::atomic<bool>>(false);
    auto flat = std::make_shared<const LogoEnvironment>(LogoEnvironment::of({}));
    std::thread([drawn, flat, mesh = spinner.mesh(), camera = spinner.camera({96, 96})] {
        LogoRaster::render(*mesh, camera, *flat, {96, 96});
        *drawn = true;
    }).detach();
    EXPECT_TRUE(waitUntil([&] { return drawn->load(); }, 60s)) << "the frame waits for the bake";

    ASSERT_TRUE(waitUntil([&] { return ready; }, 180s)) << "the bake never ends";
    EXPECT_TRUE(spinner.prepared());
}

// The full bake takes seconds on one processor: a preview of the same room comes first, so the
// logo shows at once, and the full environment replaces it.
TEST(LogoSpinner, APreviewOfTheRoomComesBeforeTheFullBake) {
    LogoSpinner spinner(true);
    std::vector<std::shared_ptr<const LogoEnvironment>> shown;
    QObject::connect(&spinner, &LogoSpinner::environmentReady,
                     [&] { shown.push_back(spinner.environment()); });
    spinner.prepare();
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; }, 180s));
    ASSERT_TRUE(shown[0] && shown[1]);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(spinner.environment(), shown[1]);
    // The preview is the same room, only softer: the light straight above and the floor below
    // come out alike.
    for (const QVector3D d : {QVector3D(0, 1, 0), QVector3D(0, -1, 0), QVector3D(1, 0, 0)})
        for (const float spread : {0.4f, 0.8f}) {
            const QVector3D preview = shown[0]->lookup(d, spread);
            const QVector3D full = shown[1]->lookup(d, spread);
            EXPECT_NEAR(preview.x(), full.x(), 0.2 * full.x() + 0.05)
                << d.x() << "," << d.y() << " at " << spread;
        }
}
