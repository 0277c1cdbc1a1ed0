#pragma once

#include "ui/Follow.h"

#include <QObject>

class FrameTicker;

// The one frame clock of the routing illustration and the spinning logo: RouteClock read once
// per display frame (at most 60 a second, 30 under the software scene graph) while any view
// listens, so that every layer of a frame shows the same moment. When the desktop asks for less
// motion it holds still: a view that changes what it shows asks for a new still picture instead.
// Main thread only.
class RouteFrame : public QObject {
    Q_OBJECT

public:
    static RouteFrame& shared();

    // The clock at the latest frame.
    double now() const { return now_; }
    bool still() const { return still_; }
    void listen();
    void leave();
    // Under reduced motion: the picture of this moment (a no-op otherwise).
    void refresh();

signals:
    void ticked();

private:
    RouteFrame() = default;
    void sample();

    int listeners_ = 0;
    bool still_ = false;
    int interval_ = 0;
    double now_ = 0;
    Follow<FrameTicker> ticker_{this};
};

// A view's hold on the frame clock while it is shown.
class RouteFrameListener {
public:
    ~RouteFrameListener() { follow(false); }
    void follow(bool on) {
        if (on == on_)
            return;
        on_ = on;
        if (on)
            RouteFrame::shared().listen();
        else
            RouteFrame::shared().leave();
    }

private:
    bool on_ = false;
};
