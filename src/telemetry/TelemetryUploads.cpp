/*
 * Decides when buffered events leave and sends them to two services. scheduleFlush keeps one
 * current target time, and upload takes a batch, posts it to the log intake and passes its new
 * events to Segment. The two fail differently: a log batch goes back into the buffer for a later
 * flush, while a Segment request is repeated unchanged, once. A Signal handed to upload is raised
 * when the cycle's first answers are in, or at once when there is nothing to send.
 */
#include "telemetry/SegmentTelemetry.h"
#include "telemetry/TelemetryRecorder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVariantMap>

// The flush schedule and the two uploads of the recorder; everything here runs on its queue.

using namespace std::chrono;

void TelemetryRecorder::scheduleFlush(milliseconds delay) {
    if (buffer_.gate != TelemetryBuffer::Gate::on || buffer_.pending.empty())
        return;
    const TelemetryTime current = now();
    // A full batch is due immediately, whatever delay was asked for.
    const TelemetryTime target =
        buffer_.pending.size() >= TelemetryBuffer::batch ? current : current + delay;
    // A flush due no later than the new target will take these events along. Only an earlier
    // target replaces it: with a flush due in 30 s, a request for 2 s moves flushAt_ forward.
    if (flushAt_ && *flushAt_ <= target)
        return;
    flushAt_ = target;
    const auto wait = duration_cast<milliseconds>(target - current);
    const auto step = [this, target] {
        // Timers are not cancelled. One whose target has been replaced finds a different flushAt_
        // and does nothing, so in the 30 s and 2 s case only the 2 s job uploads.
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
    // Day and count are stored as one value under one key, so they cannot get out of step with
    // each other.
    QVariantMap stored;
    stored.insert(QStringLiteral("day"), budget_.day);
    stored.insert(QStringLiteral("used"), QVariant::fromValue<qlonglong>(budget_.used));
    defaults_->setValue(QString::fromLatin1(budgetKey), stored);
}

void TelemetryRecorder::upload(std::shared_ptr<Signal> wait) {
    // Cleared before any early return, since a past target left here would make scheduleFlush turn
    // down every later request.
    flushAt_.reset();
    if (!permitsTelemetry()) {
        // Each early exit raises the signal itself; otherwise the waiting thread would sit out its
        // whole time-out.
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
            // Runs only if forStack asks for the ingest key, so other credentials cost no key
            // lookup.
            key_.loadOnce([this] { return IngestKey::load(settings_); });
            return key_.value;
        },
        settings_);
    // Checked before take, so without a credential the events stay in the buffer.
    if (!credential) {
        if (wait)
            wait->raise();
        return;
    }
    const std::optional<QString> writeKey = SegmentTelemetry::writeKey(context_, true, settings_);
    const TelemetryTime current = now();
    std::vector<TelemetryEvent> batch = buffer_.take(budget_, DailyBudget::dayOf(current));
    // A due identify is reason enough to go on with an empty batch.
    const bool identify =
        writeKey && segmentNeedsIdentify_ && buffer_.gate == TelemetryBuffer::Gate::on;

    auto cycle = std::make_shared<Cycle>();
    cycle->wait = wait;
    if (!batch.empty()) {
        // Stored before the requests go out, so the count survives a quit in mid-upload.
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
        // The log intake gets the whole batch, Segment only events not marked as retried, so that
        // a log failure does not make Segment count them twice. Of 5 events with 2 retried, 5 go
        // to the logs and 3 to Segment.
        for (const TelemetryEvent& event : batch) {
            if (!event.retried)
                fresh.push_back(event);
        }
        if (std::optional<QByteArray> body =
                SegmentTelemetry::batchBody(*context_, fresh, anonymousID_, identify, current)) {
            // Cleared only once a body exists; without one the identify stays due for the next
            // flush.
            if (identify)
                segmentNeedsIdentify_ = false;
            uploadSegment(SegmentTelemetry::request(*batchURL, *writeKey), *body, *context_, 1,
                          cycle);
        }
    }
    // Must come after both uploads have entered the cycle. With two requests pending is 2 here and
    // the second answer raises the signal; with none, pending is 0 and arming raises it at once.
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

void TelemetryRecorder::send(const QNetworkRequest& request, const QByteArray& body,
                             std::shared_ptr<Cycle> cycle, std::function<void(int)> answered) {
    enterUpload();
    cycle->enter();
    QNetworkReply* reply = network().post(request, body);
    std::weak_ptr<int> life = life_;
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [this, life, reply, cycle, answered = std::move(answered)] {
                         reply->deleteLater();
                         if (!life.lock())
                             return;
                         answered(statusOf(reply));
                         leaveUpload();
                         cycle->leave();
                     });
}

void TelemetryRecorder::uploadLogs(const TelemetryCredential& credential, QByteArray body,
                                   std::vector<TelemetryEvent> batch, TelemetryContext sender,
                                   std::shared_ptr<Cycle> cycle) {
    QNetworkRequest request(credential.intake);
    request.setTransferTimeout(60000);
    // Redirects are not followed, so the key header goes to the configured intake only; a 302
    // counts as a final answer and is not retried.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setRawHeader("DD-API-KEY", credential.key.toUtf8());
    send(request, body, std::move(cycle),
         [this, batch = std::move(batch), sender = std::move(sender)](int status) {
             // The sender is the context as it was at sending. If the account has changed since,
             // the batch is dropped rather than sent under the new one; a 400 drops it too, while
             // 0, 429 and 503 requeue it.
             if (retryable(status) && TelemetryContext::sameAccount(context_, sender)) {
                 buffer_.requeue(batch);
                 scheduleFlush(logRetryDelay);
             }
         });
}

void TelemetryRecorder::uploadSegment(QNetworkRequest request, QByteArray body,
                                      TelemetryContext sender, int retriesLeft,
                                      std::shared_ptr<Cycle> cycle) {
    send(request, body, std::move(cycle), [this, request, body, sender, retriesLeft](int status) {
        if (retriesLeft <= 0 || !retryable(status))
            return;
        // Permission, gate and account may all change during the delay, so they are checked again
        // before the repeat.
        later(analyticsRetryDelay, [this, request, body, sender, retriesLeft] {
            const bool permitted = permitsTelemetry();
            if (permitted)
                checkGate();
            // The new cycle carries no signal, so a thread waiting for the first answers is not
            // held up by the repeat.
            if (SegmentTelemetry::shouldRetry(permitted, buffer_.gate, context_, sender))
                uploadSegment(request, body, sender, retriesLeft - 1, std::make_shared<Cycle>());
        });
    });
}
