/*
 * Renders the route shader off screen and checks the result against the CPU version of the same
 * maths, then checks what a shader that cannot compile leaves behind. In the first test the
 * schedule is set, uniforms are made from scene and time, and those same uniforms feed both the GL
 * draw and the sampled comparison. The second test swaps in a collecting message handler, so its
 * pixel and warning checks run only after the old handler is back.
 */
#include "GLTestContext.h"
#include "RouteFixtures.h"
#include "graphics/RouteFragment.h"
#include "graphics/RouteProgram.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Kind = RouteScene::Kind;

// The largest difference in any channel between the drawn picture and the C++ fragment
// function, over a grid of pixel centres.
int worstDifference(const QImage& image, const RouteUniforms& u) {
    const auto frame = RouteFragment::prepare(u);
    int worst = 0;
    for (int y = 1; y < image.height(); y += 3)
        for (int x = 1; x < image.width(); x += 3) {
            // Dividing by the scale turns a pixel centre back into scene units: at scale 2, pixel
            // 1 is sampled at 1.5 / 2 = 0.75.
            const auto c =
                RouteFragment::shade(frame, float((x + 0.5) / u.scale), float((y + 0.5) / u.scale));
            const QRgb p = image.pixel(x, y);
            const int drawn[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            for (int i = 0; i < 4; ++i)
                worst = std::max(worst, std::abs(drawn[i] - int(std::lround(c[i] * 255))));
        }
    return worst;
}

// At namespace scope because a Qt message handler is a plain function pointer and cannot capture a
// local list.
QStringList warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        warnings.append(message);
}

} // namespace

// The GL shader and its C++ copy draw the same picture, in every strategy, at both scales, also
// after days of uptime and with the loop shifted and pinned.
TEST(RouteProgram, DrawsWhatTheFragmentFunctionComputes) {
    RouteFixtures::CleanSchedule clean;
    GLTestContext gl;
    ASSERT_TRUE(gl.valid());
    RouteScene scene = RouteFixtures::steadyAgents(4);
    // Agent 1 sends only from 9.5 s on and agent 3 only until 6 s, so the frame times below fall
    // on both sides of each change.
    scene.agents[1] = {{240, RouteFixtures::rowY(1, 4)}, Kind::connect, 1.0, 9.5, 9};
    scene.agents[3] = {{240, RouteFixtures::rowY(3, 4)}, Kind::disconnect, 6.0};
    RouteProgram program;
    const struct {
        double t;
        std::optional<int> pin;
        double begin;
    } frames[] = {
        {2.1, {}, 4.36},
        {3.0, {}, 4.36},
        {6.3, {}, 4.36},
        {8.84, {}, 4.36},
        {9.6, {}, 4.36},
        {13.1, {}, 4.36},
        {18.2, {}, 4.36},
        {18.65, {}, 4.36},
        {5.5, 4, 4.36},
        {7.7, 2, 4.36},
        {3 * 86400 + 6.3, {}, 3 * 86400.0},
    };
    for (const double scale : {1.0, 2.0})
        for (const auto& f : frames) {
            // Shift and pin outlive a frame, so each frame sets both, an empty pin clearing the
            // one before. Both must be set before the uniforms are made, since the packed scene
            // carries them.
            RouteSchedule::begin(f.begin);
            RouteSchedule::setPinned(f.pin);
            const RouteUniforms u = RouteUniforms::make(scene, f.t, scale, 220 * scale);
            const QImage image = gl.draw(QSize(940, 220) * scale, [&] { program.draw(u); });
            ASSERT_TRUE(program.ready());
            EXPECT_LE(worstDifference(image, u), 3) << "t " << f.t << " scale " << scale;
        }
}

TEST(RouteProgram, ShaderThatDoesNotBuildDrawsNothingAndSaysSoOnce) {
    GLTestContext gl;
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.frag");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The undeclared identifier makes compilation fail, while the file itself opens and reads
    // normally.
    file.write("#version 330 core\nout vec4 c;\nvoid main() { c = vec4(undefined); }\n");
    file.close();

    const QtMessageHandler previous = qInstallMessageHandler(collect);
    QImage first, again;
    {
        RouteProgram program(QStringLiteral(":/shaders/route.vert"), broken);
        const RouteUniforms u = RouteUniforms::make(RouteFixtures::steadyAgents(2), 3, 1, 220);
        first = gl.draw({940, 220}, [&] { program.draw(u); });
        again = gl.draw({940, 220}, [&] { program.draw(u); });
        EXPECT_FALSE(program.ready());
        // A second program with the same broken shader must stay quiet too: three draws by two
        // objects give one warning.
        RouteProgram another(QStringLiteral(":/shaders/route.vert"), broken);
        gl.draw({940, 220}, [&] { another.draw(u); });
    }
    // Restored before the ASSERTs below, which return from the test on failure and would otherwise
    // leave the collector installed for later tests.
    qInstallMessageHandler(previous);

    for (const QImage& image : {first, again})
        for (int y = 0; y < image.height(); y += 5)
            for (int x = 0; x < image.width(); x += 5)
                ASSERT_EQ(image.pixel(x, y), 0u) << x << "," << y;
    ASSERT_EQ(warnings.size(), 1) << warnings.join("\n").toStdString();
    EXPECT_TRUE(warnings[0].startsWith("route shader: ")) << warnings[0].toStdString();
    EXPECT_FALSE(warnings[0].contains('\n'));
}
