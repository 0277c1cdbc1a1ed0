/*
 * Checks when the recorder uploads, what it does with failed answers and how it shuts down, by
 * counting and reading the requests a fake server gets. Most tests set up the answers, record
 * events, step the fake clock by 30 seconds to reach the upload, and then compare requests, buffer
 * and budget. The log intake and the analytics service get separate requests with separate retry
 * rules. The shutdown tests run a second recorder on a serial queue and measure real time.
 */
#include "TelemetryRig.h"

#include <QElapsedTimer>
#include <QVariantMap>

using namespace std::chrono_literals;

namespace {

using Uploads = TelemetryRig;

TEST_F(Uploads, LogIntakeAnswersDecideDropOrOneRequeue) {
    // A 400 says the upload itself was refused, so sending it again wouldn't help and the event is
    // dropped.
    server.script(FakeTelemetryServer::logsRoute, {400, "{}"});
    signedInAndOn();
    event("refused");
    advance(30s);
    ASSERT_EQ(logUploads(), 1u);
    EXPECT_TRUE(state().buffer.pending.empty());

    // Two failures are lined up: the first answers the original upload of "flaky", the second its
    // retry.
    server.script(FakeTelemetryServer::logsRoute, {500, "{}"});
    server.script(FakeTelemetryServer::logsRoute, {503, "{}"});
    event("flaky");
    advance(30s);
    ASSERT_EQ(logUploads(), 2u);
    // One batch for "refused" and one for "flaky"; a failed log upload doesn't hold back the
    // analytics request.
    ASSERT_EQ(batches(), 2u);
    ASSERT_EQ(state().buffer.pending.size(), 1u);
    EXPECT_TRUE(state().buffer.pending[0].retried);
    // Both events were charged when they were taken, and the refused one isn't paid back.
    EXPECT_EQ(state().budget.used, 2);

    // The requeued event waits 120 seconds: nothing yet after 119, sent after one more.
    advance(119s);
    EXPECT_EQ(logUploads(), 2u);
    advance(1s);
    ASSERT_EQ(logUploads(), 3u);
    EXPECT_EQ(events(logs(2)), (std::vector<std::string>{"flaky"}));
    // Sent again only to the log intake, and not counted against the budget again.
    EXPECT_EQ(batches(), 2u);
    EXPECT_EQ(state().budget.used, 2);
    // The second failure ends it.
    EXPECT_TRUE(state().buffer.pending.empty());
    advance(300s);
    EXPECT_EQ(logUploads(), 3u);
}

TEST_F(Uploads, AFailedLogUploadIsNotRequeuedAfterAnAccountChange) {
    server.setDefault(FakeTelemetryServer::logsRoute, {429, "{}"});
    signedInAndOn();
    recorder->event("a", {}, TelemetryLevel::info);
    settle();
    // No time is advanced, so the account change itself sends what user-1 left pending. The failed
    // answer is then handled under user-2, and putting the event back would mix it into the new
    // account's uploads.
    identify("user-2");
    ASSERT_EQ(logUploads(), 1u);
    EXPECT_TRUE(state().buffer.pending.empty());
}

TEST_F(Uploads, AnalyticsBatchIsRetriedOnceAfterTwoSeconds) {
    server.script(FakeTelemetryServer::batchRoute, {429, "{}"});
    server.script(FakeTelemetryServer::batchRoute, {429, "{}"});
    signedInAndOn();
    event("a");
    advance(30s);
    ASSERT_EQ(batches(), 1u);
    // 1900 ms and then 100 ms close in on the two seconds from both sides.
    advance(1900ms);
    EXPECT_EQ(batches(), 1u);
    advance(100ms);
    ASSERT_EQ(batches(), 2u);
    const auto sent = server.requests(FakeTelemetryServer::batchRoute);
    // The retry repeats the same bytes and isn't a newly built batch, so later events can't slip
    // into it.
    EXPECT_EQ(sent[0].body, sent[1].body);
    advance(60s);
    EXPECT_EQ(batches(), 2u);
    // The log upload had succeeded and isn't repeated along with the batch.
    EXPECT_EQ(logUploads(), 1u);
}

TEST_F(Uploads, NoAnalyticsRetryOnceTelemetryIsOff) {
    server.script(FakeTelemetryServer::batchRoute, {503, "{}"});
    signedInAndOn();
    event("a");
    advance(30s);
    ASSERT_EQ(batches(), 1u);
    // Turned off between the failure and the two second retry; the 10 seconds below go well past
    // the moment it would have fired.
    recorder->setEnabled(false);
    settle();
    advance(10s);
    EXPECT_EQ(batches(), 1u);
}

TEST_F(Uploads, InternalDeploymentWithoutKeySendsNothingAndKeepsTheNewest) {
    start();
    identify("user-1", {}, settings.internalOrigin);
    // The gate is open, so it isn't the flag that holds the events back but the missing ingest
    // key.
    ASSERT_EQ(state().buffer.gate, Gate::on);
    for (int i = 0; i < 205; ++i)
        recorder->event(QStringLiteral("e%1").arg(i), {}, TelemetryLevel::info);
    settle();
    advance(60s);
    EXPECT_EQ(logUploads(), 0u);
    EXPECT_EQ(batches(), 0u);
    // 205 events meet the cap of 200. None was taken for sending, so the budget stays at zero.
    EXPECT_EQ(state().buffer.pending.size(), 200u);
    EXPECT_EQ(state().budget.used, 0);
}

TEST_F(Uploads, InternalDeploymentUsesTheServerSideIntakeWithTheKeySetting) {
    // Has to be set before start, which passes the settings on.
    settings.ingestKey = QString(ingestKey);
    start();
    identify("user-1", {}, settings.internalOrigin);
    event("a");
    advance(30s);
    ASSERT_EQ(logUploads(), 1u);
    const auto sent = server.requests(FakeTelemetryServer::logsRoute)[0];
    EXPECT_EQ(sent.header("dd-api-key"), ingestKey);
    EXPECT_EQ(logs(0)[0].find("ddtags")->toString(),
              "env:prod,version:2.1.0,event:a,stack:internal");
}

TEST_F(Uploads, UnreleasedBuildReportsDevAndUsesTheQAWriteKey) {
    // False marks the build as unreleased, which changes both the env tag and the analytics key.
    start(false);
    identify("user-1");
    event("a");
    advance(30s);
    ASSERT_EQ(logUploads(), 1u);
    EXPECT_EQ(logs(0)[0].find("ddtags")->toString(),
              "env:dev,version:2.1.0,event:a,stack:external");
    // Basic authentication encodes "user:password"; the write key is the user and the password is
    // empty, hence the colon at the end.
    EXPECT_EQ(server.requests(FakeTelemetryServer::batchRoute)[0].header("authorization"),
              "Basic " + (settings.segmentQAKey + ":").toUtf8().toBase64());
}

TEST_F(Uploads, TheDailyBudgetIsKeptAcrossLaunches) {
    // Written before start, as an earlier launch would have left it. 299 of 300 are used, so one
    // event is still allowed.
    defaults.setValue("TelemetryBudget",
                      QVariantMap{{"day", "2025-03-07"}, {"used", qlonglong(299)}});
    signedInAndOn();
    EXPECT_EQ(state().budget, (DailyBudget{"2025-03-07", 299}));
    // Recorded straight on the recorder and settled once, so all three compete for the last place
    // in the same upload; "a" is the oldest and gets it.
    recorder->event("a", {}, TelemetryLevel::info);
    recorder->event("b", {}, TelemetryLevel::info);
    recorder->event("c", {}, TelemetryLevel::info);
    settle();
    advance(30s);
    ASSERT_EQ(logUploads(), 1u);
    EXPECT_EQ(events(logs(0)), (std::vector<std::string>{"a"}));
    // The spent budget is written back, so a restart on the same day would begin at 300.
    const QVariantMap stored = defaults.value("TelemetryBudget").toMap();
    EXPECT_EQ(stored.value("day").toString(), "2025-03-07");
    EXPECT_EQ(stored.value("used").toLongLong(), 300);

    // After midnight UTC the allowance is back.
    clock.setNow(QDateTime(QDate(2025, 3, 8), QTime(0, 0, 1), QTimeZone::utc()));
    event("d");
    advance(30s);
    ASSERT_EQ(logUploads(), 2u);
    // 1 and not 301: the new day starts the count again with "d".
    EXPECT_EQ(state().budget, (DailyBudget{"2025-03-08", 1}));
}

TEST_F(Uploads, AStoredBudgetOfAnotherShapeIsIgnored) {
    // Day is a number and used is a string, the wrong way round. The entry is ignored as a whole,
    // so "299" isn't converted.
    defaults.setValue("TelemetryBudget", QVariantMap{{"day", 20250307}, {"used", "299"}});
    start();
    EXPECT_EQ(state().budget, DailyBudget{});
}

// The recorder on a serial queue of its own, so the main thread can block in shutdown.
class Shutdown : public TelemetryRig {
protected:
    void SetUp() override {
        TelemetryRig::SetUp();
        queue = TelemetryQueue::serial(QStringLiteral("telemetry-shutdown-test"));
        // Shares the rig's clock and scheduler but has its own queue. The rig's own recorder
        // exists too, but is never started in these tests.
        serial = std::make_unique<TelemetryRecorder>(
            TelemetryRecorder::Environment{queue, &clock, &scheduler});
        serial->start({"2.1.0", "214", true}, defaults, unmanaged, settings);
        serial->identify("user-1", {}, settings.productionOrigin, true);
        ASSERT_TRUE(waitUntil([&] { return serial->snapshot().buffer.gate == Gate::on; }));
    }
    void TearDown() override {
        // Destroyed on its own queue, so none of its jobs can be running at that moment, and
        // before the rig checks the log and takes down what it uses.
        queue.sync([&] { serial.reset(); });
        TelemetryRig::TearDown();
    }

