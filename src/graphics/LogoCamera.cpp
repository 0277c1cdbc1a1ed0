/*
 * Works out the matrices for drawing the spinning logo, and the angle it has turned to at each
 * frame. The angle from LogoSpin is what make() takes to build the model matrix.
 */
#include "graphics/LogoCamera.h"

#include <algorithm>
#include <cmath>

LogoCamera LogoCamera::make(QSize pixels, double halfHeight, double sweepRadius, double angle) {
    constexpr double tangent = 0.249328, sine = 0.241922, cotangent = 4.01078;
    const double aspect = double(pixels.width()) / double(std::max(pixels.height(), 1));
    LogoCamera c;
    c.horizontalHalfAngle = std::atan(aspect * tangent);
    // The sine, not the tangent, gives the distance at which a sphere of that radius just touches
    // the edge of the view. In a square drawable a half height and sweep radius of 1 give 1.22 × 1
    // / 0.241922 ≈ 5.04.
    c.distance = 1.22 * std::max(halfHeight / sine, sweepRadius / std::sin(c.horizontalHalfAngle));
    const auto d = float(c.distance);
    // Columns (cotangent / aspect, 0, 0, 0), (0, cotangent, 0, 0), (0, 0, −1.0005003, −1),
    // (0, 0, 1.0005003 d − 0.100050025, d): a right-handed projection from 0.1 to 200, depth
    // 0..1, after a camera at (0, 0, d) looking down −z.
    c.viewProjection = QMatrix4x4(float(cotangent / aspect), 0, 0, 0,               //
                                  0, float(cotangent), 0, 0,                        //
                                  0, 0, -1.0005003f, 1.0005003f * d - 0.100050025f, //
                                  0, 0, -1, d);
    // QMatrix4x4 takes its values row by row. A positive angle turns +z towards +x.
    const auto cosine = float(std::cos(angle)), s = float(std::sin(angle));
    c.model = QMatrix4x4(cosine, 0, s, 0,  //
                         0, 1, 0, 0,       //
                         -s, 0, cosine, 0, //
                         0, 0, 0, 1);
    c.position = {0, 0, d};
    return c;
}

QMatrix4x4 LogoCamera::glClip() const {
    // z' = 2z − w turns depth 0..1 into −1..1.
    const QMatrix4x4 remap(1, 0, 0, 0,  //
                           0, 1, 0, 0,  //
                           0, 0, 2, -1, //
                           0, 0, 0, 1);
    return remap * viewProjection;
}

void LogoSpin::frame(double now) {
    if (reduceMotion_) {
        hasLast_ = false;
        return;
    }
    // The first frame only sets the reference time. After a stall of 2 s the angle grows by 0.05 ×
    // 0.9 = 0.045 rad, not 1.8.
    if (hasLast_)
        angle_ += std::min(now - last_, 0.05) * speed;
    hasLast_ = true;
    last_ = now;
}
