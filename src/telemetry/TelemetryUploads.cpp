#include "telemetry/SegmentTelemetry.h"
#include "telemetry/TelemetryRecorder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVariantMap>

// The flush schedule and the two uploads of the recorder; everything here runs on its queue.

using namespace std::chrono;

namespace {

int statusOf(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

bool sameAccount(const std::optional<TelemetryContext>& current, const TelemetryContext& sender) {
    if (!current)
        return !sender.userID && !sender.deployment;
    return current->userID == sender.userID && current->deployment == sender.deployment;
}

} // namespace

void TelemetryRecorder::scheduleFlush(milliseconds delay) {
    if (buffer_.gate != TelemetryBuffer::Gate::on || buffer_.pending.empty())
        return;
    const TelemetryTime current = now();
    const TelemetryTime target =
        buffer_.pending.size() >= TelemetryBuffer::batch ? current : current + delay;
    if (flushAt_ && *flushAt_ <= target)
        return;
    flushAt_ = target;
    const auto wait = duration_cast<milliseconds>(target - current);
    const auto step = [this, target] {
        if (flushAt_ == target)
            upload(nullptr);
    };
    if (wait.count() <= 0)
        post(step);
    else
        later(wait, step);
}

void TelemetryRecorder::storeBudget() {
    if (!defaults_)
        return;
    QVariantMap stored;
    stored.insert(QStringLiteral("day"), budget_.day);
    stored.insert(QStringLiteral("used"), QVariant::fromValue<qlonglong>(budget_.used));
    defaults_->setValue(QString::fromLatin1(budgetKey), stored);
}

void TelemetryRecorder::upload(std::shared_ptr<Signal> wait) {
    flushAt_.reset();
    if (!permitsTelemetry()) {
        if (wait)
            wait->raise();
        return;
    }
    checkGate();
    const std::optional<QString> stack = context_ && context_->deployment
                                             ? std::optional<QString>(context_->deployment->stack)
                                             : std::nullopt;
    const std::optional<TelemetryCredential> credential = TelemetryCredential::forStack(
        stack,
        [this] {
            key_.loadOnce([this] { return IngestKey::load(settings_); });
            return key_.value;
        },
        settings_);
    if (!credential) {
        if (wait)
            wait->raise();
        return;
    }
    const std::optional<QString> writeKey = SegmentTelemetry::writeKey(context_, true, settings_);
    const TelemetryTime current = now();
    std::vector<TelemetryEvent> batch = buffer_.take(budget_, DailyBudget::dayOf(current));
    const bool identify =
        writeKey && segmentNeedsIdentify_ && buffer_.gate == TelemetryBuffer::Gate::on;

    auto cycle = std::make_shared<Cycle>();
    cycle->wait = wait;
    if (!batch.empty()) {
        storeBudget();
        if (context_) {
            if (std::optional<QByteArray> body = context_->body(batch))
                uploadLogs(*credential, *body, batch, *context_, cycle);
        }
    } else if (!identify) {
        if (wait)
            wait->raise();
        return;
    }
    const std::optional<QUrl> batchURL = settings_.batchURL();
    if (writeKey && context_ && batchURL) {
        std::vector<TelemetryEvent> fresh;
        for (const TelemetryEvent& event : batch) {
            if (!event.retried)
                fresh.push_back(event);
        }
        if (std::optional<QByteArray> body =
                SegmentTelemetry::batchBody(*context_, fresh, anonymousID_, identify, current)) {
            if (identify)
                segmentNeedsIdentify_ = false;
            uploadSegment(SegmentTelemetry::request(*batchURL, *writeKey), *body, *context_, 1,
                          cycle);
        }
    }
    cycle->arm();
}

void TelemetryRecorder::enterUpload() {
    std::lock_guard lock(uploadsMutex_);
    ++uploads_;
}

void TelemetryRecorder::leaveUpload() {
    std::lock_guard lock(uploadsMutex_);
    if (--uploads_ == 0)
        uploadsDone_.notify_all();
}

void TelemetryRecorder::uploadLogs(const TelemetryCredential& credential, QByteArray body,
                                   std::vector<TelemetryEvent> batch, TelemetryContext sender,
                                   std::shared_ptr<Cycle> cycle) {
    QNetworkRequest request(credential.intake);
    request.setTransferTimeout(60000);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setRawHeader("DD-API-KEY", credential.key.toUtf8());
    enterUpload();
    cycle->enter();
    QNetworkReply* reply = network().post(request, body);
    std::weak_ptr<int> life = life_;
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [this, life, reply, batch = std::move(batch), sender = std::move(sender), cycle] {
            reply->deleteLater();
            if (!life.lock())
                return;
            const int status = statusOf(reply);
            const bool delivered = status != 0 && status != 429 && status < 500;
            if (!delivered && sameAccount(context_, sender)) {
                buffer_.requeue(batch);
                scheduleFlush(logRetryDelay);
            }
            leaveUpload();
            cycle->leave();
        });
}

void TelemetryRecorder::uploadSegment(QNetworkRequest request, QByteArray body,
                                      TelemetryContext sender, int retriesLeft,
                                      std::shared_ptr<Cycle> cycle) {
    enterUpload();
    cycle->enter();
    QNetworkReply* reply = network().post(request, body);
    std::weak_ptr<int> life = life_;
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [this, life, reply, request, body, sender, retriesLeft, cycle] {
            reply->deleteLater();
            if (!life.lock())
                return;
            const int status = statusOf(reply);
            if (retriesLeft > 0 && (status == 0 || status == 429 || status >= 500)) {
                later(analyticsRetryDelay, [this, request, body, sender, retriesLeft] {
                    const bool permitted = permitsTelemetry();
                    if (permitted)
                        checkGate();
                    if (SegmentTelemetry::shouldRetry(permitted, buffer_.gate, context_, sender))
                        uploadSegment(request, body, sender, retriesLeft - 1,
                                      std::make_shared<Cycle>());
                });
            }
            leaveUpload();
            cycle->leave();
        });
}
