#pragma once

#include "onboarding/OnboardingModel.h"
#include "policy/PolicyTestRoot.h"
#include "sessions/DesktopApps.h"
#include "sessions/RestartController.h"
#include "support/FakeScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

// One onboarding model on a fake clock, with the stand-in CLI as its CLI, the real desktop-app
// control, and telemetry and the pasteboard recorded. Time moves only when drive() steps it, so
// every wait of the model (the intro's hold, the pauses, the polls) is exact.
struct OnboardingFixture {
    struct Event {
        QString name;
        TelemetryFields fields;
        TelemetryLevel level = TelemetryLevel::info;
        std::optional<TelemetryFailure> failure; // results only
        bool result = false;
        QString text(const QString& field) const;
    };

    class RecordingPasteboard : public Pasteboard {
    public:
        void setText(const QString& text) override { texts.append(text); }
        QStringList texts;
    };

    PolicyTestRoot policy;
    // Starts at the machine's time, so what the model stamps compares with real processes.
    FakeClock clock{QDateTime::currentDateTimeUtc()};
    FakeScheduler scheduler{&clock};
    std::vector<Event> events;
    std::vector<std::optional<AccountStatus>> identities;
    std::vector<QUrl> opened;
    QStringList terminalCommands;
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    OnboardingServices services;
    std::unique_ptr<OnboardingModel> model;

    OnboardingFixture();
    ~OnboardingFixture();

    // The model on the stand-in (or on the given CLI path).
    OnboardingModel& make(std::optional<QString> cli = TestEnvironment::pelm(),
                          bool connectorsOnly = false);

    // Steps fake time in small slices while the event loop runs, until the condition holds or
    // `limit` of fake time has passed.
    bool drive(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(60),
               std::chrono::milliseconds slice = std::chrono::milliseconds(5));
    // Steps fake time by exactly that much, letting the event loop run between slices.
    void pass(std::chrono::milliseconds time);

    std::vector<Event> named(const QString& name) const;

    // The stand-in: its state folder, a run of the test's own (left out of commands()), its
    // scenario file, and the commands the model ran (words after the common prefix).
    static QString standInFolder();
    static QByteArray standIn(const QStringList& words);
    static void scenario(const QByteArray& json);
    static QStringList commands();
    // Runs a task to its end (stepping fake time) and hands back what it threw, if anything.
    template <typename T> std::exception_ptr failure(QCoro::Task<T>&& task) {
        auto done = std::make_shared<bool>(false);
        auto error = std::make_shared<std::exception_ptr>();
        [](QCoro::Task<T> inner, std::shared_ptr<bool> ended,
           std::shared_ptr<std::exception_ptr> thrown) -> QCoro::Task<void> {
            try {
                co_await inner;
            } catch (...) {
                *thrown = std::current_exception();
            }
            *ended = true;
        }(std::move(task), done, error);
        drive([done] { return *done; });
        return *error;
    }

    // The desktop apps this test started: other tests' apps are none of its business.
    static std::shared_ptr<DesktopApps> ownDesktopApps();

    // A managed policy with these extra values.
    void managed(PropertyList::Dictionary values, const char* revision = "r1");
};
