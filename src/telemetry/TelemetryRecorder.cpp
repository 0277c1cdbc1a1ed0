/*
 * Collects events and counters, decides whether they may leave the machine, and uploads them to
 * the log intake and to Segment. The public calls post jobs to env_.queue, where the recorder's
 * state is read and changed. There permitsTelemetry applies the policy and the user's switch,
 * checkGate asks for the remote flag that opens or shuts buffer_, scheduleFlush picks a time, and
 * upload takes a batch. start has to come first, because recording jobs that run before it are
 * dropped.
 */
#include "telemetry/TelemetryRecorder.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "telemetry/SegmentTelemetry.h"
#include "telemetry/TelemetryGate.h"
#include "telemetry/TelemetryPreference.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSysInfo>
#include <QVariantMap>

using namespace std::chrono;

namespace {

// The running kernel's version as major.minor.patch (the Linux counterpart of the OS version).
QString osVersion() {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"))
            .match(QSysInfo::kernelVersion());
    if (!match.hasMatch())
        return QStringLiteral("0.0.0");
    const auto part = [&](int i) {
        // A group that did not match is captured as empty and counts as 0: "6.8.0-45-generic"
        // gives 6.8.0 and "6.1" gives 6.1.0.
        return match.captured(i).isEmpty() ? QStringLiteral("0") : match.captured(i);
    };
    return part(1) + QLatin1Char('.') + part(2) + QLatin1Char('.') + part(3);
}

} // namespace

TelemetryRecorder::TelemetryRecorder(Environment environment) : env_(std::move(environment)) {}

TelemetryRecorder::~TelemetryRecorder() {
    // Answers that arrive while the network objects are torn down must find the recorder gone.
    life_.reset();
    // Done in the body and not left to member destruction, so the other members still exist while
    // the transport goes.
    transport_.reset();
}

TelemetryTime TelemetryRecorder::now() const {
    return TelemetryTime(milliseconds(env_.clock->now().toMSecsSinceEpoch()));
}

void TelemetryRecorder::post(std::function<void()> job) {
    // The job usually captures this and may still be queued when the recorder is destroyed; the
    // weak pointer no longer locks then, and the job is skipped.
    std::weak_ptr<int> life = life_;
    env_.queue.post([life, job = std::move(job)] {
        if (life.lock())
            job();
    });
}

void TelemetryRecorder::later(milliseconds delay, std::function<void()> job) {
    std::weak_ptr<int> life = life_;
    // Copied because the callback may run after env_ is gone along with the recorder.
    TelemetryQueue queue = env_.queue;
    env_.scheduler->after(delay, [life, queue, job = std::move(job)] {
        // The job touches queue state, so it runs directly only if the scheduler called back on
        // the queue's thread; from elsewhere it takes one more hop.
        if (queue.isCurrent()) {
            if (life.lock())
                job();
            return;
        }
        queue.post([life, job] {
            if (life.lock())
                job();
        });
    });
}

// ---- start and the public calls ----

void TelemetryRecorder::start(const TelemetryInfo& info, const UserDefaults& defaults,
                              TelemetryPolicyReader policy,
                              std::optional<TelemetrySettings> settings) {
    if (!policy)
        policy = &TelemetryPolicy::current;
    const TelemetryPolicy snapshot = policy();
    const bool enabled = TelemetryPreference::isEnabled(defaults);
    TelemetryContext context{
        info.appVersion, info.appBuild, osVersion(),  SegmentTelemetry::newID(),
        info.released,   std::nullopt,  std::nullopt, std::nullopt};
    const TelemetrySettings chosen = settings ? *settings : TelemetrySettings::load(defaults);
    // Waits for the job, which the captures by reference require, and so returns with the state in
    // place.
    env_.queue.sync([&] {
        // A second start changes nothing; the values read above for it are dropped.
        if (started_)
            return;
        started_ = true;
        defaults_ = defaults;
        settings_ = chosen;
        policy_ = policy;
        enabled_ = enabled;
        activePolicy_ = snapshot;
        context_ = context;
        const QVariantMap stored = defaults_->value(QString::fromLatin1(budgetKey)).toMap();
        const QVariant day = stored.value(QStringLiteral("day"));
        const QVariant used = stored.value(QStringLiteral("used"));
        // The used count must have an integer type. A count stored as the text "12" is ignored,
        // and budget_ keeps its initial value.
        const auto integral = [](const QVariant& v) {
            const int type = v.typeId();
            return type == QMetaType::Int || type == QMetaType::LongLong ||
                   type == QMetaType::UInt || type == QMetaType::ULongLong;
        };
        if (day.typeId() == QMetaType::QString && integral(used))
            budget_ = DailyBudget{day.toString(), used.toLongLong()};
        // The anonymous ID is loaded or created only when telemetry is permitted. The gate starts
        // as unknown, not on, since the flag has not been answered yet, and scheduleFlush sends
        // nothing until it is on.
        if (TelemetryPreference::isAllowed(snapshot) && enabled_) {
            anonymousID_ = SegmentTelemetry::loadOrCreateAnonymousID(*defaults_);
            buffer_.set(TelemetryBuffer::Gate::unknown);
        } else {
            buffer_.set(TelemetryBuffer::Gate::off);
        }
    });
}

