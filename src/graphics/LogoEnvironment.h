#pragma once

#include <QVector2D>
#include <QVector3D>
#include <vector>

// The studio room the spinning logo reflects, baked once into a panorama blurred six ways: a
// sharp 1024 × 512 picture of thirteen boxes (white blocks, light panels and the room's own
// walls) lit by one point light, then 512 × 256 copies of it under Gaussian cone blurs from
// 0.03 to 0.81 rad, for smooth and rough reflections. Computed on the CPU, off the main thread,
// and handed to the GPU as a texture array.
class LogoEnvironment {
public:
    static constexpr int sharpWidth = 1024, sharpHeight = 512;
    static constexpr int width = 512, height = 256, slices = 6;
    static constexpr float baseSpread = 0.03f, spreadRatio = 1.9333f;

    // Panorama coordinates of a direction (u 0.5 looks along +z, v 0 straight up) and back.
    static QVector2D panorama(const QVector3D& r);
    static QVector3D directionFor(float u, float v);

    struct Hit {
        bool hit = false;
        float t = 0;
        QVector3D normal; // faces the origin
    };
    // A ray from the room's centre along the unit direction d against box i (12 is the room).
    static Hit hitBox(int box, const QVector3D& d);
    // The light reaching the centre from direction d.
    static QVector3D roomRadiance(const QVector3D& d);

    // The sharp panorama, RGBA rows top first.
    static std::vector<float> bakeSharp();
    // The blurred slices from a sharp panorama.
    static LogoEnvironment bake(const std::vector<float>& sharp);
    static LogoEnvironment bake() { return bake(bakeSharp()); }
    // The same room baked at a quarter of the size each way and widened to the full size: a
    // sixteenth of the work, for the logo to show while the full bake runs (seconds on one
    // processor).
    static constexpr int previewDivisor = 4;
    static LogoEnvironment bakePreview();
    // One texel of a blurred slice, straight from its 384 taps.
    static QVector3D blurTexel(const std::vector<float>& sharp, int slice, int x, int y);
    // Panorama coordinates of tap k of a texel of a slice.
    static QVector2D tap(int slice, int x, int y, int k);
    // Slices made elsewhere: RGBA, slice after slice, rows top first.
    static LogoEnvironment of(std::vector<float> texels);

    // RGBA, slice after slice, rows top first.
    const std::vector<float>& texels() const { return texels_; }
    // The blur level (0 to 5) a wanted spread reads.
    static float level(float spread);
    // Bilinear, repeating across u and clamped along v, as the shader's sampler.
    QVector3D sample(int slice, float u, float v) const;
    // The room along r, blurred by about `spread` radians.
    QVector3D lookup(const QVector3D& r, float spread) const;

private:
    std::vector<float> texels_;
};
