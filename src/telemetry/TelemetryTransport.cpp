/*
 * Posts uploads and tracks them until they finish. Each upload is counted twice: in the
 * transport-wide total that waitForUploads blocks on, and in its cycle, which raises its own
 * signal. The total is guarded by a mutex because other threads read it, while cycles have no lock
 * and must stay on the queue.
 */
#include "telemetry/TelemetryTransport.h"

#include "platform/NetworkManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

TelemetryTransport::TelemetryTransport() = default;

TelemetryTransport::~TelemetryTransport() {
    // Answers that arrive while the network objects are torn down must find the transport gone.
    life_.reset();
    network_.reset();
}

QNetworkAccessManager& TelemetryTransport::network() {
    // A QNetworkAccessManager belongs to the thread that creates it, so the first call has to come
    // on the queue.
    if (!network_)
        network_ = NetworkManager::make({.stall = std::chrono::seconds(10)});
    return *network_;
}

int TelemetryTransport::statusOf(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

void TelemetryTransport::send(const QNetworkRequest& request, const QByteArray& body,
                              std::shared_ptr<Cycle> cycle, std::function<void(int)> answered) {
    enterUpload();
    cycle->enter();
    QNetworkReply* reply = network().post(request, body);
    std::weak_ptr<int> life = life_;
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [this, life, reply, cycle, answered = std::move(answered)] {
                         reply->deleteLater();
                         // Must come before any use of this, which the expired life marks as gone.
                         if (!life.lock())
                             return;
                         // The handler runs before the counts drop, so a woken waiter finds its
                         // effects, such as a requeued batch, already in place.
                         answered(statusOf(reply));
                         leaveUpload();
                         cycle->leave();
                     });
}

int TelemetryTransport::inFlight() {
    std::lock_guard lock(uploadsMutex_);
    return uploads_;
}

void TelemetryTransport::waitForUploads(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(uploadsMutex_);
    // The predicate returns at once when nothing is in flight and ignores spurious wake-ups;
    // passing the deadline is not reported.
    uploadsDone_.wait_until(lock, deadline, [this] { return uploads_ == 0; });
}

void TelemetryTransport::enterUpload() {
    std::lock_guard lock(uploadsMutex_);
    ++uploads_;
}

void TelemetryTransport::leaveUpload() {
    std::lock_guard lock(uploadsMutex_);
    if (--uploads_ == 0)
        uploadsDone_.notify_all();
}
