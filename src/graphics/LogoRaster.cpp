/*
 * Transforms the mesh once into a shared list of screen-space corners, then works through
 * horizontal bands of rows in parallel. Each band first settles which triangle is nearest at its
 * samples, then shades and averages its pixels. Bands only read the corners and write separate
 * rows of the image, so they need no locks. The call that runs them blocks until the last one is
 * done, which keeps the locals they capture by reference alive.
 */
#include "graphics/LogoRaster.h"

#include "graphics/LogoEnvironment.h"
#include "graphics/LogoMesh.h"
#include "graphics/LogoShading.h"

#include <QVector4D>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numeric>
#include <vector>

namespace LogoRaster {

namespace {

// The standard four-sample pattern, in pixel fractions from the top left.
constexpr float samplesX[4] = {0.375f, 0.875f, 0.125f, 0.625f};
constexpr float samplesY[4] = {0.125f, 0.375f, 0.625f, 0.875f};
// Rows per parallel task. Every band walks the whole triangle list, so a smaller value repeats
// that walk more often, while a larger one leaves fewer tasks to share out.
constexpr int band = 8;
std::atomic<int> pictures{0};

struct Corner {
    float x, y, z, invW; // pixels, depth 0..1, 1/w
    QVector3D world, normal;
};

// Twice the signed area of the triangle a, b, (x, y): zero on the line through a and b, with
// opposite signs on its two sides. For a = (0, 0), b = (4, 0) and the point (0, 4) it is 4 * 4 - 0
// * 0 = 16.
float edge(const Corner& a, const Corner& b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

} // namespace

QImage render(const LogoMesh& mesh, const LogoCamera& camera, const LogoEnvironment& environment,
              QSize pixels) {
    ++pictures;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, which has no pixels to write to.
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    const int w = pixels.width(), h = pixels.height();
    const QMatrix4x4 transform = camera.viewProjection * camera.model;
    // The inverse transpose of the model's 3 x 3 part keeps normals perpendicular to the surface
    // even under uneven scaling.
    const QMatrix3x3 turn = camera.model.normalMatrix();

    std::vector<Corner> corners;
    corners.reserve(std::size_t(mesh.vertexCount()));
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        // Six floats a vertex, position then normal; three vertices in a row make a triangle,
        // without an index list.
        const float* v = &mesh.vertices[std::size_t(i) * 6];
        const QVector3D p(v[0], v[1], v[2]), n(v[3], v[4], v[5]);
        const QVector4D clip = transform * QVector4D(p, 1);
        const float invW = 1 / clip.w();
        Corner c;
        c.x = (clip.x() * invW + 1) / 2 * float(w);
        // Image rows run downwards and clip space upwards, hence the flip: with h = 100, a divided
        // y of 1 lands at 0 and -1 at 100.
        c.y = (1 - clip.y() * invW) / 2 * float(h);
        c.z = clip.z() * invW;
        c.invW = invW;
        c.world = (camera.model * QVector4D(p, 1)).toVector3D();
        c.normal = QVector3D(turn(0, 0) * n.x() + turn(0, 1) * n.y() + turn(0, 2) * n.z(),
                             turn(1, 0) * n.x() + turn(1, 1) * n.y() + turn(1, 2) * n.z(),
                             turn(2, 0) * n.x() + turn(2, 1) * n.y() + turn(2, 2) * n.z());
        corners.push_back(c);
    }

