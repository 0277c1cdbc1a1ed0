#pragma once

#include <QImage>
#include <QRasterWindow>
#include <QRectF>
#include <vector>

// The transparent window above everything that the onboarding window's picture flies across:
// it ignores the pointer and draws slices of one shared picture where the animator puts them.
class GenieOverlay : public QRasterWindow {
    Q_OBJECT

public:
    // One slice: the part of the picture (in its pixels) and where it goes (in the overlay's
    // own coordinates), with its opacity.
    struct Piece {
        QRectF source;
        QRectF target;
        double opacity = 1;
    };

    // Covers `frame` (global, y down) and shares `picture`.
    GenieOverlay(const QRect& frame, QImage picture);

    const QImage& picture() const { return picture_; }
    void show(std::vector<Piece> pieces);
    const std::vector<Piece>& pieces() const { return pieces_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    std::vector<Piece> pieces_;
};
