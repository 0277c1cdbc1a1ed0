#pragma once

#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// Marks a subtree whose window already draws the card surface (a child panel), so the cards
// inside do not draw it a second time.
class SurfaceDrawnByWindow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SurfaceDrawnByWindow(QQuickItem* parent = nullptr) : QQuickItem(parent) {}
};

// The surface of a card: solid menuBackground over its whole area (the desktop offers no glass
// material), rounded by `radius` where the caller clips, or nothing at all inside a window that
// draws the surface itself.
class PanelSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool drawnByWindow READ drawnByWindow NOTIFY drawnByWindowChanged)

public:
    explicit PanelSurface(QQuickItem* parent = nullptr);

    double radius() const { return radius_; }
    void setRadius(double radius);
    bool drawnByWindow() const { return drawnByWindow_; }
    // What it fills solid, in its own coordinates: all of it, or nothing under a window that
    // draws the surface (what a reader of the drawing, such as a layout check, asks).
    Q_INVOKABLE QRectF paintedSurface() const;
    void paint(QPainter* painter) override;

signals:
    void radiusChanged();
    void drawnByWindowChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;

private:
    void lookUp();

    double radius_ = 0;
    bool drawnByWindow_ = false;
};