    // Fetched once before the bands start, because the non-const bits() may detach the image,
    // which must not happen while threads write to it.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::vector<int> bands;
    for (int row = 0; row < h; row += band)
        bands.push_back(row);
    // A band is named by its first row and the last may be shorter: h = 20 gives 0, 8 and 16 with
    // 8, 8 and 4 rows.
    QtConcurrent::blockingMap(bands, [&](int top) {
        const int bottom = std::min(top + band, h);
        const std::size_t count = std::size_t(bottom - top) * std::size_t(w) * 4;
        // Index into the band's own buffers, with rows counted from top. For w = 10 and top = 8,
        // sample 2 of pixel (3, 9) is at (1 * 10 + 3) * 4 + 2 = 54.
        const auto sampleAt = [&](int x, int y, int s) {
            return ((std::size_t(y - top) * std::size_t(w)) + std::size_t(x)) * 4 + std::size_t(s);
        };
        // Depth first: each sample ends with the nearest triangle over it, and only those are
        // shaded, once a pixel each, as the GPU's early depth test spares a covered fragment.
        std::vector<float> depth(count, 1.0f);
        // The index of the triangle's first corner, or -1 where nothing covers the sample.
        std::vector<int> nearest(count, -1);
        for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
            const Corner& a = corners[t];
            const Corner& b = corners[t + 1];
            const Corner& c = corners[t + 2];
            if (a.invW <= 0 || b.invW <= 0 || c.invW <= 0)
                continue; // behind the camera: never for a mesh in front of it
            const float area = edge(a, b, c.x, c.y);
            // A triangle seen edge-on would divide by zero below. Both windings pass, since
            // dividing by the signed area makes the inside weights positive either way.
            if (area == 0)
                continue;
            const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(w - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
            // Rows are cut to the band, so a triangle that spans several bands is filled piecewise
            // by each of them.
            const int y0 = std::max(top, int(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(bottom - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    for (int s = 0; s < 4; ++s) {
                        const float sx = float(x) + samplesX[s], sy = float(y) + samplesY[s];
                        // Barycentric weights: l0 belongs to a because it is zero along the
                        // opposite edge from b to c, and l1 likewise to b.
                        const float l0 = edge(b, c, sx, sy) / area;
                        const float l1 = edge(c, a, sx, sy) / area;
                        const float l2 = 1 - l0 - l1;
                        if (l0 < 0 || l1 < 0 || l2 < 0)
                            continue;
                        const float z = l0 * a.z + l1 * b.z + l2 * c.z;
                        const std::size_t at = sampleAt(x, y, s);
                        // At equal depth the earlier triangle stays, so the result follows mesh
                        // order and not thread timing.
                        if (z < 0 || z >= depth[at])
                            continue;
                        depth[at] = z;
                        nearest[at] = int(t);
                    }
        }
        for (int y = top; y < bottom; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = 0; x < w; ++x) {
                QVector3D colour[4];
                int hits = 0;
                for (int s = 0; s < 4; ++s) {
                    const int t = nearest[sampleAt(x, y, s)];
                    if (t < 0)
                        continue;
                    ++hits;
                    int same = 0;
                    // Finds an earlier sample of this pixel under the same triangle to copy its
                    // colour. With triangles 6, 6, 9, 6 only samples 0 and 2 are shaded.
                    while (same < s && nearest[sampleAt(x, y, same)] != t)
                        ++same;
                    if (same < s) {
                        colour[s] = colour[same];
                        continue;
                    }
                    const Corner& a = corners[std::size_t(t)];
                    const Corner& b = corners[std::size_t(t) + 1];
                    const Corner& c = corners[std::size_t(t) + 2];
                    const float area = edge(a, b, c.x, c.y);
                    // Perspective-correct attributes at the pixel's centre.
                    const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                    // Each weight is scaled by its corner's 1/w, and dividing by their sum undoes
                    // the scale. The centre can lie outside a triangle that covers only some
                    // samples; a weight is then negative and the attributes are extrapolated.
                    const float m0 = edge(b, c, cx, cy) / area * a.invW;
                    const float m1 = edge(c, a, cx, cy) / area * b.invW;
                    const float m2 =
                        (1 - edge(b, c, cx, cy) / area - edge(c, a, cx, cy) / area) * c.invW;
                    const float sum = m0 + m1 + m2;
                    const QVector3D world = (a.world * m0 + b.world * m1 + c.world * m2) / sum;
                    const QVector3D normal = (a.normal * m0 + b.normal * m1 + c.normal * m2) / sum;
                    colour[s] = LogoShading::shade(environment, world, normal, camera.position);
                }
                if (!hits)
                    continue;
                QVector3D sum;
                for (int s = 0; s < 4; ++s)
                    if (nearest[sampleAt(x, y, s)] >= 0)
                        sum += colour[s];
                auto byte = [](float v) {
                    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                };
                // Dividing by 4 and not by hits makes the colour premultiplied, as the format
                // needs: white on two of four samples gives 0.5, so 128 in all four channels.
                line[x] = qRgba(byte(sum.x() / 4), byte(sum.y() / 4), byte(sum.z() / 4),
                                byte(float(hits) / 4));
            }
        }
    });
    return image;
}

int drawn() {
    return pictures;
}

} // namespace LogoRaster
