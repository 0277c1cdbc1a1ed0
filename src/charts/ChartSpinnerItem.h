#pragma once

#include "ui/TickingItem.h"

#include <QtQmlIntegration/qqmlintegration.h>

// The charts' loading spinner: in an 18-point square at the centre, a faint full ring and an arc
// of 0.28 of it turning once a second by the views' clock. Every frame while shown.
class ChartSpinnerItem : public TickingItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ChartSpinnerItem(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};
