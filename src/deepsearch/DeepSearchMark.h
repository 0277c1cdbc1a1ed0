#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QTimer>
#include <optional>
#include <vector>

class Clock;
class QDateTime;

// The Deep Search mark: a centre dot and a ring of six, whose brightest dot steps clockwise a full
// turn every 1/1.4 s while a search works (at most 30 frames a second), each fading to 0.3 behind
// it. Drawn still, every dot at full opacity, when not working or when motion is reduced.
class DeepSearchMark : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool working READ working WRITE setWorking NOTIFY workingChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    struct Dot {
        QPointF center;
        qreal diameter = 0;
        qreal opacity = 1;
        bool operator==(const Dot&) const = default;
    };

    // Colors.barSecondary: the default colour.
    static inline const QColor dim = QColor::fromRgbF(0.74f, 0.74f, 0.74f);

    explicit DeepSearchMark(QQuickItem* parent = nullptr);

    // The seven dots in a canvas of the size (centre first, then the ring from the top,
    // clockwise), with the phase of the animation, or still without one.
    static std::vector<Dot> dots(QSizeF size, std::optional<double> phase);
    // The phase at a time: its seconds since 1 January 2001 times 1.4.
    static double phaseAt(const QDateTime& time);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool working() const { return working_; }
    void setWorking(bool working);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);
    // Whether frames are being drawn.
    bool animating() const { return timer_.isActive(); }
    // The clock frames are drawn by; the system's unless set.
    void setClock(const Clock* clock) { clock_ = clock; }

    void paint(QPainter* painter) override;

signals:
    void colorChanged();
    void workingChanged();
    void reduceMotionChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow();

    QColor color_ = dim;
    bool working_ = false;
    bool reduceMotion_ = false;
    const Clock* clock_ = nullptr;
    QTimer timer_;
};
