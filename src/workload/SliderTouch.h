#pragma once

#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The mouse layer over a weight bar: a press and every drag report the pointer's place on the
// bar as a fraction of its width (past either end 0 or 1) and as the weight it asks for, the
// release ends the press. It keeps
// the press to itself, so neither a flickable nor the window's background drag takes it, and
// shows the left-right resize cursor.
class SliderTouch : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SliderTouch(QQuickItem* parent = nullptr);

    // The accessibility increment and decrement of a weight.
    Q_INVOKABLE static int adjusted(int value, int delta);

signals:
    void change(double fraction);
    void asked(int weight);
    void ended();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    void report(const QPointF& at);
    bool pressed_ = false;
};
