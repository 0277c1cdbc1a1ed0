/*
 * Runs delayed calls on the application's thread with one single-shot timer per call, and lets a
 * handle on any thread call them off. Firing and cancelling meet in the shared State: whichever
 * claims it first wins, and the call runs only if the timer did.
 */
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

bool Scheduler::Handle::cancel() {
    if (!state_ || !state_->claim())
        return false;
    std::function<void()> onCancel;
    {
        std::lock_guard lock(state_->mutex);
        onCancel = std::move(state_->onCancel);
    }
    // Called with the mutex released, so the callback cannot deadlock on it.
    if (onCancel)
        onCancel();
    return true;
}

bool Scheduler::Handle::isPending() const {
    return state_ && !state_->done.load();
}

namespace {

class MainThreadScheduler final : public Scheduler {
public:
    Handle after(std::chrono::milliseconds delay, std::function<void()> call) override {
        auto state = std::make_shared<Handle::State>();
        QCoreApplication* app = QCoreApplication::instance();
        auto arm = [state, delay, call = std::move(call), app]() mutable {
            // Held until onCancel is set: a cancel() from another thread is either seen by the
            // test below, so no timer is made, or waits for the mutex and then finds the callback.
            std::lock_guard lock(state->mutex);
            if (state->done.load())
                return;
            auto* timer = new QTimer(app);
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, timer, [state, call, timer] {
                timer->deleteLater();
                if (state->claim())
                    call();
            });
            QPointer<QTimer> guard(timer);
            state->onCancel = [guard] {
                // The timer must be deleted on its own thread, and it may be gone by then, which
                // guard shows as null.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [guard] {
                        if (guard)
                            guard->deleteLater();
                    },
                    Qt::QueuedConnection);
            };
            timer->start(delay);
        };
        if (app && QThread::currentThread() == app->thread())
            arm();
        else if (app)
            QMetaObject::invokeMethod(app, std::move(arm), Qt::QueuedConnection);
        return Handle(state);
    }
};

} // namespace

Scheduler& Scheduler::mainThread() {
    static MainThreadScheduler scheduler;
    return scheduler;
}
