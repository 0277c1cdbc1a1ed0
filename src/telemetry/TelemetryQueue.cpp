/*
 * Represents an event-loop thread by a post function and a context object whose thread identifies
 * it.
 */
#include "telemetry/TelemetryQueue.h"

#include "platform/SerialQueue.h"

#include <QThread>
#include <future>

bool TelemetryQueue::isCurrent() const {
    return QThread::currentThread() == context->thread();
}

void TelemetryQueue::sync(const std::function<void()>& job) const {
    // Waiting on the queue's own thread would block the very thread that has to run the job.
    if (isCurrent()) {
        job();
        return;
    }
    // A std::function must be copyable and a promise is not, so the job shares it through a
    // pointer.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    post([job, done] {
        job();
        done->set_value();
    });
    finished.wait();
}

TelemetryQueue TelemetryQueue::serial(const QString& role) {
    SerialQueue& queue = SerialQueue::named(role);
    return TelemetryQueue{queue.context(), [&queue](std::function<void()> job) {
                              queue.post(std::move(job));
                          }};
}

TelemetryQueue TelemetryQueue::of(QObject* context) {
    return TelemetryQueue{context, [context](std::function<void()> job) {
                              // Queued, so a job posted from the same thread runs later, not
                              // inside the caller.
                              QMetaObject::invokeMethod(context, std::move(job),
                                                        Qt::QueuedConnection);
                          }};
}
