#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Where the recorder's state lives: one thread with an event loop, reached by posting jobs.
struct TelemetryQueue {
    QObject* context = nullptr; // lives on the queue's thread
    std::function<void(std::function<void()>)> post;

    bool isCurrent() const;
    // Runs the job on the queue and waits for it; inline when already there.
    void sync(const std::function<void()>& job) const;

    // The process-wide serial queue "com.pelm.corvane.<role>".
    static TelemetryQueue serial(const QString& role);
    // Jobs run through the event loop of the context object's thread.
    static TelemetryQueue of(QObject* context);
};
