#pragma once

#include "onboarding/OnboardingServices.h"
#include "telemetry/TelemetryValue.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <qcorotask.h>

#define ONBOARDING_COMMA ,

// Getter of one published value; the value is written only through its model's publish.
#define ONBOARDING_PUBLISHED(Type, name)                                                           \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return name##_;                                                                            \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type name##_{};

// What the first run's step models share: the services with their defaults filled in, the
// clock, pauses that shutdown cancels, telemetry and the clipboard. Main thread only.
class OnboardingContext {
public:
    using Environment = OnboardingServices::Environment;

    // A piece of work that shutdown or a newer piece may cancel; its loop checks the flag.
    struct Work {
        std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
        void cancel() const { *cancelled = true; }
    };

    explicit OnboardingContext(OnboardingServices services);
    OnboardingContext(const OnboardingContext&) = delete;
    OnboardingContext& operator=(const OnboardingContext&) = delete;

    OnboardingServices services;
    // Set once the flow shuts down: no step starts new work after it.
    bool stopped = false;
    // The environment agents run in: the located CLI's, else the process's. The flow sets it, as
    // locating the CLI is its own.
    std::function<QCoro::Task<Environment>()> agentEnvironment;

    QDateTime now() const;
    // False when the work was cancelled meanwhile.
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration, Work work);
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration);
    void record(const QString& name, const TelemetryFields& fields,
                TelemetryLevel level = TelemetryLevel::info);
    void recordResult(const QString& name, const TelemetryFields& fields,
                      const std::exception_ptr& error);
    void paste(const QString& text);

    static QHash<QString, QString> hashed(const Environment& environment);
};
