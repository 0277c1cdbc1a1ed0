/*
 * Draws scaled, translucent slices of one picture in a frameless window that lets input through.
 * show() stores the slices and asks for a repaint; paintEvent() then clears the window and draws
 * them in order, so later slices cover earlier ones.
 */
#include "onboarding/flight/GenieOverlay.h"

#include <QPainter>
#include <QSurfaceFormat>

GenieOverlay::GenieOverlay(const QRect& frame, QImage picture) : picture_(std::move(picture)) {
    setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
             Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint | Qt::Tool);
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setGeometry(frame);
}

void GenieOverlay::show(std::vector<Piece> pieces) {
    pieces_ = std::move(pieces);
    if (!isVisible())
        QRasterWindow::show();
    update();
}

void GenieOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode writes the transparent pixels over what was there; blended with SourceOver, a
    // transparent fill would change nothing and slices of the last frame could remain.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Piece& piece : pieces_) {
        if (piece.opacity <= 0 || piece.target.width() <= 0 || piece.target.height() <= 0)
            continue;
        painter.setOpacity(piece.opacity);
        painter.drawImage(piece.target, picture_, piece.source);
    }
}
