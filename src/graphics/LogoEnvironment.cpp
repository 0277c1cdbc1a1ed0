/*
 * Renders a room of boxes, seen from the origin, into a panorama and blurs it into slices of
 * growing spread, which stand in for reflections on rougher and rougher surfaces. hitBox() and
 * roomRadiance() give the light along one direction, sharpOf() fills the sharp panorama with it,
 * and blurOf() averages that around each direction, both spreading their rows over threads. The
 * result is a flat RGBA float array, slice after slice, which lookup() reads by direction and
 * spread.
 */
#include "graphics/LogoEnvironment.h"

#include "platform/Blocking.h"

#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <latch>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// `size` holds full edge lengths and `rotation` is in radians about the vertical axis. An emission
// above zero makes the box a lamp of that brightness; zero leaves it to be lit by `light`.
struct Box {
    QVector3D centre;
    float emission;
    QVector3D size;
    float rotation;
};

// The room stands 3.5 units below the origin.
constexpr float drop = 3.5f;
// Six unlit boxes, six lamps, and last the room that encloses them. The order matters only for the
// last, which `room` names by index.
const std::array<Box, 13> boxes{{
    {{-10.906f, 2.009f - drop, 1.846f}, 0, {2.328f, 7.905f, 4.651f}, -0.195f},
    {{-5.607f, -0.754f - drop, -0.758f}, 0, {1.970f, 1.534f, 3.955f}, 0.994f},
    {{6.167f, 0.857f - drop, 7.803f}, 0, {3.927f, 6.285f, 3.687f}, 0.561f},
    {{-2.017f, 0.018f - drop, 6.124f}, 0, {2.002f, 4.566f, 2.064f}, 0.333f},
    {{2.291f, -0.756f - drop, -2.621f}, 0, {1.546f, 1.552f, 1.496f}, -0.286f},
    {{-2.193f, -0.369f - drop, -5.547f}, 0, {3.875f, 3.487f, 2.986f}, 0.516f},
    {{-16.116f, 14.37f - drop, 8.208f}, 50, {0.1f, 2.428f, 2.739f}, 0},
    {{-16.109f, 18.021f - drop, -8.207f}, 50, {0.1f, 2.425f, 2.751f}, 0},
    {{14.904f, 12.198f - drop, -1.832f}, 17, {0.15f, 4.265f, 6.331f}, 0},
    {{-0.462f, 8.89f - drop, 14.520f}, 43, {4.38f, 5.441f, 0.088f}, 0},
    {{3.235f, 11.486f - drop, -12.541f}, 20, {2.5f, 2.0f, 0.1f}, 0},
    {{0.0f, 20.0f - drop, 0.0f}, 100, {1.0f, 0.1f, 1.0f}, 0},
    {{-0.757f, 13.219f - drop, 0.717f}, 0, {31.713f, 28.305f, 28.591f}, 0},
}};
// hitBox() takes the far side of this box, because the origin lies inside it. It must be changed
// along with the list if the enclosing box moves to another place.
constexpr int room = 12;
// The point light that shades the boxes that do not emit. It is not itself a box, so no ray hits
// it.
const QVector3D light{0.418f, 16.199f - drop, 0.300f};

// Undoes a box's turn about y.
QVector3D unturn(const QVector3D& v, float c, float s) {
    // Takes the cosine and sine of the box's rotation. With c = 0 and s = 1 it sends +x to +z, and
    // the turn at the end of hitBox() sends +z back to +x.
    return {v.x() * c - v.z() * s, v.y(), v.x() * s + v.z() * c};
}

// Counts a stripe done however it ends, so the caller never waits for ever.
struct CountDown {
    std::latch& latch;
    ~CountDown() { latch.count_down(); }
};

