#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// A filled capsule (a rounded rectangle whose ends are half circles) that takes the pointer
// only inside its shape, and says while the pointer rests on it. The chat badge and the
// recipient chip sit on it.
class Capsule : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    // Whether it reports the pointer at all; a chip never does.
    Q_PROPERTY(bool hoverable READ hoverable WRITE setHoverable NOTIFY hoverableChanged)

public:
    explicit Capsule(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool hovered() const { return hovered_; }
    bool hoverable() const { return acceptHoverEvents(); }
    void setHoverable(bool hoverable);

    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter) override;

signals:
    void colorChanged();
    void hoveredChanged();
    void hoverableChanged();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    void setHovered(bool hovered);

    QColor color_ = Qt::transparent;
    bool hovered_ = false;
};
