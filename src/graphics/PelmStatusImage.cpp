/*
 * Describes each status image as a size and a draw function, so painting happens only when the
 * receiver calls it. The functions capture nothing but the computed fraction, by value, and so
 * outlive the call that made them. Gaps are made by clearing pixels already painted, which needs a
 * target with an alpha channel and makes the drawing order matter.
 */
#include "graphics/PelmStatusImage.h"

#include "graphics/PelmMark.h"
#include "ui/Colors.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace PelmStatusImage {
namespace {

// Where the mark sits in the 17 x 15 image: 0.35 pt left and right, 0.5 pt above and below.
const QRectF markRect(0.35, 0.5, 16.3, 14);

} // namespace

double fraction(std::optional<double> used, std::optional<double> budget) {
    // NaN would slip through the comparison with 0, so finiteness is tested first.
    if (!used || !budget || !std::isfinite(*used) || !std::isfinite(*budget) || *budget < 0)
        return 0;
    // Tested before the division, so even 0 of 0 counts as full.
    if (*budget == 0)
        return 1;
    return std::clamp(*used / *budget, 0.0, 1.0);
}

StatusImage image(std::optional<double> used, std::optional<double> budget) {
    const double f = fraction(used, budget);
    StatusImage result;
    result.size = QSizeF(width, height);
    result.draw = [f](QPainter& painter) {
        const QPainterPath mark = PelmMark::path(markRect);
        painter.fillPath(mark, Colors::shade(0.35));
        painter.save();
        painter.setClipPath(mark);
        // Grows upwards from the mark's lower edge at 0.5 + 14 = 14.5: f = 0.25 fills 3.5 points,
        // from y = 11 down. The numbers follow markRect and must change with it.
        painter.fillRect(QRectF(markRect.x(), 14.5 - 14 * f, markRect.width(), 14 * f), Qt::black);
        painter.restore();
    };
    return result;
}

StatusImage signInWarning() {
    StatusImage result;
    result.size = QSizeF(width, height);
    result.accessibilityDescription = QStringLiteral("Sign in to Pelm Corvane");
    result.draw = [](QPainter& painter) {
        painter.fillPath(PelmMark::path(markRect), Qt::black);
        const QLineF slash(QPointF(3, 1.5), QPointF(15.7, 13.7));
        painter.save();
        // Clears a wider stroke first, so that the slash drawn next has a gap of (3.1 - 1.4) / 2 =
        // 0.85 points on either side. The pen's colour has no effect in this mode.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(QPen(Qt::black, 3.1, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(slash);
        painter.restore();
        painter.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(slash);
    };
    return result;
}

StatusImage restartWarning() {
    StatusImage result;
    result.size = QSizeF(16, 15);
    result.accessibilityDescription = QStringLiteral("Sessions need a restart");
    result.draw = [](QPainter& painter) {
        // A filled triangle with rounded corners and the exclamation mark cut out of it.
        QPainterPath triangle;
        triangle.moveTo(8, 1.5);
        triangle.lineTo(15, 13.5);
        triangle.lineTo(1, 13.5);
        triangle.closeSubpath();
        // The round join makes the corners and adds 0.8 points all round, so the base at 13.5
        // reaches 14.3 of the 15 available.
        painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::black);
        painter.drawPath(triangle);
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(QPen(Qt::black, 1.7, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(8, 5.6), QPointF(8, 9.2));
        // Without a pen the dot keeps its radius of 1.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(8, 11.4), 1.0, 1.0);
        painter.restore();
    };
    return result;
}

} // namespace PelmStatusImage
