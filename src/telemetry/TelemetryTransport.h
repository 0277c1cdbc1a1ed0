#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QNetworkAccessManager;
class QNetworkReply;

// The recorder's HTTP requests: one network manager made on first use on the recorder's queue,
// and the count of uploads in flight that shutdown waits for from another thread. An answer that
// arrives once the transport is gone is dropped.
class TelemetryTransport {
public:
    // A one-shot signal that another thread may wait for with a deadline.
    struct Signal {
        std::mutex mutex;
        std::condition_variable changed;
        bool raised = false;

        void raise() {
            std::lock_guard lock(mutex);
            raised = true;
            changed.notify_all();
        }
        void wait(std::chrono::steady_clock::time_point deadline) {
            std::unique_lock lock(mutex);
            changed.wait_until(lock, deadline, [this] { return raised; });
        }
    };

    // The requests of one upload cycle; lives on the queue. The cycle's signal is raised once it is
    // armed and its first answers are all in.
    struct Cycle {
        std::shared_ptr<Signal> wait;
        int pending = 0;
        bool armed = false;

        void enter() { ++pending; }
        void leave() {
            --pending;
            settle();
        }
        void arm() {
            armed = true;
            settle();
        }
        void settle() {
            if (armed && pending == 0 && wait) {
                wait->raise();
                wait.reset();
            }
        }
    };

    TelemetryTransport();
    ~TelemetryTransport();
    TelemetryTransport(const TelemetryTransport&) = delete;
    TelemetryTransport& operator=(const TelemetryTransport&) = delete;

    QNetworkAccessManager& network();
    // The HTTP status of an answer, 0 without one; a failed transfer, 429 and 5xx are retried.
    static int statusOf(QNetworkReply* reply);
    static bool retryable(int status) { return status == 0 || status == 429 || status >= 500; }
    // Posts one upload of the cycle; `answered` gets the status unless the transport is gone.
    void send(const QNetworkRequest& request, const QByteArray& body, std::shared_ptr<Cycle> cycle,
              std::function<void(int status)> answered);

    // Thread-safe.
    int inFlight();
    void waitForUploads(std::chrono::steady_clock::time_point deadline);

private:
    void enterUpload();
    void leaveUpload();

    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::unique_ptr<QNetworkAccessManager> network_;
    std::mutex uploadsMutex_;
    std::condition_variable uploadsDone_;
    int uploads_ = 0;
};