void TelemetryRecorder::event(const QString& name, const TelemetryFields& fields,
                              TelemetryLevel level) {
    // The time is taken in the caller, so a wait in the queue does not shift the event's
    // timestamp.
    TelemetryEvent made{name, level, fields, now(), false};
    post([this, made = std::move(made)]() mutable { record(std::move(made)); });
}

void TelemetryRecorder::eventAfterIdentify(const QString& name, const TelemetryFields& fields,
                                           TelemetryLevel level) {
    TelemetryEvent made{name, level, fields, now(), false};
    post([this, made = std::move(made)]() mutable { hold(std::move(made)); });
}

void TelemetryRecorder::count(const QString& name) {
    post([this, name] { increment(name); });
}

void TelemetryRecorder::identify(const std::optional<QString>& userID,
                                 const std::optional<QString>& email,
                                 const std::optional<QString>& origin, bool authenticated) {
    // Without authentication the user ID is withheld, and identifyOnQueue treats the call as
    // signed out.
    const std::optional<QString> user = authenticated ? userID : std::nullopt;
    post([this, user, email, origin] { identifyOnQueue(user, email, origin); });
}

void TelemetryRecorder::setEnabled(bool enabled) {
    post([this, enabled] {
        enabled_ = enabled;
        // Switching off takes effect inside permitsTelemetry, which shuts the gate and drops held
        // events; its result only decides whether to ask for the flag.
        if (started_ && permitsTelemetry())
            checkGate();
    });
}

void TelemetryRecorder::refreshPolicy() {
    post([this] {
        // The call to permitsTelemetry is what reads the policy again and applies a change.
        if (started_ && permitsTelemetry())
            checkGate();
    });
}

void TelemetryRecorder::shutdown(milliseconds timeout) {
    // A real wait on other threads: the machine's clock, whatever the recorder was given.
    const steady_clock::time_point deadline = Clock::system().monotonic() + timeout;
    // Shared with the queued job, which may still raise it after the wait below has timed out.
    auto done = std::make_shared<Signal>();
    auto flush = [this, done] {
        if (!started_) {
            done->raise();
            return;
        }
        // The order matters: held events enter the buffer and counters become a summary event
        // before upload takes the batch.
        release();
        buffer_.summarize(QString::fromLatin1(summaryEvent), now());
        upload(done);
    };
    // On the queue's own thread a wait would block the flush it waits for, so the uploads are only
    // started.
    if (env_.queue.isCurrent()) {
        flush();
        return;
    }
    post(flush);
    // One deadline covers both waits: of a 2000 ms timeout, 500 ms spent here leave 1500 ms for
    // the uploads.
    done->wait(deadline);
    transport_->waitForUploads(deadline);
}

TelemetryRecorder::Snapshot TelemetryRecorder::snapshot() {
    Snapshot copy;
    env_.queue.sync([&] {
        copy.started = started_;
        copy.buffer = buffer_;
        copy.budget = budget_;
        copy.held = held_.size();
        copy.anonymousID = anonymousID_;
        copy.segmentNeedsIdentify = segmentNeedsIdentify_;
        copy.checking = checking_;
        copy.gateAnswers = gateAnswers_;
        copy.context = context_;
        copy.email = email_;
        copy.flushScheduled = flushAt_.has_value();
    });
    // Read after the queue job, so this number may belong to a slightly later moment than the
    // rest.
    copy.uploadsInFlight = transport_->inFlight();
    return copy;
}

// ---- permission and the flag ----

void TelemetryRecorder::forgetAnswer() {
    // The new number no longer matches the one captured by a request under way, so its reply,
    // meant for an earlier user or policy, is not applied.
    ++gateRequest_;
    gateChecked_.reset();
    gateAsked_.reset();
    checking_ = false;
}