// The rows in one stripe per processor, the caller working the first and blocking threads the
// rest. Not the shared pool: the bake runs inside a job and waits for its rows, and frame
// rendering (which the main thread waits on) must not queue behind the bake.
template <typename Rows> void eachRow(int rows, Rows&& work) {
    // No more stripes than rows, and at least one even for zero rows. Stripes are interleaved:
    // with four, the first takes rows 0, 4, 8 and so on, which shares costly neighbouring rows out
    // evenly. `work` runs on several threads at once, so a row may write only its own output.
    const int stripes = std::clamp(QThread::idealThreadCount(), 1, std::max(rows, 1));
    const auto stripe = [&work, rows, stripes](int first) {
        for (int y = first; y < rows; y += stripes)
            work(y);
    };
    // Counts the posted stripes only. With a single stripe it starts at zero and the wait returns
    // at once.
    std::latch done(stripes - 1);
    for (int first = 1; first < stripes; ++first)
        Blocking::post([&stripe, &done, first] {
            const CountDown counted{done};
            stripe(first);
        });
    try {
        stripe(0);
    } catch (...) {
        done.wait(); // the other stripes hold this frame
        throw;
    }
    done.wait();
}

} // namespace

// Expects a unit vector. +z maps to u = 0.5, +x to 0.75 and −x to 0.25; v runs from 0 straight up
// to 1 straight down. The clamp matters because rounding can push y just past 1, where acos gives
// NaN.
QVector2D LogoEnvironment::panorama(const QVector3D& r) {
    return {std::atan2(r.x(), r.z()) / (2 * pi) + 0.5f,
            std::acos(std::clamp(r.y(), -1.0f, 1.0f)) / pi};
}

// The inverse of panorama(): (0.75, 0.5) gives phi = pi / 2 and theta = pi / 2, hence +x.
QVector3D LogoEnvironment::directionFor(float u, float v) {
    const float phi = (u - 0.5f) * 2 * pi, theta = v * pi;
    return {std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
}

namespace {

// The boxes' turns, worked out once.
struct Turn {
    float c, s;
};
const std::array<Turn, 13>& turns() {
    static const auto all = [] {
        std::array<Turn, 13> t{};
        for (std::size_t i = 0; i < boxes.size(); ++i)
            t[i] = {std::cos(boxes[i].rotation), std::sin(boxes[i].rotation)};
        return t;
    }();
    return all;
}

} // namespace

// Casts a ray from the origin along d by moving it into the box's own frame, where the box is a
// unit cube about zero. Origin and direction go through the same turn and scaling, so t still
// counts lengths of d. Box 11, centred 16.5 up and 0.1 thick, is hit by a ray straight up with t
// from 16.45 to 16.55; the nearer one counts and the normal points down.
LogoEnvironment::Hit LogoEnvironment::hitBox(int index, const QVector3D& d) {
    const Box& box = boxes[std::size_t(index)];
    const float c = turns()[std::size_t(index)].c, s = turns()[std::size_t(index)].s;
    const QVector3D origin = unturn(-box.centre, c, s) / box.size;
    QVector3D dir = unturn(d, c, s) / box.size;
    float low[3], high[3];
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to a pair of faces would divide by zero; the tiny value makes its
        // interval huge instead.
        if (std::abs(dir[a]) < 0.000001f)
            dir[a] = 0.000001f;
        const float t0 = (-0.5f - origin[a]) / dir[a], t1 = (0.5f - origin[a]) / dir[a];
        low[a] = std::min(t0, t1);
        high[a] = std::max(t0, t1);
    }
    // The ray is inside the box once it has entered the last of the three pairs of faces and until
    // it leaves the first.
    const float near = std::max({low[0], low[1], low[2]});
    const float far = std::min({high[0], high[1], high[2]});
    // Either the three intervals do not overlap, or the box lies wholly behind the origin.
    if (far < std::max(near, 0.0f))
        return {};
    const bool inside = index == room;
    const float t = inside ? far : near;
    if (t <= 0)
        return {};
    int axis = 2;
    // t is a copy of one of these values, so the exact comparison finds the face that was hit.
    for (int a = 0; a < 3; ++a)
        if ((inside ? high[a] : low[a]) == t) {
            axis = a;
            break;
        }
    QVector3D n;
    // The normal faces against the ray, which for the room means inwards. Only the turn has to be
    // undone afterwards: a face's normal along an axis is not tilted by the scaling.
    n[axis] = dir[axis] > 0 ? -1.0f : 1.0f;
    return {true, t, {n.x() * c + n.z() * s, n.y(), -n.x() * s + n.z() * c}};
}

