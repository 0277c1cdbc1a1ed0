#pragma once

#include "menu/TickingItem.h"

// The small busy spinner of a row's end: twelve fading spokes turning once a second by the views'
// clock, redrawn every animation frame while shown.
class ActivityIndicator : public TickingItem {
    Q_OBJECT

public:
    explicit ActivityIndicator(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};
