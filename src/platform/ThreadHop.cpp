#include "platform/ThreadHop.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <memory>

namespace ThreadHop {

Origin Origin::current() {
    Origin origin;
    QThread* thread = QThread::currentThread();
    // The main thread resumes through the application object; another thread with an event loop
    // through a receiver of its own.
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == thread) {
        origin.context_ = app;
        return origin;
    }
    if (!thread->eventDispatcher()) {
        origin.inline_ = true;
        return origin;
    }
    thread_local std::unique_ptr<QObject> receiver;
    if (!receiver)
        receiver = std::make_unique<QObject>();
    origin.context_ = receiver.get();
    return origin;
}

void Origin::resume(std::coroutine_handle<> handle) const {
    if (inline_) {
        handle.resume();
        return;
    }
    // A receiver that is gone means its thread ended; the coroutine can never run again there.
    if (QObject* context = context_.data())
        QMetaObject::invokeMethod(
            context, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace ThreadHop