// Takes the nearest hit. A lamp returns its emission unshaded; another surface returns diffuse
// light from the point light alone, without testing whether a box stands between them. A direction
// that hits nothing is black.
QVector3D LogoEnvironment::roomRadiance(const QVector3D& d) {
    float best = 1e9f;
    int nearest = -1;
    QVector3D normal;
    for (int i = 0; i < int(boxes.size()); ++i) {
        const Hit h = hitBox(i, d);
        if (h.hit && h.t < best) {
            best = h.t;
            nearest = i;
            normal = h.normal;
        }
    }
    if (nearest < 0)
        return {};
    const float emission = boxes[std::size_t(nearest)].emission;
    if (emission > 0)
        return {emission, emission, emission};
    const QVector3D toLight = light - d * best;
    const float dist = toLight.length();
    const float ratio = dist / 28;
    // Fades the light smoothly to nothing at distance 28. At 14 the ratio is 0.5 and the window 1
    // − 0.0625 = 0.9375, so a surface facing the light gets 900 × 0.9375² / 196 / pi ≈ 1.28.
    const float window = std::clamp(1 - ratio * ratio * ratio * ratio, 0.0f, 1.0f);
    const float attenuation = window * window / std::max(dist * dist, 0.01f);
    const float value =
        900 * attenuation * std::max(QVector3D::dotProduct(normal, toLight / dist), 0.0f) / pi;
    return {value, value, value};
}

namespace {

// The sizes of one bake: the full one, or the preview's at a fraction of it each way.
struct Grid {
    // The sharp width must be twice the blurred width at every divisor in use, since blurOf()
    // moves two sharp texels for each blurred one.
    int sharpWidth, sharpHeight, width, height;
    static Grid scaled(int divisor) {
        return {LogoEnvironment::sharpWidth / divisor, LogoEnvironment::sharpHeight / divisor,
                LogoEnvironment::width / divisor, LogoEnvironment::height / divisor};
    }
};

std::vector<float> sharpOf(const Grid& g) {
    std::vector<float> sharp(std::size_t(g.sharpWidth) * std::size_t(g.sharpHeight) * 4);
    eachRow(g.sharpHeight, [&sharp, &g](int y) {
        for (int x = 0; x < g.sharpWidth; ++x) {
            // Averages 4 × 4 directions per texel, at 0.125, 0.375, 0.625 and 0.875 of its width
            // and height, which smooths the hard edges of the boxes.
            QVector3D sum;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    sum += LogoEnvironment::roomRadiance(LogoEnvironment::directionFor(
                        (float(x) + (float(i) + 0.5f) / 4) / float(g.sharpWidth),
                        (float(y) + (float(j) + 0.5f) / 4) / float(g.sharpHeight)));
            float* texel =
                &sharp[(std::size_t(y) * std::size_t(g.sharpWidth) + std::size_t(x)) * 4];
            texel[0] = sum.x() / 16, texel[1] = sum.y() / 16, texel[2] = sum.z() / 16, texel[3] = 1;
        }
    });
    return sharp;
}

} // namespace

std::vector<float> LogoEnvironment::bakeSharp() {
    return sharpOf(Grid::scaled(1));
}

