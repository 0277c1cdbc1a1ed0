/*
 * Computes the colour of a surface point as two layers, a rough body under a glossy coat. Each
 * layer takes one environment lookup along the mirrored view direction and a specular term from
 * each light. All sums are made in linear light; tone mapping and then sRGB encoding come last,
 * and swapping them would change the picture. The helpers keep no state, and the constant colours
 * and lights are only read once built.
 */
#include "graphics/LogoShading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace LogoShading {

namespace {

float clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

QVector3D linear(int r, int g, int b) {
    return {srgbToLinear(float(r) / 255), srgbToLinear(float(g) / 255),
            srgbToLinear(float(b) / 255)};
}

QVector3D power(const QVector3D& v, float e) {
    return {std::pow(v.x(), e), std::pow(v.y(), e), std::pow(v.z(), e)};
}

struct Light {
    QVector3D direction;
    float weight;
    bool tinted;
};

// Directions point from the surface to the light and have unit length, because ggx uses their dot
// products as cosines.
const Light lights[3] = {{QVector3D(8, 16, 12).normalized(), 0.7f, false},
                         {QVector3D(-12, 4, -6).normalized(), 0.16f, true},
                         {QVector3D(-4, 10, 22).normalized(), 0.95f, false}};

} // namespace

// The straight piece near black meets the inverse's threshold: 0.04045 / 12.92 is about 0.0031308.
float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// Schlick's approximation: f0 when seen head-on, rising to 1 at a grazing angle. For f0 = 0.04 and
// a cosine of 0.5 it is 0.04 + 0.96 * 0.03125 = 0.07.
float fresnel(float f0, float cosine) {
    const float k = 1 - cosine;
    return f0 + (1 - f0) * k * k * k * k * k;
}

// An analytic fit in place of a lookup table for the share of environment light reflected. As nv
// falls, a004 grows, which moves weight from f0 to f90.
float envBrdf(float f0, float f90, float nv, float roughness) {
    const float q[4] = {roughness * -1 + 1, roughness * -0.0275f + 0.0425f,
                        roughness * -0.572f + 1.04f, roughness * 0.022f - 0.04f};
    const float a004 = std::min(q[0] * q[0], std::exp2(-9.28f * nv)) * q[0] + q[1];
    const float a = -1.04f * a004 + q[2], b = 1.04f * a004 + q[3];
    return f0 * a + f90 * b;
}

// One light's GGX highlight for unit vectors; alpha is the squared roughness. V already includes
// the division by 4 * nl * nv, so only the factor nl is left to apply.
float ggx(const QVector3D& n, const QVector3D& v, const QVector3D& l, float f0, float alpha) {
    const float nl = clamp01(QVector3D::dotProduct(n, l));
    if (nl <= 0)
        return 0;
    const QVector3D h = (l + v).normalized();
    const float nh = clamp01(QVector3D::dotProduct(n, h));
    const float nv = clamp01(QVector3D::dotProduct(n, v));
    const float vh = clamp01(QVector3D::dotProduct(v, h));
    const float a2 = alpha * alpha;
    const float d = nh * nh * (a2 - 1) + 1;
    const float D = a2 / (std::numbers::pi_v<float> * d * d);
    const float gv = nl * std::sqrt(nv * nv * (1 - a2) + a2);
    const float gl = nv * std::sqrt(nl * nl * (1 - a2) + a2);
    // The floor keeps the quotient finite when both cosines are close to zero.
    const float V = 0.5f / std::max(gv + gl, 0.00001f);
    return fresnel(f0, vh) * V * D * nl;
}