bool TelemetryRecorder::permitsTelemetry() {
    // This is more than a query: each call reads the policy again and brings buffer, gate and held
    // events in line with it, so callers run it before they touch that state.
    const TelemetryPolicy policy = policy_ ? policy_() : TelemetryPolicy::current();
    bool afresh = false;
    // A change in any compared field drops what was recorded under the old policy, even if the new
    // one also allows telemetry.
    if (!activePolicy_ || *activePolicy_ != policy) {
        activePolicy_ = policy;
        afresh = true;
        buffer_.discard();
        held_.clear();
        forgetAnswer();
        buffer_.set(TelemetryBuffer::Gate::unknown);
    }
    if (!TelemetryPreference::isAllowed(policy) || !enabled_) {
        buffer_.set(TelemetryBuffer::Gate::off);
        held_.clear();
        segmentNeedsIdentify_ = false;
        flushAt_.reset();
        forgetAnswer();
        return false;
    }
    bool reopened = false;
    // An "off" answer from the flag leaves gateChecked_ set, while a loss of permission clears it.
    // Off without a check time therefore means that permission had been missing and is back; a
    // flag that said off stays off until it expires.
    if (buffer_.gate == TelemetryBuffer::Gate::off && !gateChecked_) {
        buffer_.set(TelemetryBuffer::Gate::unknown);
        reopened = true;
    }
    // Losing permission cleared the identify mark, so a known user has to be announced to Segment
    // again.
    if (afresh || reopened) {
        ensureSegmentAccount();
        if (context_ && context_->userID)
            segmentNeedsIdentify_ = true;
    }
    return true;
}

void TelemetryRecorder::ensureSegmentAccount() {
    if (!defaults_)
        return;
    // A signed-in user has an anonymous ID per account key. Signed out, the ID already held is
    // kept, and one is loaded only if there is none yet.
    if (context_ && context_->userID && context_->deployment) {
        anonymousID_ = SegmentTelemetry::anonymousID(
            SegmentTelemetry::accountKey(*context_->userID, *context_->deployment), *defaults_);
    } else if (anonymousID_.isEmpty()) {
        anonymousID_ = SegmentTelemetry::loadOrCreateAnonymousID(*defaults_);
    }
}

void TelemetryRecorder::checkGate() {
    // The flag is asked for only with a user and a known deployment, and by one request at a time.
    if (!permitsTelemetry() || checking_ || !context_ || !context_->userID || !context_->deployment)
        return;
    const TelemetryTime asked = now();
    if (!TelemetryGate::expired(gateChecked_, asked, gateLifetime))
        return;
    // An expired answer no longer counts: the gate falls back to unknown, which holds new flushes
    // until a fresh reply.
    buffer_.set(TelemetryBuffer::Gate::unknown);
    // gateAsked_ is set even if the request then fails, so a run of events during an outage does
    // not send one request each.
    if (gateAsked_ && asked - *gateAsked_ < gateRetry)
        return;
    const std::optional<TelemetryGate::Request> request = TelemetryGate::evaluationRequest(
        *context_->deployment, *context_->userID, email_, settings_);
    if (!request)
        return;
    gateAsked_ = asked;
    checking_ = true;
    const quint64 generation = ++gateRequest_;

    QNetworkRequest http(request->url);
    http.setTransferTimeout(10000);
    // A redirect is not followed; its status is not 200, so it counts as no answer.
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::ManualRedirectPolicy);
    if (!request->body.isEmpty())
        http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply =
        request->method == "GET"
            ? transport_->network().get(http)
            : transport_->network().sendCustomRequest(http, request->method, request->body);
    std::weak_ptr<int> life = life_;
    // Members may be touched only after the life check, but the reply is released in either case.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, life, reply, generation] {
        reply->deleteLater();
        if (!life.lock())
            return;
        // Outdated replies are counted too, before the generation test drops them.
        ++gateAnswers_;
        if (gateRequest_ != generation)
            return;
        checking_ = false;
        // A failed request leaves gateChecked_ as it was, so a later checkGate asks again once
        // gateRetry has passed.
        if (reply->error() != QNetworkReply::NoError || TelemetryTransport::statusOf(reply) != 200)
            return;
        const QByteArray body = reply->readAll();
        gateChecked_ = now();
        const bool on = TelemetryGate::enabled(QString::fromLatin1(TelemetryGate::flag), body);
        buffer_.set(on ? TelemetryBuffer::Gate::on : TelemetryBuffer::Gate::off);
        // Events that arrived while the gate was unknown had no flush scheduled, so it is done
        // here; with the gate off the call returns at once.
        scheduleFlush(batchDelay);
    });
}

