#pragma once

#include "ui/Follow.h"

#include <QQuickPaintedItem>

class FrameTicker;

// A painted item whose look is a function of the clock (shimmers, spinners): redrawn on the
// shared ticker of its interval (0: every animation frame) while it is shown in a window that
// is shown itself and not minimised. A hidden panel or bar keeps its items visible, and a ticker
// left running would wake the app every frame while nobody looks.
class TickingItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit TickingItem(int interval, QQuickItem* parent = nullptr);
    ~TickingItem() override;

    // Whether it follows its ticker now.
    bool isTicking() const { return listening_; }

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    // Whether a tick finds the look changed; a look that changes less often than the ticker
    // beats is painted only then.
    virtual bool looksNew() { return true; }

private:
    void follow(bool on);
    void watch(QQuickWindow* window);
    void followWindow(QQuickWindow* window);
    int interval_;
    bool listening_ = false;
    Follow<FrameTicker> ticker_{this};
    Follow<QQuickWindow> window_{this};
};
