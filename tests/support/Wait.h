#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <chrono>
#include <functional>
#include <qcorotask.h>

// Pumps the event loop until the condition holds or the deadline passes; true when it held.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// One turn of the event loop: the views follow what the model announced once per turn.
inline void nextTurn() {
    QCoreApplication::processEvents();
}

// Runs a main-thread task to its end, pumping events meanwhile.
template <typename T> T runTask(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}
