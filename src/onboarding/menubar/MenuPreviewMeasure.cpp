/*
 * Turns popover heights into pane heights and publishes each real change from a queued call.
 */
#include "onboarding/menubar/MenuPreviewMeasure.h"

#include "onboarding/menubar/MenuPreviewFit.h"

#include <QMetaObject>

MenuPreviewMeasure::MenuPreviewMeasure(QObject* parent)
    : QObject(parent), measured_(MenuPreviewPane::nominalHeight) {}

void MenuPreviewMeasure::report(double popoverHeight) {
    const double v = MenuPreviewPane::reported(popoverHeight);
    if (!MenuPreviewPane::changes(measured_, v))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, v] {
            // Checked again because several reports can be queued before the first runs; a repeat
            // of the same height then emits nothing.
            if (!MenuPreviewPane::changes(measured_, v))
                return;
            measured_ = v;
            emit measuredChanged();
            emit heightReported(v);
        },
        Qt::QueuedConnection);
}
