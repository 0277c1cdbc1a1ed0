#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <functional>

// One image of the status item, drawn from vectors whenever a resolution is asked for. Template
// images are drawn in black with alpha and recoloured at render time to the colour of the bar
// they sit in, as Linux bars do not tint images themselves.
struct StatusImage {
    QSizeF size;
    QString accessibilityDescription;
    bool isTemplate = true;
    // Draws in points with the origin at the top left, y downwards.
    std::function<void(QPainter&)> draw;

    bool isNull() const { return !draw; }
    // The picture at the given pixels-per-point, recoloured to colour when a template.
    QImage render(qreal scale, const QColor& color = Qt::black) const;
};
