#include "charts/ChartSpinnerItem.h"

#include "charts/ChartSpinner.h"
#include "ui/Colors.h"
#include "ui/ViewEnvironment.h"

#include <QPainter>

ChartSpinnerItem::ChartSpinnerItem(QQuickItem* parent) : TickingItem(0, parent) {
    setImplicitSize(18, 18);
}

void ChartSpinnerItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF ring(width() / 2 - 8, height() / 2 - 8, 16, 16); // 18 less the 2-point stroke
    painter->setPen(QPen(Colors::wash(0.08), 2, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(ring);
    painter->setPen(QPen(Colors::wash(0.55), 2, Qt::SolidLine, Qt::RoundCap));
    // The arc starts at the top and runs clockwise; Qt's angles run counter-clockwise from 3
    // o'clock in sixteenths of a degree.
    const double angle = ChartSpinner::angle(ViewEnvironment::referenceSeconds());
    painter->drawArc(ring, int((90 - angle) * 16), int(-0.28 * 360 * 16));
}
