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