namespace {

// Bilinear sampling of an RGBA image, repeating across and clamped down.
QVector3D bilinear(const float* texels, int w, int h, float u, float v) {
    // Texel centres lie at halves. On an image 4 wide, u = 0 gives x = −0.5, halfway between texel
    // 3, by wrapping, and texel 0.
    const float x = u * float(w) - 0.5f, y = v * float(h) - 0.5f;
    const float x0f = std::floor(x), y0f = std::floor(y);
    const float fx = x - x0f, fy = y - y0f;
    // The remainder keeps the sign of i, so −1 on a width of 4 gives −1, then 3. The common case
    // returns first to save the divisions.
    auto wrap = [w](int i) {
        if (i >= 0 && i < w)
            return i;
        return ((i % w) + w) % w;
    };
    const int x0 = wrap(int(x0f)), x1 = wrap(int(x0f) + 1);
    const int y0 = std::clamp(int(y0f), 0, h - 1), y1 = std::clamp(int(y0f) + 1, 0, h - 1);
    auto at = [&](int xi, int yi) {
        const float* t = texels + (std::size_t(yi) * std::size_t(w) + std::size_t(xi)) * 4;
        return QVector3D(t[0], t[1], t[2]);
    };
    return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
           (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

// atan2 and acos to within 1e-5 rad, some thirty times finer than a texel of the sharp
// panorama: the blur reads them 300 million times.
float quickAtan2(float y, float x) {
    const float ax = std::abs(x), ay = std::abs(y);
    const float high = std::max(ax, ay);
    // Both are zero straight up and down, where 0 / 0 would give NaN; any azimuth does there.
    if (high == 0)
        return 0;
    // The polynomial covers ratios from 0 to 1, and the steps after it restore the octant. For y =
    // 2 and x = 1 it gives atan(0.5) ≈ 0.464, then pi / 2 − 0.464 ≈ 1.107; a negative x mirrors
    // the angle about pi / 2 and a negative y flips its sign.
    const float a = std::min(ax, ay) / high, s = a * a;
    float r =
        ((((-0.0134804f * s + 0.0574773f) * s - 0.1212390f) * s + 0.1956359f) * s - 0.3329946f) *
            s * a +
        a;
    if (ay > ax)
        r = pi / 2 - r;
    if (x < 0)
        r = pi - r;
    return y < 0 ? -r : r;
}

float quickAcos(float x) {
    // The cap keeps the square root's argument from going negative. The fit holds for 0 to 1, and
    // acos(−x) = pi − acos(x) covers the rest.
    const float ax = std::min(std::abs(x), 1.0f);
    const float r =
        std::sqrt(1 - ax) *
        (((((((-0.0012624911f * ax + 0.0066700901f) * ax - 0.0170881256f) * ax + 0.0308918810f) *
                ax -
            0.0501743046f) *
               ax +
           0.0889789874f) *
              ax -
          0.2145988016f) *
             ax +
         1.5707963050f);
    return x < 0 ? pi - r : r;
}

} // namespace

namespace {

// The samples per blurred texel. Baking time grows in step with it.
constexpr int taps = 384;

// The Gaussian's width in radians for a slice, growing by a constant factor from each to the next;
// level() is its inverse.
float spreadOf(int slice) {
    return LogoEnvironment::baseSpread * std::pow(LogoEnvironment::spreadRatio, float(slice));
}

float rhoOf(int slice, int k) {
    return spreadOf(slice) * 2.8f * std::sqrt((float(k) + 0.5f) / taps);
}

// The slice cancels out, as rho is proportional to sigma: weights fall from about 0.995 at the
// first tap to about 0.02 at the last in every slice.
float weightOf(int slice, int k) {
    const float rho = rhoOf(slice, k), sigma = spreadOf(slice);
    return std::exp(-0.5f * rho * rho / (sigma * sigma));
}

} // namespace

namespace {

// The spiral of taps: the cosine and sine of each tap's distance (per slice) and azimuth.
struct Spiral {
    float cosRho[LogoEnvironment::slices][taps], sinRho[LogoEnvironment::slices][taps];
    float cosPhi[taps], sinPhi[taps];
};

const Spiral& spiral() {
    // Filled on first use, which may come from several stripes at once; the static's
    // initialisation makes the others wait.
    static const Spiral table = [] {
        Spiral s{};
        for (int k = 0; k < taps; ++k) {
            s.cosPhi[k] = std::cos(float(k) * 2.39996323f);
            s.sinPhi[k] = std::sin(float(k) * 2.39996323f);
            for (int i = 0; i < LogoEnvironment::slices; ++i) {
                s.cosRho[i][k] = std::cos(rhoOf(i, k));
                s.sinRho[i][k] = std::sin(rhoOf(i, k));
            }
        }
        return s;
    }();
    return table;
}

} // namespace

namespace {

// Where tap k of a blurred texel falls on the sharp panorama. t and b span the plane across the
// texel's direction d, so the tap is a unit vector at angle rho from d, turned by phi around it.
// The last step is panorama() with the quick functions.
QVector2D tapOf(const Grid& g, int slice, int x, int y, int k) {
    const QVector3D d = LogoEnvironment::directionFor((float(x) + 0.5f) / float(g.width),
                                                      (float(y) + 0.5f) / float(g.height));
    // Near the poles the vertical is almost parallel to d and their cross product almost vanishes,
    // so another axis takes over.
    const QVector3D up = std::abs(d.y()) < 0.99f ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0);
    const QVector3D t = QVector3D::crossProduct(up, d).normalized();
    const QVector3D b = QVector3D::crossProduct(d, t);
    const Spiral& s = spiral();
    const QVector3D dir =
        d * s.cosRho[slice][k] + (t * s.cosPhi[k] + b * s.sinPhi[k]) * s.sinRho[slice][k];
    return {quickAtan2(dir.x(), dir.z()) / (2 * pi) + 0.5f,
            quickAcos(std::clamp(dir.y(), -1.0f, 1.0f)) / pi};
}

// The plain form of the blur, one texel at a time, working out each tap afresh.
QVector3D blurTexelOf(const Grid& g, const std::vector<float>& sharp, int slice, int x, int y) {
    QVector3D sum;
    float total = 0;
    for (int k = 0; k < taps; ++k) {
        const QVector2D uv = tapOf(g, slice, x, y, k);
        const float w = weightOf(slice, k);
        sum += bilinear(sharp.data(), g.sharpWidth, g.sharpHeight, uv.x(), uv.y()) * w;
        total += w;
    }
    return sum / total;
}

// The blurred slices of a sharp panorama of the grid's size, slice after slice.
std::vector<float> blurOf(const Grid& g, const std::vector<float>& sharp) {
    const int width = g.width, height = g.height, sharpWidth = g.sharpWidth,
              sharpHeight = g.sharpHeight;
    constexpr int slices = LogoEnvironment::slices;
    std::vector<float> texels(std::size_t(width) * std::size_t(height) * slices * 4);
    // Treats the rows of all slices as one run, so the threads share every slice: row height + 5
    // is row 5 of slice 1.
    eachRow(height * slices, [&](int row) {
        const int slice = row / height, y = row % height;
        std::array<float, taps> weight{};
        float total = 0;
        for (int k = 0; k < taps; ++k) {
            weight[std::size_t(k)] = weightOf(slice, k);
            total += weight[std::size_t(k)];
        }
        float* out = &texels[(std::size_t(slice) * std::size_t(height) + std::size_t(y)) *
                             std::size_t(width) * 4];
        std::vector<float> sum(std::size_t(width) * 3, 0.0f);
        const float cosTheta = std::cos((float(y) + 0.5f) / height * pi);
        // The same 0.99 as in tapOf(), and the two must agree: beyond it tapOf() builds its frame
        // on a fixed horizontal axis, which does not turn with the texel, so the taps no longer
        // just shift along the row.
        if (std::abs(cosTheta) < 0.99f) {
            // Away from the poles a row's texels differ only by a turn about the vertical axis,
            // which moves every tap two texels of the sharp panorama along its row per texel:
            // the taps' coordinates are worked out once for the row.
            for (std::size_t k = 0; k < taps; ++k) {
                const QVector2D uv = tapOf(g, slice, 0, y, int(k));
                const float fxAt = uv.x() * sharpWidth - 0.5f, fyAt = uv.y() * sharpHeight - 0.5f;
                const float x0f = std::floor(fxAt), y0f = std::floor(fyAt);
                const float fx = fxAt - x0f, fy = fyAt - y0f;
                const int y0 = std::clamp(int(y0f), 0, sharpHeight - 1);
                const int y1 = std::clamp(int(y0f) + 1, 0, sharpHeight - 1);
                const float* r0 = sharp.data() + std::size_t(y0) * std::size_t(sharpWidth) * 4;
                const float* r1 = sharp.data() + std::size_t(y1) * std::size_t(sharpWidth) * 4;
                // The tap's Gaussian weight is folded into the four bilinear weights, which spares
                // the inner loop a multiplication.
                const float w00 = (1 - fx) * (1 - fy) * weight[k], w10 = fx * (1 - fy) * weight[k];
                const float w01 = (1 - fx) * fy * weight[k], w11 = fx * fy * weight[k];
                const int first = int(x0f);
                for (int x = 0; x < width; ++x) {
                    // `first` is −1 when the tap lies within half a texel of the left edge. For x
                    // = 0 that becomes the last column, and its right-hand neighbour b wraps to
                    // column 0.
                    int a = (first + 2 * x) % sharpWidth;
                    if (a < 0)
                        a += sharpWidth;
                    const int b = a + 1 == sharpWidth ? 0 : a + 1;
                    const float *p00 = r0 + a * 4, *p10 = r0 + b * 4;
                    const float *p01 = r1 + a * 4, *p11 = r1 + b * 4;
                    float* s3 = &sum[std::size_t(x) * 3];
                    for (int c = 0; c < 3; ++c)
                        s3[c] += p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11;
                }
            }
        } else {
            for (int x = 0; x < width; ++x) {
                // blurTexelOf() returns a mean; multiplying by the total turns it back into a sum,
                // because the loop below divides both branches by it.
                const QVector3D c = blurTexelOf(g, sharp, slice, x, y) * total;
                for (int i = 0; i < 3; ++i)
                    sum[std::size_t(x) * 3 + std::size_t(i)] = c[i];
            }
        }
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                out[x * 4 + c] = sum[std::size_t(x) * 3 + std::size_t(c)] / total;
            out[x * 4 + 3] = 1;
        }
    });
    return texels;
}

} // namespace

