/*
 * Paints a centred square tile with the first letter of the agent's display name. The colour and
 * the name are looked up from the harness id at each paint, so setHarness() need only store the id
 * and ask for a repaint.
 */
#include "commandbar/HarnessBadge.h"

#include "sessions/AgentSession.h"
#include "ui/HarnessTile.h"

#include <QPainter>

HarnessBadge::HarnessBadge(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(26, 26);
}

void HarnessBadge::setHarness(const QString& harness) {
    if (harness == harness_)
        return;
    harness_ = harness;
    emit harnessChanged();
    update();
}

QString HarnessBadge::displayName() const {
    return AgentSession::displayName(harness_);
}

QColor HarnessBadge::tileColor(const QString& id) {
    return HarnessTile::tileColor(id);
}

void HarnessBadge::paint(QPainter* painter) {
    const double size = std::min(width(), height());
    // The tile's measures are given for a side of 36: at 26 points the corner radius is 9 * 26 /
    // 36 = 6.5.
    const double scale = size / 36;
    const QRectF tile((width() - size) / 2, (height() - size) / 2, size, size);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tileColor(harness_));
    painter->drawRoundedRect(tile, 9 * scale, 9 * scale);
    const QString name = AgentSession::displayName(harness_);
    QFont font = painter->font();
    font.setPixelSize(int(18 * scale));
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(tile, Qt::AlignCenter, name.left(1));
    painter->setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 0.5));
    // Without this the tile's brush would fill the outline too and cover the letter.
    painter->setBrush(Qt::NoBrush);
    // The inset is half the pen's width, so the stroke stays inside the tile.
    painter->drawRoundedRect(tile.adjusted(0.25, 0.25, -0.25, -0.25), 6.5, 6.5);
}