    std::chrono::milliseconds timedShutdown(std::chrono::milliseconds timeout) {
        QElapsedTimer timer;
        timer.start();
        serial->shutdown(timeout);
        return std::chrono::milliseconds(timer.elapsed());
    }

    TelemetryQueue queue;
    std::unique_ptr<TelemetryRecorder> serial;
};

TEST_F(Shutdown, FlushesHeldEventsAndCountersAtOnce) {
    serial->event("a", {}, TelemetryLevel::info);
    serial->eventAfterIdentify("held", {}, TelemetryLevel::info);
    serial->count("menu_opened");
    // The timeout is 10 seconds, so returning in under 5 shows that shutdown ends when the uploads
    // are done and doesn't wait out its limit.
    EXPECT_LT(timedShutdown(10s), 5s);
    ASSERT_EQ(logUploads(), 1u);
    // The held event follows the recorded one although it was still waiting, and the counter
    // summary is made last.
    EXPECT_EQ(events(logs(0)), (std::vector<std::string>{"a", "held", "menu_usage"}));
    EXPECT_EQ(batches(), 1u);
}

TEST_F(Shutdown, ReturnsAfterItsTimeOutWhenTheServicesHang) {
    // The third value makes the server hold back its answer, so only the timeout can end the
    // shutdown.
    server.setDefault(FakeTelemetryServer::logsRoute, {200, "{}", true});
    server.setDefault(FakeTelemetryServer::batchRoute, {200, "{}", true});
    serial->event("a", {}, TelemetryLevel::info);
    const auto elapsed = timedShutdown(500ms);
    // A little is allowed below 500 ms for timer precision, and a full second above it for a busy
    // machine.
    EXPECT_GE(elapsed, 450ms);
    EXPECT_LT(elapsed, 1500ms);
    EXPECT_TRUE(waitUntil([&] { return logUploads() == 1 && batches() == 1; }));
}

TEST_F(Shutdown, BeforeStartReturnsAtOnce) {
    TelemetryRecorder idle({queue, &clock, &scheduler});
    QElapsedTimer timer;
    timer.start();
    idle.shutdown(5s);
    // A recorder that was never started has nothing to flush. Staying under 4 seconds shows that
    // it didn't wait for its 5 second limit.
    EXPECT_LT(timer.elapsed(), 4000);
}

} // namespace
