/*
 * Pins down which fields and levels telemetry derives from failures, caught errors, policy
 * snapshots, outcomes, sign-in summaries and command bar actions. An error is first reduced to a
 * TelemetryFailure with a kind and perhaps a number, and the fields are built from that, so the
 * error's own message has no way into them. Fields that telemetry sets itself win over caller
 * fields of the same name. The calls only return values, so no recorder is started.
 */
#include "cli/CLIError.h"
#include "policy/PolicyDenied.h"
#include "policy/PolicySnapshot.h"
#include "telemetry/Telemetry.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Kind = TelemetryFailure::Kind;

TEST(TelemetryResults, FailureFieldsTable) {
    struct Case {
        TelemetryFailure failure;
        TelemetryFields fields;
    };
    // Each row gives the whole field map, so an extra field fails as much as a missing one. An
    // installer that exits reports exit_code, one that is killed reports signal, and failed_step
    // appears only when a step was given.
    const Case cases[] = {
        {TelemetryFailure::of(Kind::cliMissing), {{"error_kind", "cli_missing"}}},
        {TelemetryFailure::of(Kind::cliOutdated), {{"error_kind", "cli_outdated"}}},
        {TelemetryFailure::of(Kind::timedOut), {{"error_kind", "timed_out"}}},
        {TelemetryFailure::of(Kind::policyDenied), {{"error_kind", "policy_denied"}}},
        {TelemetryFailure::cliFailed(2), {{"error_kind", "cli_failed"}, {"exit_code", 2}}},
        {TelemetryFailure::installerExited(1),
         {{"error_kind", "installer_failed"}, {"exit_code", 1}}},
        {TelemetryFailure::installerExited(1, "curl_missing"),
         {{"error_kind", "installer_failed"}, {"exit_code", 1}, {"failed_step", "curl_missing"}}},
        {TelemetryFailure::installerSignaled(9),
         {{"error_kind", "installer_killed"}, {"signal", 9}}},
        {TelemetryFailure::of(Kind::installerNotStarted),
         {{"error_kind", "installer_not_started"}}},
        {TelemetryFailure::of(Kind::other), {{"error_kind", "other"}}},
    };
    // The kind's text is added to the message because a failure inside the loop wouldn't otherwise
    // say which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(Telemetry::failure(c.failure), c.fields)
            << TelemetryFailure::kindText(c.failure.kind).toStdString();
}

TEST(TelemetryResults, CaughtErrorsMapToTheirKind) {
    EXPECT_EQ(TelemetryFailure::of(CLIError::missing()).kind, Kind::cliMissing);
    EXPECT_EQ(TelemetryFailure::of(CLIError::outdated()).kind, Kind::cliOutdated);
    EXPECT_EQ(TelemetryFailure::of(CLIError::timedOut()).kind, Kind::timedOut);
    EXPECT_EQ(TelemetryFailure::of(CLIError::cancelled()).kind, Kind::cancelled);
    EXPECT_EQ(TelemetryFailure::of(PolicyDenied()).kind, Kind::policyDenied);
    // An exception of a type telemetry doesn't know is still accepted and becomes the general
    // kind.
    EXPECT_EQ(TelemetryFailure::of(std::runtime_error("secret path /home/x")).kind, Kind::other);
    // The message of a failed run never reaches a field.
    const TelemetryFields failed =
        TelemetryFailure::of(std::make_exception_ptr(CLIError::failed(2, "token abc"))).fields();
    // The error arrives through an exception_ptr here, and its type and exit code 2 must survive
    // that. Comparing the full map shows that "token abc" isn't in it.
    EXPECT_EQ(failed, (TelemetryFields{{"error_kind", "cli_failed"}, {"exit_code", 2}}));
    // Rethrowing a null exception_ptr is undefined behaviour, so an empty one has to be recognised
    // before any rethrow.
    EXPECT_EQ(TelemetryFailure::of(std::exception_ptr()).kind, Kind::other);
}

