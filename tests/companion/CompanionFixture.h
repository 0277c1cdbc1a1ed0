#pragma once

#include "companion/Companion.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// What the model reported, in order.
class RecordingTelemetry : public CompanionTelemetry {
public:
    struct Record {
        QString kind; // event, count, result
        QString name;
        TelemetryFields fields;
    };
    void event(const QString& name, const TelemetryFields& fields, TelemetryLevel) override {
        records.push_back({QStringLiteral("event"), name, fields});
    }
    void count(const QString& name) override {
        records.push_back({QStringLiteral("count"), name, {}});
    }
    void result(const QString& name, const TelemetryFields& fields,
                const std::optional<TelemetryFailure>&) override {
        records.push_back({QStringLiteral("result"), name, fields});
    }
    void identify(const std::optional<QString>&, const std::optional<QString>&,
                  const std::optional<QString>&, bool) override {}
    void setEnabled(bool) override {}

    int countOf(const QString& kind, const QString& name) const;
    std::vector<Record> records;
};

// Sleep and wake on demand.
class FakeSleepWatcher : public SleepWatcher {
public:
    void start(std::function<void()> willSleep, std::function<void()> didWake) override {
        sleep = std::move(willSleep);
        wake = std::move(didWake);
    }
    std::function<void()> sleep;
    std::function<void()> wake;
};

// A model over the stand-in CLI, with the fake clock and scheduler, a state folder of its own
// and no logind.
class CompanionFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stand-in switches for the rest of the test.
    void scenario(const std::string& json);
    CompanionServices services();
    Companion& start(LaunchOptions options = {});
    // Starts the model and waits for its first refresh, which signs it in.
    Companion& connected();
    // Waits for the running refresh to end.
    bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The command words of every stand-in run so far, prefix dropped, in order.
    std::vector<QStringList> invocations() const;
    int runsOf(const QString& group, const QString& command) const;
    QString stateDirectory() const { return TestEnvironment::home() + "/state"; }
    // Advances the fake time in 5 s steps, pumping the event loop between the steps.
    void step(std::chrono::seconds total);

    FakeClock clock{QDateTime(QDate(2025, 1, 15), QTime(12, 0), QTimeZone::utc())};
    FakeScheduler scheduler{&clock};
    RecordingTelemetry telemetry;
    std::optional<QString> cliPath;
    std::shared_ptr<std::atomic<int>> locates = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> scans = std::make_shared<std::atomic<int>>(0);
    std::function<void()> duringLocate;
    std::shared_ptr<FakeSleepWatcher> sleepWatcher = std::make_shared<FakeSleepWatcher>();
    std::unique_ptr<Companion> companion;
};
