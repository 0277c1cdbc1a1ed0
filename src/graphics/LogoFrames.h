#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <functional>
#include <vector>

// The pictures of one turn of the software logo, kept as they are first drawn so that later turns
// draw none: the spin is periodic, so its angle is quantised to `steps` a turn (34 new pictures a
// second at its speed) and each step's picture is drawn once per size. A kept picture holds only
// the rectangle the logo covers, compressed without loss, and all of them together stay within
// `budget` bytes: once one does not fit, those not kept are drawn afresh each time they show.
class LogoFrames {
public:
    static constexpr int steps = 240;
    static constexpr qsizetype budget = qsizetype(6) << 20;

    // The step nearest to `angle` (radians, any number of turns), 0 to steps - 1.
    static int step(double angle);
    // The angle a step shows, in one turn.
    static double angle(int step);

    // The picture of `step` at `pixels`, kept or drawn now by `draw` (premultiplied ARGB of that
    // size). Pictures of another size are dropped first.
    QImage picture(int step, QSize pixels, const std::function<QImage()>& draw);
    void clear();
    // The bytes the kept pictures hold, as allocated.
    qsizetype bytes() const { return bytes_; }
    int kept() const { return kept_; }

private:
    struct Picture {
        bool kept = false;
        QPoint at; // where the covered rectangle lies; none covered: an empty size
        QSize size;
        QByteArray packed;
    };

    QSize pixels_;
    std::vector<Picture> pictures_;
    qsizetype bytes_ = 0;
    int kept_ = 0;
    bool full_ = false;
};
