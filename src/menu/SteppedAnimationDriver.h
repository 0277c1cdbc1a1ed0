#pragma once

#include <QAnimationDriver>

// A clock for every Qt animation of the process (QML transitions and behaviours, fades, the
// springs) that moves only when stepped: tests and the render tool show the views at exactly
// chosen moments. Installed while it lives; main thread only.
class SteppedAnimationDriver : public QAnimationDriver {
    Q_OBJECT

public:
    SteppedAnimationDriver();
    ~SteppedAnimationDriver() override;

    qint64 elapsed() const override { return elapsed_; }
    // Moves the clock on and advances every running animation to the new time; animations
    // started since the last step join first.
    void step(int milliseconds);

private:
    qint64 elapsed_ = 0;
};