// A fitted ACES film curve between two colour matrices. The clamp at the end is needed: black
// gives -0.000090537 / 0.238081, about -0.0004, and the second matrix has negative terms.
QVector3D aces(const QVector3D& colour) {
    const QVector3D c = colour * (0.72f / 0.6f);
    const QVector3D in(0.59719f * c.x() + 0.35458f * c.y() + 0.04823f * c.z(),
                       0.07600f * c.x() + 0.90834f * c.y() + 0.01566f * c.z(),
                       0.02840f * c.x() + 0.13383f * c.y() + 0.83777f * c.z());
    QVector3D fitted;
    for (int i = 0; i < 3; ++i) {
        const float k = in[i];
        const float a = k * (k + 0.0245786f) - 0.000090537f;
        const float b = k * (0.983729f * k + 0.4329510f) + 0.238081f;
        fitted[i] = a / b;
    }
    const QVector3D out(1.60475f * fitted.x() - 0.53108f * fitted.y() - 0.07367f * fitted.z(),
                        -0.10208f * fitted.x() + 1.10813f * fitted.y() - 0.00605f * fitted.z(),
                        -0.00327f * fitted.x() - 0.07276f * fitted.y() + 1.07602f * fitted.z());
    return {clamp01(out.x()), clamp01(out.y()), clamp01(out.z())};
}

QVector3D shade(const LogoEnvironment& environment, const QVector3D& world, const QVector3D& normal,
                const QVector3D& camera) {
    QVector3D n = normal.normalized();
    const QVector3D v = (camera - world).normalized();
    // Turns the normal towards the viewer, so that a surface seen from behind is lit like its
    // front.
    if (QVector3D::dotProduct(n, v) < 0)
        n = -n;
    const float nv = clamp01(QVector3D::dotProduct(n, v));
    const QVector3D r = n * (2 * QVector3D::dotProduct(v, n)) - v;

    constexpr float roughness = 0.36f, specular = 0.7f, coat = 0.55f, coatRoughness = 0.04f,
                    intensity = 0.95f;
    constexpr float alpha = roughness * roughness;
    constexpr float f0 = 0.04f * specular;
    // Built on the first call and shared afterwards; the initialisation of a local static is
    // thread-safe, which matters as raster bands shade in parallel.
    static const QVector3D body = linear(0x18, 0x17, 0x15) * linear(0xC8, 0xC2, 0xB8) *
                                  power(linear(0x3A, 0x35, 0x30), 1.15f / 2.4f);
    static const QVector3D tint = linear(0xC4, 0xB4, 0x9A);

    // The second lookup argument grows with alpha: 0.1296 * 1.4 + 0.04 is about 0.22 here, against
    // about 0.046 for the coat.
    QVector3D colour = body + environment.lookup(r, alpha * 1.4f + 0.04f) * intensity *
                                  envBrdf(f0, 0.7f, nv, roughness);
    for (const Light& l : lights) {
        const float s = ggx(n, v, l.direction, f0, alpha) * l.weight;
        colour += l.tinted ? tint * s : QVector3D(s, s, s);
    }

    // Here 0.04 squared is 0.0016, so the floor of 0.004 applies and keeps the highlight from
    // shrinking to a tiny spike.
    const float coatAlpha = std::max(coatRoughness * coatRoughness, 0.004f);
    const float k = 1 - nv;
    const float coatFresnel = 0.04f + 0.96f * k * k * k * k * k;
    QVector3D coating = environment.lookup(r, coatAlpha * 1.4f + 0.04f) * intensity *
                        envBrdf(0.04f, 1.0f, nv, coatRoughness) * coat;
    for (const Light& l : lights) {
        const float s = ggx(n, v, l.direction, 0.04f, coatAlpha) * l.weight * coat;
        coating += QVector3D(s, s, s);
    }
    // The body loses what the coat reflects: head-on it keeps 1 - 0.55 * 0.04 = 0.978, at a
    // grazing angle 0.45.
    colour = colour * (1 - coat * coatFresnel) + coating;

    const QVector3D mapped = aces(colour);
    return {linearToSrgb(mapped.x()), linearToSrgb(mapped.y()), linearToSrgb(mapped.z())};
}

} // namespace LogoShading