// ---- recording ----

void TelemetryRecorder::add(TelemetryEvent event) {
    const milliseconds delay =
        event.level == TelemetryLevel::error ? milliseconds(errorDelay) : milliseconds(batchDelay);
    buffer_.add(std::move(event));
    scheduleFlush(delay);
}

void TelemetryRecorder::record(TelemetryEvent event) {
    if (!started_ || !permitsTelemetry())
        return;
    // Runs before add so that an expired answer is withdrawn first and cannot schedule a flush for
    // this event.
    checkGate();
    add(std::move(event));
}

void TelemetryRecorder::hold(TelemetryEvent event) {
    if (!started_ || !permitsTelemetry())
        return;
    held_.push_back(std::move(event));
    // Each held event starts a timer, but release empties the whole list, so an event may leave
    // before its own limit, and a later timer may find nothing.
    later(holdLimit, [this] { release(); });
}

void TelemetryRecorder::release() {
    if (!permitsTelemetry())
        return;
    // Moved out before the loop because checkGate calls permitsTelemetry, which may clear held_
    // during the iteration.
    std::vector<TelemetryEvent> events = std::move(held_);
    held_.clear();
    for (TelemetryEvent& event : events) {
        checkGate();
        // If permission is lost midway, the gate is off and the remaining events are dropped.
        if (buffer_.gate != TelemetryBuffer::Gate::off)
            add(std::move(event));
    }
}

void TelemetryRecorder::increment(const QString& name) {
    if (!started_ || !permitsTelemetry())
        return;
    checkGate();
    buffer_.count(name);
    // The first count starts the timer; counts that follow before it fires join the same summary.
    if (summaryScheduled_)
        return;
    summaryScheduled_ = true;
    later(summaryDelay, [this] {
        // Cleared before the permission test, so that counting can schedule a summary again even
        // if this one is dropped.
        summaryScheduled_ = false;
        if (!permitsTelemetry())
            return;
        buffer_.summarize(QString::fromLatin1(summaryEvent), now());
        scheduleFlush(milliseconds(0));
    });
}

// ---- identify ----

void TelemetryRecorder::identifyOnQueue(const std::optional<QString>& userID,
                                        const std::optional<QString>& email,
                                        const std::optional<QString>& origin) {
    if (!started_)
        return;
    // Evaluated while context_ still describes the previous user, whose events may have to go out
    // below.
    const bool permitted = permitsTelemetry();
    const std::optional<TelemetryDeployment> deployment =
        TelemetryDeployment::forOrigin(origin, settings_);
    // A user counts only with a known deployment; an empty ID or an unknown origin is handled as
    // signed out.
    const std::optional<QString> user =
        userID && !userID->isEmpty() && deployment ? userID : std::nullopt;
    const std::optional<QString> before = context_ ? context_->userID : std::nullopt;

    const bool unchanged = !before && !user;
    const bool sameUser = before && user && *before == *user && context_->deployment == deployment;
    // The same account again keeps buffer, flag answer and anonymous ID; only the e-mail may
    // change.
    if (sameUser) {
        if (email != email_)
            email_ = email;
    } else if (!unchanged) {
        // The old user's counters and events are uploaded while context_ still names that user.
        // What remains is then discarded, so that it cannot go out under the next one. Without a
        // previous user this block is skipped, and events buffered while signed out are not
        // discarded here.
        if (before) {
            if (permitted) {
                buffer_.summarize(QString::fromLatin1(summaryEvent), now());
                upload(nullptr);
            }
            buffer_.discard();
            if (permitted && defaults_)
                anonymousID_ = SegmentTelemetry::rotateAnonymousID(*defaults_);
        }
        if (context_) {
            context_->userID = user;
            context_->origin = user ? origin : std::nullopt;
            context_->deployment = user ? deployment : std::nullopt;
        }
        email_ = user ? email : std::nullopt;
        if (permitted) {
            // A new user gets the account's own anonymous ID here; after a sign-out the rotated
            // one stays.
            ensureSegmentAccount();
            segmentNeedsIdentify_ = user.has_value();
        } else {
            segmentNeedsIdentify_ = false;
        }
        // The flag was answered for the previous user, so the new one has to be asked about.
        forgetAnswer();
        if (permitted)
            buffer_.set(TelemetryBuffer::Gate::unknown);
    }
    if (permitted) {
        // Held events are released only now, after the switch, so that they carry the new
        // identity.
        release();
        checkGate();
    } else {
        held_.clear();
    }
}

