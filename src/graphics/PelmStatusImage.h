#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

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

namespace PelmStatusImage {

// Size of the gauge and the sign-in warning, in points.
inline constexpr double width = 17;
inline constexpr double height = 15;

// The filled share, 0 to 1: 0 for a missing or non-finite figure or a negative budget, 1 for a
// budget of 0, otherwise used / budget clamped.
double fraction(std::optional<double> used, std::optional<double> budget);

// The mark dimmed to 35 % with its lower part, the filled share of its height, solid.
StatusImage image(std::optional<double> used, std::optional<double> budget);
// The mark crossed by a slash that stands free of it.
StatusImage signInWarning();
// A warning triangle.
StatusImage restartWarning();

} // namespace PelmStatusImage
