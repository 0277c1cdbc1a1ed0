#include "platform/ThreadHop.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <memory>

namespace ThreadHop {

namespace {

// One receiver per thread with an event loop; the main thread uses the application object.
QObject* contextForCurrentThread() {
    QThread* thread = QThread::currentThread();
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == thread)
        return app;
    thread_local std::unique_ptr<QObject> receiver;
    if (!receiver)
        receiver = std::make_unique<QObject>();
    return receiver.get();
}

} // namespace

Origin Origin::current() {
    Origin origin;
    QThread* thread = QThread::currentThread();
    const bool isMain =
        QCoreApplication::instance() && QCoreApplication::instance()->thread() == thread;
    if (!isMain && !thread->eventDispatcher()) {
        origin.inline_ = true;
        return origin;
    }
    origin.context_ = contextForCurrentThread();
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
