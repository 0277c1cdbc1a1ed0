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

    // Since the driver last started, as Qt's animation timer adds it to the time it started at.
    qint64 elapsed() const override { return total_ - startedAt_; }
    // Moves the clock on and advances every running animation to the new time; animations
    // started since the last step join first.
    void step(int milliseconds);

protected:
    void start() override;

private:
    qint64 total_ = 0;
    qint64 startedAt_ = 0;
};
