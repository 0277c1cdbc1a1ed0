/*
 * Holds picture checks that put an item in a real window, grab what was drawn and compare it pixel
 * by pixel with the same picture worked out on the CPU. Small differences per colour channel are
 * allowed for rounding. Each check also counts the pixels that matter, so that a blank picture
 * can't pass.
 */
#include "ViewChecks.h"

#include "RouteFixtures.h"
#include "graphics/LogoRaster.h"
#include "graphics/LogoSpinner.h"
#include "graphics/RouteClock.h"
#include "graphics/RouteField.h"
#include "graphics/RouteFragment.h"
#include "graphics/SpinningLogo.h"
#include "support/Wait.h"

#include <cmath>
#include <gtest/gtest.h>

// Puts the item under the window's content, gives it the window's size and waits until the window
// is exposed, so that a grab finds it on screen. The wait is an EXPECT because a constructor can't
// use ASSERT, which returns a value.
ShownItem::ShownItem(QQuickItem* item, QSize size) : window_(std::make_unique<QQuickWindow>()) {
    window_->setColor(Qt::black);
    window_->resize(size);
    item->setParentItem(window_->contentItem());
    item->setSize(size);
    window_->show();
    EXPECT_TRUE(waitUntil([this] { return window_->isExposed(); }));
}

QImage ShownItem::grab() {
    return window_->grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace ViewChecks {

void routeFieldMatchesTheFragmentFunction() {
    RouteFixtures::CleanSchedule clean;
    double now = 0;
    // The clock reads now by reference, so assigning to it in the loop moves the time for the
    // field.
    RouteClock::Override clock([&now] { return now; });
    RouteScene scene = RouteFixtures::steadyAgents(3);
    scene.agents[1] = {{240, 110}, RouteScene::Kind::connect, 1.0, 9.5, 9};
    // Away from the window's corner, as in a view, so that each part lands where the field is.
    const QPoint at(30, 50);
    auto* page = new QQuickItem;
    auto* field = new RouteField(page);
    field->setPosition(at);
    field->setSize({940, 220});
    field->setScene(scene);
    ShownItem shown(page, {1000, 320});
    for (const double t : {2.3, 6.1, 8.84, 13.3, 18.66}) {
        now = t;
        // The shared frame must have taken up the new time before the grab, or the picture would
        // show the previous moment. Exact equality works because t is passed on unchanged.
        ASSERT_TRUE(waitUntil([t] { return RouteFrame::shared().now() == t; }));
        const QImage image = shown.grab();
        ASSERT_EQ(image.size(), QSize(1000, 320));
        const auto frame = RouteFragment::prepare(RouteUniforms::make(scene, t, 1, 220));
        int worst = 0, lit = 0;
        // One pixel in each 4 by 4 block is compared, 20,000 in all.
        for (int y = 2; y < image.height(); y += 4)
            for (int x = 2; x < image.width(); x += 4) {
                // The centre of the pixel in the field's own coordinates: window pixel (34, 54)
                // becomes (4.5, 4.5).
                const QPointF point = QPointF(x - at.x(), y - at.y()) + QPointF(0.5, 0.5);
                const bool inside = QRectF(0, 0, 940, 220).contains(point);
                // Outside the field all zeros are expected, the black of the window, so anything
                // drawn past its edges counts as a difference.
                const auto c = inside
                                   ? RouteFragment::shade(frame, float(point.x()), float(point.y()))
                                   : std::array<float, 4>{};
                const QRgb p = image.pixel(x, y);
                const int drawn[3] = {qRed(p), qGreen(p), qBlue(p)};
                for (int i = 0; i < 3; ++i)
                    worst = std::max(worst, std::abs(drawn[i] - int(std::lround(c[i] * 255))));
                // Counted from the expected shades. Together with the bound on worst, it shows
                // that lit points reached the picture.
                lit += c[3] > 0.1f;
            }
        EXPECT_LE(worst, 3) << "at " << t;
        EXPECT_GT(lit, 50) << "the lines are drawn at " << t;
    }
}

// Wavefront OBJ text: eight corners at plus or minus 1, then six faces of four corners each,
// numbered from 1.
const char* cube = "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                   "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                   "f 1 2 3 4\nf 8 7 6 5\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 4 8 5 1\n";

// An environment with something to reflect: light above, dark below, warm to one side, and
// each blur level a little different.
std::shared_ptr<const LogoEnvironment> room() {
    const int w = LogoEnvironment::width, h = LogoEnvironment::height;
    std::vector<float> texels(std::size_t(w) * h * LogoEnvironment::slices * 4);
    for (int slice = 0; slice < LogoEnvironment::slices; ++slice)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Texels lie slice by slice, then row by row, with four floats each.
                float* t =
                    &texels[((std::size_t(slice) * h + std::size_t(y)) * w + std::size_t(x)) * 4];
                const float up = 1.0f - float(y) / h;
                t[0] = 3 * up + float(x) / w;
                t[1] = 3 * up * up + 0.1f * float(slice);
                // Bands 20 rows high that swap with each slice: row 25 is 2.0 in slice 0 and 0.2
                // in slice 1, so reading the wrong slice shows.
                t[2] = (y / 20 + slice) % 2 ? 2.0f : 0.2f;
                t[3] = 1;
            }
    return std::make_shared<const LogoEnvironment>(LogoEnvironment::of(std::move(texels)));
}

void spinningLogoMatchesTheSoftwarePicture() {
    auto mesh = std::make_shared<const LogoMesh>(*LogoMesh::parse(cube));
    // Declared before the window, so it is destroyed after it: the logo holds a pointer to this
    // spinner.
    LogoSpinner spinner(true, mesh, room());
    auto* logo = new SpinningLogo;
    logo->setSpinner(&spinner);
    const QSize size(480, 360);
    ShownItem shown(logo, size);
    const QImage image = shown.grab();
    ASSERT_EQ(image.size(), size);
    const QImage expected =
        LogoRaster::render(*mesh, spinner.camera(size), *spinner.environment(), size);

    auto opaque = [](const QImage& i, int x, int y) {
        return qAlpha(i.pixel(x, y)) == 255;
    };
    int inside = 0, worst = 0;
    QRect drawn;
    // The outermost pixels are left out so that the 3 by 3 neighbourhood below stays within the
    // image.
    for (int y = 1; y + 1 < size.height(); ++y)
        for (int x = 1; x + 1 < size.width(); ++x) {
            // Takes in what either picture draws, so the margins checked at the end hold for both.
            if (qGray(image.pixel(x, y)) > 0 || opaque(expected, x, y))
                drawn |= QRect(x, y, 1, 1);
            // Only pixels whose eight neighbours are opaque too are compared, since the renderers
            // may smooth the silhouette's edge differently.
            bool interior = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    interior = interior && opaque(expected, x + dx, y + dy);
            if (!interior)
                continue;
            ++inside;
            const QRgb a = image.pixel(x, y), b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_GT(inside, 20000) << "the cube fills much of the view";
    EXPECT_LE(worst, 4);
    // Turned by 0.5 rad and fitted by the camera, it stays clear of the edges.
    EXPECT_GT(drawn.left(), 20);
    // Rows 1 to height - 2 are scanned, so these limits mean that neither the first nor the last
    // scanned row was touched.
    EXPECT_GT(drawn.top(), 1);
    EXPECT_LT(drawn.right(), size.width() - 20);
    EXPECT_LT(drawn.bottom(), size.height() - 2);
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0)) << "transparent around it";
}

} // namespace ViewChecks