// ---- the flush schedule and the two uploads ----

void TelemetryRecorder::scheduleFlush(milliseconds delay) {
    if (buffer_.gate != TelemetryBuffer::Gate::on || buffer_.pending.empty())
        return;
    const TelemetryTime current = now();
    const TelemetryTime target =
        buffer_.pending.size() >= TelemetryBuffer::batch ? current : current + delay;
    // An earlier flush stands, and a later one never postpones it. If a flush is set for second 60
    // and an error asks for second 12, flushAt_ moves to 12.
    if (flushAt_ && *flushAt_ <= target)
        return;
    flushAt_ = target;
    const auto wait = duration_cast<milliseconds>(target - current);
    const auto step = [this, target] {
        // A timer that was replaced, or whose flush has already happened, finds another value or
        // none and does nothing.
        if (flushAt_ == target)
            upload(nullptr);
    };
    // Even without a delay the upload is posted, so it does not run inside the caller, for
    // instance in the loop of release.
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
    // Written as an integer type because start accepts no other when it reads the budget back.
    stored.insert(QStringLiteral("used"), QVariant::fromValue<qlonglong>(budget_.used));
    defaults_->setValue(QString::fromLatin1(budgetKey), stored);
}

void TelemetryRecorder::upload(std::shared_ptr<Signal> wait) {
    flushAt_.reset();
    if (!permitsTelemetry()) {
        // Each early return raises the signal; otherwise shutdown would wait until its deadline
        // for an upload that never starts.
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
            // Looked up at the first upload for the internal stack; a missing key is remembered as
            // well and not looked up again.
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
    // Identify goes out only with the gate on, but then it may go alone, without events in the
    // batch.
    const bool identify =
        writeKey && segmentNeedsIdentify_ && buffer_.gate == TelemetryBuffer::Gate::on;

    auto cycle = std::make_shared<Cycle>();
    cycle->wait = wait;
    if (!batch.empty()) {
        // Stored before sending, so the budget on disk does not depend on whether the upload
        // succeeds.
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
            // Retried events go to the log intake only, as uploadSegment repeats its own requests.
            if (!event.retried)
                fresh.push_back(event);
        }
        if (std::optional<QByteArray> body =
                SegmentTelemetry::batchBody(*context_, fresh, anonymousID_, identify, current)) {
            // Cleared before the request has finished; a retry resends the same body, identify
            // included.
            if (identify)
                segmentNeedsIdentify_ = false;
            uploadSegment(SegmentTelemetry::request(*batchURL, *writeKey), *body, *context_, 1,
                          cycle);
        }
    }
    // The cycle is armed after both sends have received it, not between them.
    cycle->arm();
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
    transport_->send(request, body, std::move(cycle),
                     [this, batch = std::move(batch), sender = std::move(sender)](int status) {
                         // A requeued batch is later written with the context of that time, so
                         // after a change of user or deployment it is dropped, not sent under the
                         // wrong account.
                         if (TelemetryTransport::retryable(status) &&
                             TelemetryContext::sameAccount(context_, sender)) {
                             buffer_.requeue(batch);
                             scheduleFlush(logRetryDelay);
                         }
                     });
}

void TelemetryRecorder::uploadSegment(QNetworkRequest request, QByteArray body,
                                      TelemetryContext sender, int retriesLeft,
                                      std::shared_ptr<Cycle> cycle) {
    transport_->send(
        request, body, std::move(cycle), [this, request, body, sender, retriesLeft](int status) {
            // upload passes 1, so a Segment body is sent at most twice: the first attempt, then
            // one retry with 0 left.
            if (retriesLeft <= 0 || !TelemetryTransport::retryable(status))
                return;
            later(analyticsRetryDelay, [this, request, body, sender, retriesLeft] {
                // Permission and flag may have changed during the delay, so both are brought up to
                // date before shouldRetry looks at the gate.
                const bool permitted = permitsTelemetry();
                if (permitted)
                    checkGate();
                // The body was built for sender and is resent unchanged, hence the comparison with
                // the current context. The retry's new cycle carries no signal.
                if (SegmentTelemetry::shouldRetry(permitted, buffer_.gate, context_, sender))
                    uploadSegment(request, body, sender, retriesLeft - 1,
                                  std::make_shared<Cycle>());
            });
        });
}
