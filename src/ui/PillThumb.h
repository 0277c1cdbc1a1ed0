#pragma once

#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The lighter rounded thumb behind a pill control's shown pill. It fills the pill row and draws
// the thumb at its own position, which glides with the thumb's spring from wherever it is on
// screen, also in the middle of a glide; its first appearance (and every reappearance after it
// was hidden), a resize and the desktop's wish for less motion make it jump. It takes no clicks.
class PillThumb : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The target rectangle in the row (top-left origin); a null rectangle hides the thumb.
    Q_PROPERTY(QRectF frame READ frame WRITE setFrame NOTIFY frameChanged)

public:
    explicit PillThumb(QQuickItem* parent = nullptr);

    QRectF frame() const { return target_.value_or(QRectF()); }
    void setFrame(const QRectF& frame);
    void move(const std::optional<QRectF>& target);

    // Where the thumb is drawn now, and whether it is shown and gliding.
    QRectF current() const { return current_; }
    bool placed() const { return placed_; }
    bool gliding() const { return glide_.state() == QAbstractAnimation::Running; }

    void paint(QPainter* painter) override;

signals:
    void frameChanged();

protected:
    void geometryChange(const QRectF& next, const QRectF& old) override;

private:
    void apply(bool animated);

    std::optional<QRectF> target_;
    bool placed_ = false;
    QRectF current_;
    QVariantAnimation glide_;
};
