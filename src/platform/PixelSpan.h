#pragma once

#include <QtGlobal>

// Qt turns a window's position and its size into device pixels each rounded on its own, so on a
// fractional scale a window whose frame ends at the screen's edge in points can end a device
// pixel past that edge (x 1209 and width 71 at 1.5 give 1814 and 107: 1921 on a 1920 screen).
namespace PixelSpan {

struct Span {
    int left = 0;
    int width = 0;
    bool operator==(const Span&) const = default;
};

// The device pixel a point maps to at this scale, as Qt rounds it.
inline int device(int points, qreal scale) {
    return qRound(points * scale);
}

// Where a window of at least `width` points (and at most two more) that should end at `right`
// (exclusive, in points) goes so that it ends on the device pixel `deviceRight` (exclusive): the
// narrowest such span, else the one that ends nearest inside it, else the plain one.
Span flushRight(int right, int width, qreal scale, int deviceRight);

} // namespace PixelSpan
