#pragma once

#include "ui/Colors.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The intro's wordmark in its 156-point box: it rises into the box from below as `rise` goes
// from 0 to 1, blurred by `blur` points, and with `fadesDown` drawn under a gradient that is
// opaque at the top and clear at the bottom.
class IntroGlyph : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double rise READ rise WRITE setRise NOTIFY changed)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(bool fadesDown READ fadesDown WRITE setFadesDown NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)

public:
    static constexpr double drawnWidth = 156;
    // The height of the box: the wordmark drawn 156 points wide.
    static double drawnHeight();
    // Where the box goes so the ink's optical centre falls on a point.
    static QPointF boxOrigin(QPointF centre);

    explicit IntroGlyph(QQuickItem* parent = nullptr);
    double rise() const { return rise_; }
    void setRise(double rise);
    double blur() const { return blur_; }
    void setBlur(double blur);
    bool fadesDown() const { return fadesDown_; }
    void setFadesDown(bool on);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    double rise_ = 1;
    double blur_ = 0;
    bool fadesDown_ = false;
    QColor color_ = Colors::wordmarkInk();
};