TEST(TelemetryResults, PolicySnapshotMapping) {
    using State = TelemetryPolicy::State;
    // A default snapshot stands for a machine without managed policy: ready at once, with
    // telemetry allowed.
    const TelemetryPolicy unmanaged = TelemetryPolicy::from(PolicySnapshot{});
    EXPECT_EQ(unmanaged.state, State::unmanagedReady);
    EXPECT_TRUE(unmanaged.telemetry);

    ManagedPolicy managed;
    managed.telemetryEnabled = false;
    const TelemetryPolicy off =
        TelemetryPolicy::from(PolicySnapshot{PolicySnapshot::State::managedReady, managed, {}});
    EXPECT_EQ(off.state, State::managedReady);
    EXPECT_FALSE(off.telemetry);

    // Another field of the policy is another policy.
    ManagedPolicy focused = managed;
    // The changed field has nothing to do with telemetry, and both policies have the same state
    // and telemetry value. They must still compare unequal, so equality has to cover the whole
    // managed policy.
    focused.focusOnLaunch = !managed.focusOnLaunch;
    EXPECT_NE(off, TelemetryPolicy::from(
                       PolicySnapshot{PolicySnapshot::State::managedReady, focused, {}}));

    // While the managed profile is awaited there is no policy to read, so the result must not
    // count as ready.
    const TelemetryPolicy waiting = TelemetryPolicy::from(
        PolicySnapshot{PolicySnapshot::State::waitingForManagedProfile, std::nullopt, {}});
    EXPECT_FALSE(waiting.ready());
}

TEST(TelemetryResults, OutcomeFieldsAndLevel) {
    // The caller's own "outcome" is replaced by the real one, while its other fields stay.
    auto ok = Telemetry::outcome({{"harness", "codex"}, {"outcome", "mine"}}, std::nullopt);
    EXPECT_EQ(ok.fields, (TelemetryFields{{"harness", "codex"}, {"outcome", "ok"}}));
    EXPECT_EQ(ok.level, TelemetryLevel::info);

    // Cancelling is the user's choice and not an error: the level stays at info and no error_kind
    // is added.
    auto cancelled = Telemetry::outcome({}, TelemetryFailure::of(Kind::cancelled));
    EXPECT_EQ(cancelled.fields, (TelemetryFields{{"outcome", "cancelled"}}));
    EXPECT_EQ(cancelled.level, TelemetryLevel::info);

    // The failure's fields are merged in as well, and its error_kind replaces the caller's "mine".
    auto failed = Telemetry::outcome({{"error_kind", "mine"}, {"harness", "codex"}},
                                     TelemetryFailure::cliFailed(2));
    EXPECT_EQ(failed.fields, (TelemetryFields{{"outcome", "failed"},
                                              {"error_kind", "cli_failed"},
                                              {"exit_code", 2},
                                              {"harness", "codex"}}));
    EXPECT_EQ(failed.level, TelemetryLevel::error);
}

TEST(TelemetryResults, HiddenSignInEvent) {
    TelemetrySignInSummary summary{"1",
                                   "browser",
                                   "attempt-timeout",
                                   "okta-username",
                                   QString(130, 's'),
                                   12.3456,
                                   "none",
                                   true,
                                   2,
                                   "ab"};
    auto built = Telemetry::hiddenSignInEvent(summary);
    EXPECT_EQ(built.level, TelemetryLevel::warn);
    EXPECT_EQ(built.fields.size(), 10u);
    // 12.3456 seconds are 12345.6 milliseconds; the fraction is cut off, so rounding to 12346
    // would fail here.
    EXPECT_EQ(built.fields.at("elapsed_ms"), TelemetryValue(12345));
    // The 130 characters passed in are already down to 120 in the field, before any JSON is
    // written.
    EXPECT_EQ(built.fields.at("states"), TelemetryValue(QString(120, 's')));
    EXPECT_EQ(built.fields.at("consent_retried"), TelemetryValue(true));
    EXPECT_EQ(built.fields.at("views"), TelemetryValue(2));
    EXPECT_EQ(built.fields.at("last_state"), TelemetryValue("okta-username"));

    // Only the outcome changes between the two calls, so it alone moves the level from warn to
    // info.
    summary.outcome = "signed_in";
    EXPECT_EQ(Telemetry::hiddenSignInEvent(summary).level, TelemetryLevel::info);
}

TEST(TelemetryResults, CommandBarFields) {
    EXPECT_EQ(Telemetry::commandBarFields("opened", {}), (TelemetryFields{{"action", "opened"}}));
    // The action argument wins over an "action" among the extra fields, just as outcome does
    // above.
    EXPECT_EQ(Telemetry::commandBarFields("sent", {{"action", "x"}, {"rows", 3}}),
              (TelemetryFields{{"action", "sent"}, {"rows", 3}}));
}

} // namespace
