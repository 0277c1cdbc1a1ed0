#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>
#include <chrono>

// A clock that moves only when told to; wall and steady time move together.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2025, 1, 15), QTime(12, 0),
                                                   QTimeZone::utc()))
        : now_(start.toUTC()) {}

    QDateTime now() const override { return now_; }
    std::chrono::steady_clock::time_point monotonic() const override { return monotonic_; }

    void advance(std::chrono::milliseconds step) {
        now_ = now_.addMSecs(step.count());
        monotonic_ += step;
    }
    // Sets the wall time only, like a user changing the system clock.
    void setNow(const QDateTime& now) { now_ = now.toUTC(); }

private:
    QDateTime now_;
    std::chrono::steady_clock::time_point monotonic_{std::chrono::hours(1000)};
};
