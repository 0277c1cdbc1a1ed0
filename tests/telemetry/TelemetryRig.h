/*
 * Gives recorder tests a path from event to upload request that they move along by hand. The usual
 * order is start, identify, event and then advance, after which the log and batch readers decode
 * what the server received. The recorder's jobs are queued on the main thread and run only while
 * its event loop is turned, so start, identify, event and advance all end in settle. A test that
 * needs other settings or stored defaults changes them before start, which hands them to the
 * recorder.
 */
#pragma once

#include "FakeTelemetryServer.h"
#include "platform/Json.h"
#include "platform/UserDefaults.h"
#include "support/FakeScheduler.h"
#include "support/Wait.h"
#include "telemetry/TelemetryRecorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

// A recorder on the main thread with a fake clock and scheduler, every service pointed at one
// fake server. Log output is captured so a test can prove no secret reaches it.
class TelemetryRig : public ::testing::Test {
protected:
    using Gate = TelemetryBuffer::Gate;
    // TearDown looks for this key in the log of every test, whether or not the test puts it into
    // the settings.
    static constexpr const char* ingestKey = "0123456789abcdef0123456789abcdef";

    void SetUp() override {
        settings.flagOrigin = server.origin();
        settings.logsIntakeOrigin = server.origin();
        settings.browserIntakeOrigin = server.origin();
        settings.analyticsOrigin = server.origin();
        recorder = makeRecorder();
        // The list is static and outlives a fixture, so lines from the previous test have to go
        // before the handler starts adding new ones.
        captured().clear();
        // Qt takes a plain function pointer here, so the lambda can't capture the fixture and
        // writes to the static list instead.
        previousHandler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { captured() << text; });
    }

    void TearDown() override {
        // The recorder goes while the handler is still in place, so whatever it logs on its way
        // out is checked too.
        recorder.reset();
        qInstallMessageHandler(previousHandler);
        const QString logged = captured().join('\n');
        for (const QString& secret :
             {settings.clientToken, settings.segmentProductionKey, settings.segmentQAKey,
              QString(ingestKey), QStringLiteral("person@corp.example")})
            EXPECT_FALSE(logged.contains(secret)) << "a secret reached the log";
    }

    std::unique_ptr<TelemetryRecorder> makeRecorder() {
        // The recorder gets the addresses of the clock and scheduler and a queue tied to
        // queueContext, so these members must outlive it.
        return std::make_unique<TelemetryRecorder>(
            TelemetryRecorder::Environment{TelemetryQueue::of(&queueContext), &clock, &scheduler});
    }

    void start(bool released = true) {
        // The lambda reads the policy member on each call, so a test can change the policy after
        // start.
        recorder->start(
            {"2.1.0", "214", released}, defaults, [this] { return policy; }, settings);
        settle();
    }

    void identify(const std::optional<QString>& user, const std::optional<QString>& email = {},
                  std::optional<QString> origin = {}) {
        recorder->identify(user, email, origin ? origin : settings.productionOrigin, true);
        settle();
    }

    void event(const QString& name, TelemetryLevel level = TelemetryLevel::info) {
        recorder->event(name, {{"harness", "codex"}}, level);
        settle();
    }

    // Runs the queued jobs and waits for every answer in flight (a held flag answer excepted).
    void settle(bool waitForFlag = true) {
        // An answer can queue a job that sends another request, so one pass isn't enough. Reaching
        // the five second limit isn't reported here; the test's own checks then see the unfinished
        // state.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            waitUntil(
                [&] {
                    const auto state = recorder->snapshot();
                    return state.uploadsInFlight == 0 && (!waitForFlag || !state.checking);
                },
                std::chrono::seconds(5));
            QCoreApplication::processEvents();
        }
    }

    void advance(std::chrono::milliseconds step) {
        // Fake time moves first and fires the jobs that fall due; settle then waits in real time
        // for the uploads they began.
        scheduler.advance(step);
        settle();
    }

    TelemetryRecorder::Snapshot state() { return recorder->snapshot(); }

    // The records of the n-th log upload.
    Json::Array logs(std::size_t n) {
        // Counted from zero. An upload that never came gives an empty array, so the test fails on
        // a comparison and doesn't read past the end.
        const auto requests = server.requests(FakeTelemetryServer::logsRoute);
        if (n >= requests.size())
            return {};
        return Json::parse(requests[n].body.toStdString()).toArray();
    }
    // The messages of the n-th analytics batch.
    Json::Array batch(std::size_t n) {
        const auto requests = server.requests(FakeTelemetryServer::batchRoute);
        if (n >= requests.size())
            return {};
        // Here the messages sit under a "batch" key, whereas the body of a log upload is the array
        // itself.
        return Json::parse(requests[n].body.toStdString()).find("batch")->toArray();
    }
    static std::vector<std::string> events(const Json::Array& records) {
        std::vector<std::string> names;
        for (const Json& record : records)
            names.push_back(record.find("event")->toString());
        return names;
    }

    // These count the requests received, whatever answer was given, so refused uploads are
    // included.
    std::size_t flags() { return server.count(FakeTelemetryServer::flagRoute); }
    std::size_t logUploads() { return server.count(FakeTelemetryServer::logsRoute); }
    std::size_t batches() { return server.count(FakeTelemetryServer::batchRoute); }

    // Signed in on the public production deployment with the flag on.
    void signedInAndOn() {
        start();
        identify("user-1");
        ASSERT_EQ(state().buffer.gate, Gate::on);
    }

    static QStringList& captured() {
        static QStringList lines;
        return lines;
    }

    // Uses no fixture member, so a recorder on another thread's queue can call it without touching
    // shared state.
    static TelemetryPolicy unmanaged() { return {}; }

    FakeTelemetryServer server;
    // Noon UTC leaves twelve hours before the budget day changes, so short steps stay on
    // 2025-03-07.
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(12, 0), QTimeZone::utc())};
    FakeScheduler scheduler{&clock};
    QObject queueContext;
    TelemetryPolicy policy;
    TelemetrySettings settings;
    UserDefaults defaults = UserDefaults::standard();
    // Declared after the server, clock, scheduler and context, so it is also destroyed before
    // them.
    std::unique_ptr<TelemetryRecorder> recorder;
    QtMessageHandler previousHandler = nullptr;
};
