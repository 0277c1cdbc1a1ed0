#pragma once

#include <QMatrix4x4>
#include <QSize>
#include <QVector3D>

// Where the spinning logo is seen from: a 28° vertical field of view, far enough back that the
// turning mesh fits both ways with 22 % to spare. Matrices map depth to 0..1; glClip() gives
// OpenGL's −1..1 form of the same projection.
struct LogoCamera {
    double distance = 0;
    double horizontalHalfAngle = 0; // radians
    QMatrix4x4 viewProjection;
    QMatrix4x4 model; // the spin about the vertical axis
    QVector3D position;

    // For a drawable of `pixels`, a mesh of the given half height and sweep radius, turned by
    // `angle` radians.
    static LogoCamera make(QSize pixels, double halfHeight, double sweepRadius, double angle);

    QMatrix4x4 glClip() const;
};

// The logo's turn: 0.9 rad/s, never more than 0.05 s of it per frame so a stalled view does
// not jump, and still at 0.5 rad when the desktop asks for less motion.
class LogoSpin {
public:
    static constexpr double speed = 0.9;

    explicit LogoSpin(bool reduceMotion)
        : reduceMotion_(reduceMotion), angle_(reduceMotion ? 0.5 : 0) {}
    // A frame is drawn at `now` (seconds on a monotonic clock).
    void frame(double now);
    double angle() const { return angle_; }
    bool reduceMotion() const { return reduceMotion_; }

private:
    bool reduceMotion_;
    double angle_;
    bool hasLast_ = false;
    double last_ = 0;
};
