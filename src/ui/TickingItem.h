#pragma once

#include "ui/Follow.h"

#include <QQuickPaintedItem>

class FrameTicker;

// A painted item whose look is a function of the clock (shimmers, spinners): redrawn on the
// shared ticker of its interval (0: every animation frame) while it is shown in a window.
class TickingItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit TickingItem(int interval, QQuickItem* parent = nullptr);
    ~TickingItem() override;

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow(bool on);
    int interval_;
    bool listening_ = false;
    Follow<FrameTicker> ticker_{this};
};
