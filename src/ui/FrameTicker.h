#pragma once

#include <QAbstractAnimation>

// A shared beat for views whose look is a function of the clock (shimmers, spinners): runs on
// Qt's animation clock while anyone listens, at most once per interval. Main thread only.
class FrameTicker : public QAbstractAnimation {
    Q_OBJECT

public:
    // One ticker per interval (0: every animation frame).
    static FrameTicker& every(int milliseconds);

    int duration() const override { return -1; }
    // Listening starts the ticker; the last listener to leave stops it.
    void listen();
    void leave();

signals:
    void tick();

protected:
    void updateCurrentTime(int currentTime) override;

private:
    explicit FrameTicker(int interval) : interval_(interval) {}
    int interval_;
    int listeners_ = 0;
    int last_ = -1;
};
