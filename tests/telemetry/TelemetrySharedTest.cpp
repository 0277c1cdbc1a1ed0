/*
 * Follows records from the static Telemetry calls to the requests a fake server receives. It is
 * one long test because the recorder is shared by the whole process and keeps its state between
 * steps. The order matters: start and identify must have opened the gate before the records are
 * made, and shutdown then sends them in a single upload.
 */
#include "FakeTelemetryServer.h"
#include "support/Wait.h"
#include "telemetry/Telemetry.h"

#include <gtest/gtest.h>

namespace {

// The process-wide recorder on its own queue, clock and scheduler, end to end.
TEST(TelemetryShared, RecordsThroughTheTypeLevelCallsAndFlushesAtShutdown) {
    FakeTelemetryServer server;
    TelemetrySettings settings;
    settings.flagOrigin = settings.logsIntakeOrigin = settings.browserIntakeOrigin =
        settings.analyticsOrigin = server.origin();

    // Leaves no trace: the upload below has exactly three records, and this isn't one of them.
    Telemetry::event("before_start");
    Telemetry::shared().start(
        {"2.1.0", "214", true}, UserDefaults::standard(), [] { return TelemetryPolicy{}; },
        settings);
    AccountStatus status{settings.productionOrigin, true,
                         AccountStatus::User{"user-1", "person@corp.example", "P"}};
    Telemetry::identify(status);
    // The recorder works on its own queue, so the test has to poll until the flag's answer has
    // opened the gate.
    ASSERT_TRUE(waitUntil(
        [] { return Telemetry::shared().snapshot().buffer.gate == TelemetryBuffer::Gate::on; }));
    EXPECT_EQ(server.requests(FakeTelemetryServer::flagRoute)[0].method, "REPORT");

    Telemetry::result("cli_install", {{"harness", "codex"}}, TelemetryFailure::cliFailed(3));
    Telemetry::commandBar("opened");
    Telemetry::count("menu_opened");
    // Turns the counter into the menu_usage record and uploads at once, without waiting for the
    // upload timer.
    Telemetry::shared().shutdown(std::chrono::seconds(5));

    const auto logs = server.requests(FakeTelemetryServer::logsRoute);
    ASSERT_EQ(logs.size(), 1u);
    const Json records = Json::parse(logs[0].body.toStdString());
    ASSERT_EQ(records.size(), 3u);
    const Json& failed = records.toArray()[0];
    // The message joins the event name and the outcome, while the exit code travels as a field of
    // its own.
    EXPECT_EQ(failed.find("message")->toString(), "cli_install failed");
    EXPECT_EQ(failed.find("status")->toString(), "error");
    EXPECT_EQ(failed.find("exit_code")->toInteger(), 3);
    EXPECT_EQ(records.toArray()[1].find("action")->toString(), "opened");
    EXPECT_EQ(records.toArray()[2].find("event")->toString(), "menu_usage");
    EXPECT_EQ(server.requests(FakeTelemetryServer::batchRoute).size(), 1u);

    // A signed-out status (not authenticated) drops the account.
    Telemetry::identify(AccountStatus{settings.productionOrigin, false, status.user});
    // The status still carries the user, so it is the false flag alone that must clear the ID.
    ASSERT_TRUE(waitUntil([] { return !Telemetry::shared().snapshot().context->userID; }));
}

} // namespace