QVector2D LogoEnvironment::tap(int slice, int x, int y, int k) {
    return tapOf(Grid::scaled(1), slice, x, y, k);
}

// `sharp` must have the full size, as bakeSharp() returns it: the blur reads it without checking
// bounds. The same holds for bake().
QVector3D LogoEnvironment::blurTexel(const std::vector<float>& sharp, int slice, int x, int y) {
    return blurTexelOf(Grid::scaled(1), sharp, slice, x, y);
}

LogoEnvironment LogoEnvironment::bake(const std::vector<float>& sharp) {
    return of(blurOf(Grid::scaled(1), sharp));
}

// Both the sharp pass and the blur run on the small grid, so a divisor of 4, say, would leave a
// sixteenth of the texels to work out.
LogoEnvironment LogoEnvironment::bakePreview() {
    const Grid small = Grid::scaled(previewDivisor);
    const std::vector<float> coarse = blurOf(small, sharpOf(small));
    // Widened to the full size, as the texture takes it.
    std::vector<float> texels(std::size_t(width) * height * slices * 4);
    for (int slice = 0; slice < slices; ++slice) {
        const float* from = coarse.data() + std::size_t(slice) * std::size_t(small.width) *
                                                std::size_t(small.height) * 4;
        float* to = texels.data() + std::size_t(slice) * width * height * 4;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Sampled within one slice at a time, so that the lower edge of one does not bleed
                // into the top of the next.
                const QVector3D c = bilinear(from, small.width, small.height,
                                             (float(x) + 0.5f) / width, (float(y) + 0.5f) / height);
                float* t = to + (std::size_t(y) * width + std::size_t(x)) * 4;
                t[0] = c.x(), t[1] = c.y(), t[2] = c.z(), t[3] = 1;
            }
    }
    return of(std::move(texels));
}

