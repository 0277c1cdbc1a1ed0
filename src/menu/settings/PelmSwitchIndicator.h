#pragma once

#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQmlIntegration/qqmlintegration.h>

// The app's own on/off switch drawing at the end of a settings switch row: a 36 × 18 capsule,
// accent when on and translucent white when off, with a white knob 9 points right or left of
// its centre. Each change of `isOn` glides fill and knob with a 0.12 s ease-out on the views'
// animation clock. It takes no clicks: the row is the button and carries label and value.
class PelmSwitchIndicator : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY isOnChanged)

public:
    static constexpr double capsuleWidth = 36;
    static constexpr double capsuleHeight = 18;
    static constexpr int glideMilliseconds = 120;

    explicit PelmSwitchIndicator(QQuickItem* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    // 0 off, 1 on, in between while gliding.
    double position() const { return position_; }
    // The knob's centre across from the capsule's centre, in points.
    double knobOffset() const { return (position_ * 2 - 1) * 9; }

    void paint(QPainter* painter) override;

signals:
    void isOnChanged();

protected:
    void componentComplete() override;

private:
    bool on_ = false;
    double position_ = 0;
    QVariantAnimation glide_;
};
