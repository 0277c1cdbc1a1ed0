#pragma once

#include <QPointF>
#include <QRectF>

// Rectangles of the panel's geometry in the desktop's bottom-left frame: origin at the bottom
// left of the primary screen, y growing upward, so a rectangle's y is its bottom edge. The
// placement rules are stated in this frame; windows convert once when they apply a frame.
// A screen: its whole frame and the part not covered by bars and docks.
struct ScreenBounds {
    QRectF frame;
    QRectF visibleFrame;
    bool operator==(const ScreenBounds&) const = default;
};

namespace ScreenRect {

inline double minX(const QRectF& r) {
    return r.x();
}
inline double maxX(const QRectF& r) {
    return r.x() + r.width();
}
inline double minY(const QRectF& r) {
    return r.y();
}
inline double maxY(const QRectF& r) {
    return r.y() + r.height();
}
inline double midX(const QRectF& r) {
    return r.x() + r.width() / 2;
}
inline double midY(const QRectF& r) {
    return r.y() + r.height() / 2;
}
// Half-open on the far edges, as a point in a screen belongs to one screen only.
inline bool contains(const QRectF& r, const QPointF& p) {
    return p.x() >= minX(r) && p.x() < maxX(r) && p.y() >= minY(r) && p.y() < maxY(r);
}

// The frame's conversion to and from Qt's global coordinates (top-left origin, y down): the
// primary screen's geometry fixes where y = 0 lies.
class Frame {
public:
    explicit Frame(const QRectF& primaryGeometry)
        : bottom_(primaryGeometry.y() + primaryGeometry.height()) {}
    QRectF fromGlobal(const QRectF& r) const {
        return QRectF(r.x(), bottom_ - (r.y() + r.height()), r.width(), r.height());
    }
    QRectF toGlobal(const QRectF& r) const { return fromGlobal(r); }
    QPointF fromGlobal(const QPointF& p) const { return QPointF(p.x(), bottom_ - p.y()); }
    QPointF toGlobal(const QPointF& p) const { return fromGlobal(p); }

private:
    double bottom_;
};

// The mirror image about y = 0, under which a bar at the bottom of a screen looks like one at
// its top: the rules of a panel hanging from a top bar then place one rising from a bottom tray.
inline QRectF flipped(const QRectF& r) {
    return QRectF(r.x(), -(r.y() + r.height()), r.width(), r.height());
}
inline QPointF flipped(const QPointF& p) {
    return QPointF(p.x(), -p.y());
}

} // namespace ScreenRect