LogoEnvironment LogoEnvironment::of(std::vector<float> texels) {
    LogoEnvironment e;
    e.texels_ = std::move(texels);
    // Guarantees the length that sample() indexes by; values that are missing become 1 and surplus
    // ones are dropped.
    e.texels_.resize(std::size_t(width) * height * slices * 4, 1.0f);
    return e;
}

// The fractional slice for a spread: baseSpread × spreadRatio² gives 2. Smaller spreads than the
// base, zero included, give 0 and larger ones than the last slice's stay at that slice.
float LogoEnvironment::level(float spread) {
    return std::clamp(std::log(std::max(spread, baseSpread) / baseSpread) / std::log(spreadRatio),
                      0.0f, float(slices - 1));
}

QVector3D LogoEnvironment::sample(int slice, float u, float v) const {
    return bilinear(texels_.data() + std::size_t(slice) * width * height * 4, width, height, u, v);
}

// Blends the two nearest slices: level 1.25 takes 0.75 of slice 1 and 0.25 of slice 2. At the last
// slice low and high coincide and f is 0, so nothing is read past the end. r must be a unit
// vector, as for panorama().
QVector3D LogoEnvironment::lookup(const QVector3D& r, float spread) const {
    const float l = level(spread);
    const int low = int(std::floor(l)), high = std::min(low + 1, slices - 1);
    const QVector2D uv = panorama(r);
    const float f = l - float(low);
    return sample(low, uv.x(), uv.y()) * (1 - f) + sample(high, uv.x(), uv.y()) * f;
}
