#pragma once

#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The panel's solid surface: menuBackground in the outline with its caret, a white hairline
// and a soft shadow (black 0.35, blur 14, 8 points down). It fills the panel window's content
// and draws the outline inside the side insets; rising from a bottom tray it is the mirror image,
// caret at the bottom. The desktop offers no glass material, so this is the one surface.
class MenuSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double surfaceHeight READ surfaceHeight WRITE setSurfaceHeight NOTIFY changed)
    Q_PROPERTY(double caretX READ caretX WRITE setCaretX NOTIFY changed)
    Q_PROPERTY(bool upward READ upward WRITE setUpward NOTIFY changed)

public:
    explicit MenuSurface(QQuickItem* parent = nullptr);

    double surfaceHeight() const { return surfaceHeight_; }
    double caretX() const { return caretX_; }
    bool upward() const { return upward_; }
    void setSurfaceHeight(double value);
    void setCaretX(double value);
    void setUpward(bool value);

    // The outline (caret included) in the item's coordinates.
    QPainterPath outline() const;
    // The body the outline fills solid, caret left out; empty before it has a height.
    Q_INVOKABLE QRectF paintedSurface() const;
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    double surfaceHeight_ = 0;
    double caretX_ = 156;
    bool upward_ = false;
};
