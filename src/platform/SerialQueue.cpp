#include "platform/SerialQueue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QObject>
#include <QThread>
#include <map>
#include <mutex>
#include <pthread.h>

namespace {

std::mutex registryMutex;
std::map<QString, SerialQueue*>& registry() {
    static auto* queues = new std::map<QString, SerialQueue*>;
    return *queues;
}

thread_local QString currentQueueLabel;

} // namespace

SerialQueue& SerialQueue::named(const QString& role) {
    std::lock_guard lock(registryMutex);
    SerialQueue*& queue = registry()[role];
    if (!queue)
        queue = new SerialQueue(role); // kept for the whole process, like its thread
    return *queue;
}

QString SerialQueue::currentLabel() {
    return currentQueueLabel;
}

SerialQueue::SerialQueue(const QString& role)
    : role_(role), label_(QStringLiteral("com.pelm.corvane.") + role) {
    thread_ = new QThread;
    thread_->setObjectName(label_);
    context_ = new QObject;
    context_->moveToThread(thread_);
    thread_->start();
    const QByteArray shortName = role.toUtf8().left(15); // the kernel keeps 15 bytes
    const QString label = label_;
    postUnguarded([shortName, label] {
        pthread_setname_np(pthread_self(), shortName.constData());
        currentQueueLabel = label;
    });
}

bool SerialQueue::isCurrent() const {
    return QThread::currentThread() == thread_;
}

void SerialQueue::post(std::function<void()> job) {
    postUnguarded([job = std::move(job), label = label_] {
        try {
            job();
        } catch (const std::exception& error) {
            qCritical("job on %s failed: %s", qUtf8Printable(label), error.what());
        } catch (...) {
            qCritical("job on %s failed with an unknown exception", qUtf8Printable(label));
        }
    });
}

void SerialQueue::postUnguarded(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}
