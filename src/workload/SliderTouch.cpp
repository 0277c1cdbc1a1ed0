/*
 * Turns left-button presses and drags into a fraction and a weight through WeightRow, and closes
 * each press with one ended signal, whether the button is released or the grab is lost.
 */
#include "workload/SliderTouch.h"

#include "workload/WeightRow.h"

#include <QCursor>

SliderTouch::SliderTouch(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::SizeHorCursor);
}

// An item without width has no scale to measure against. At width 200, x = 130 reports 0.65 and
// asks for 65.
void SliderTouch::report(const QPointF& at) {
    if (width() <= 0)
        return;
    const double fraction = WeightRow::fraction(at.x(), width());
    emit change(fraction);
    emit asked(WeightRow::weight(fraction));
}

int SliderTouch::adjusted(int value, int delta) {
    return WeightRow::adjusted(value, delta);
}

void SliderTouch::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    setKeepMouseGrab(true);
    report(event->position());
}

void SliderTouch::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_)
        report(event->position());
}

void SliderTouch::mouseReleaseEvent(QMouseEvent*) {
    if (!pressed_)
        return;
    // Cleared before the grab goes, so a following ungrab event doesn't end the press twice.
    pressed_ = false;
    setKeepMouseGrab(false);
    emit ended();
}

void SliderTouch::mouseUngrabEvent() {
    // A press taken away still ends, so the rows settle into their order.
    if (pressed_) {
        pressed_ = false;
        emit ended();
    }
}
