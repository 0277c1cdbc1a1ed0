#pragma once

#include "graphics/LogoEnvironment.h"

#include <QVector3D>

// The spinning logo's fragment function in C++ (resources/shaders/logo.frag): a dark,
// clear-coated translucent material lit by the room's reflections and three directional lights,
// tone-mapped and sRGB-encoded. The oracle of the GL picture and the software renderer's shading.
namespace LogoShading {

// sRGB-encoded colour (0 to 1) of a surface point seen from `camera`.
QVector3D shade(const LogoEnvironment& environment, const QVector3D& world, const QVector3D& normal,
                const QVector3D& camera);

float fresnel(float f0, float cosine);
float envBrdf(float f0, float f90, float nv, float roughness);
float ggx(const QVector3D& n, const QVector3D& v, const QVector3D& l, float f0, float alpha);
QVector3D aces(const QVector3D& linear);
float srgbToLinear(float c);
float linearToSrgb(float c);

} // namespace LogoShading
