#pragma once

#include <QObject>

// Presses of the left or right mouse button anywhere on the X desktop, in other applications
// too, without taking them from anyone: the X input extension's raw events on the root window.
// Silent where the display is not X or lacks the extension. Main thread only.
class PointerPresses : public QObject {
    Q_OBJECT

public:
    static PointerPresses& shared();
    // The desktop reports presses here (false off X, where only the app's own windows count).
    bool watching() const { return watching_; }

signals:
    void pressed();

private:
    PointerPresses();
    class Filter;
    bool watching_ = false;
};
