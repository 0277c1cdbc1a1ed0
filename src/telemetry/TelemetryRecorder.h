#pragma once

#include "platform/UserDefaults.h"
#include "telemetry/TelemetryBuffer.h"
#include "telemetry/TelemetryContext.h"
#include "telemetry/TelemetryCredential.h"
#include "telemetry/TelemetryPolicy.h"
#include "telemetry/TelemetryQueue.h"
#include "telemetry/TelemetrySettings.h"
#include "telemetry/TelemetryTransport.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class Scheduler;

// What the application tells the recorder about itself at start.
struct TelemetryInfo {
    QString appVersion;
    QString appBuild;
    bool released = false; // the build names a software-update feed
};

// The recorder behind Telemetry: permission, flag gate, buffer, held events, counters, flush
// schedule and the two uploads. Every field is touched only on its queue; the public calls post
// their work there and return at once, except start (waits for the queue) and shutdown (waits at
// most its time-out). Nothing is ever shown, logged or returned on failure.
class TelemetryRecorder {
public:
    struct Environment {
        TelemetryQueue queue;
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
    };

    static constexpr std::chrono::seconds batchDelay{30};
    static constexpr std::chrono::seconds errorDelay{2};
    static constexpr std::chrono::seconds summaryDelay{1800};
    static constexpr std::chrono::seconds gateLifetime{3600};
    static constexpr std::chrono::seconds gateRetry{60};
    static constexpr std::chrono::seconds holdLimit{60};
    static constexpr std::chrono::seconds logRetryDelay{120};
    static constexpr std::chrono::seconds analyticsRetryDelay{2};
    static constexpr const char* budgetKey = "TelemetryBudget";
    static constexpr const char* summaryEvent = "menu_usage";

    explicit TelemetryRecorder(Environment environment);
    ~TelemetryRecorder();
    TelemetryRecorder(const TelemetryRecorder&) = delete;
    TelemetryRecorder& operator=(const TelemetryRecorder&) = delete;

    // Synchronous; a second start changes nothing. Must not be called on the queue from a job
    // that other jobs wait for. Settings default to those of the store.
    // Without a policy reader the managed policy is read through PolicyAccess.
    void start(const TelemetryInfo& info, const UserDefaults& defaults = UserDefaults::standard(),
               TelemetryPolicyReader policy = {},
               std::optional<TelemetrySettings> settings = std::nullopt);

    void event(const QString& name, const TelemetryFields& fields, TelemetryLevel level);
    void eventAfterIdentify(const QString& name, const TelemetryFields& fields,
                            TelemetryLevel level);
    void count(const QString& name);
    void identify(const std::optional<QString>& userID, const std::optional<QString>& email,
                  const std::optional<QString>& origin, bool authenticated);
    void setEnabled(bool enabled);
    void refreshPolicy();
    // Flushes what is pending and waits for the uploads, at most `timeout` in all. Called on the
    // queue's own thread it cannot wait: it starts the flush and returns.
    void shutdown(std::chrono::milliseconds timeout = std::chrono::seconds(2));

    // A copy of the state, read on the queue; for tests and diagnostics.
    struct Snapshot {
        bool started = false;
        TelemetryBuffer buffer;
        DailyBudget budget;
        std::size_t held = 0;
        QString anonymousID;
        bool segmentNeedsIdentify = false;
        bool checking = false;
        // Flag answers that arrived, the ignored stale ones included.
        std::size_t gateAnswers = 0;
        std::optional<TelemetryContext> context;
        std::optional<QString> email;
        bool flushScheduled = false;
        int uploadsInFlight = 0;
    };
    Snapshot snapshot();

private:
    using Signal = TelemetryTransport::Signal;
    using Cycle = TelemetryTransport::Cycle;

    TelemetryTime now() const;
    void post(std::function<void()> job);
    void later(std::chrono::milliseconds delay, std::function<void()> job);

    bool permitsTelemetry();
    void forgetAnswer();
    void ensureSegmentAccount();
    void checkGate();
    void record(TelemetryEvent event);
    void hold(TelemetryEvent event);
    void release();
    void add(TelemetryEvent event);
    void increment(const QString& name);
    void identifyOnQueue(const std::optional<QString>& userID, const std::optional<QString>& email,
                         const std::optional<QString>& origin);
    void scheduleFlush(std::chrono::milliseconds delay);
    void upload(std::shared_ptr<Signal> wait);
    void uploadLogs(const TelemetryCredential& credential, QByteArray body,
                    std::vector<TelemetryEvent> batch, TelemetryContext sender,
                    std::shared_ptr<Cycle> cycle);
    void uploadSegment(QNetworkRequest request, QByteArray body, TelemetryContext sender,
                       int retriesLeft, std::shared_ptr<Cycle> cycle);
    void storeBudget();

    Environment env_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::unique_ptr<TelemetryTransport> transport_ = std::make_unique<TelemetryTransport>();

    bool started_ = false;
    bool enabled_ = true;
    std::optional<UserDefaults> defaults_;
    TelemetrySettings settings_;
    TelemetryPolicyReader policy_;
    QString anonymousID_;
    bool segmentNeedsIdentify_ = false;
    IngestKeyLookup key_;
    std::optional<TelemetryPolicy> activePolicy_;
    std::optional<TelemetryContext> context_;
    std::optional<QString> email_;
    TelemetryBuffer buffer_;
    DailyBudget budget_;
    std::optional<TelemetryTime> gateChecked_;
    std::optional<TelemetryTime> gateAsked_;
    bool checking_ = false;
    quint64 gateRequest_ = 0;
    std::size_t gateAnswers_ = 0;
    std::optional<TelemetryTime> flushAt_;
    bool summaryScheduled_ = false;
    std::vector<TelemetryEvent> held_;
};
