/*
 * Runs a recorder against a local HTTP server and checks both its inner state and the requests
 * that arrive. Events collect in a buffer, a flag answer for the signed-in account opens or closes
 * the gate, and an open gate lets a flush send the same events to the log and analytics routes.
 * Delays run on a scheduler that the tests advance, so an hour passes without waiting. Recorder
 * work and network answers finish elsewhere, so tests settle or wait before they read the state;
 * scripted answers must be in place before the step that asks for them.
 */
#include "TelemetryRig.h"
#include "telemetry/TelemetryGate.h"

using namespace std::chrono_literals;

namespace {

using Recorder = TelemetryRig;

TEST_F(Recorder, DropsEventsBeforeStartAndStartsOnce) {
    // Calls before start are dropped, not queued: both the buffer and the counters are still empty
    // once the recorder has started.
    recorder->event("early", {}, TelemetryLevel::info);
    recorder->count("menu_opened");
    settle();
    EXPECT_FALSE(state().started);

    start();
    EXPECT_TRUE(state().buffer.pending.empty());
    EXPECT_TRUE(state().buffer.counts.empty());
    EXPECT_EQ(state().buffer.gate, Gate::unknown);
    const QString sessionID = state().context->sessionID;
    EXPECT_EQ(state().anonymousID, defaults.stringValue("TelemetryAnonymousID"));

    // A second start with other versions and settings must change nothing. The kept session id and
    // version show that the first call still rules.
    TelemetrySettings other = settings;
    other.flagOrigin = "http://127.0.0.1:1";
    recorder->start({"9", "9", false}, defaults, unmanaged, other);
    EXPECT_EQ(state().context->sessionID, sessionID);
    EXPECT_EQ(state().context->appVersion, "2.1.0");
    // Nothing is sent and no flag asked at start.
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(Recorder, SignedOutEventsCollectButNothingLeaves) {
    start();
    // The buffer holds 200 events, so of 205 the oldest five, e0 to e4, are pushed out and e5 is
    // at the front. Error events are used because they would hurry an upload if one were possible.
    for (int i = 0; i < 205; ++i)
        recorder->event(QStringLiteral("e%1").arg(i), {}, TelemetryLevel::error);
    settle();
    // A user on an unknown deployment counts as signed out.
    identify("user-1", {}, QStringLiteral("https://elsewhere.example"));
    // An hour is longer than the flush, retry and counter delays, so a timer that ignored the
    // missing account would show up as a request.
    advance(3600s);
    EXPECT_EQ(state().buffer.pending.size(), 200u);
    EXPECT_EQ(state().buffer.pending.front().name, "e5");
    EXPECT_EQ(state().buffer.gate, Gate::unknown);
    EXPECT_FALSE(state().context->userID);
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(Recorder, FlagAnswerOpensTheGateAndTheFlushFollows30sLater) {
    start();
    // Recorded before sign-in on purpose, to check that a first sign-in keeps the buffer instead
    // of clearing it.
    event("app_launched");
    identify("user-1");
    ASSERT_EQ(flags(), 1u);
    // Without an email the context travels in the address, so the ask is a GET with no body.
    const auto ask = server.requests(FakeTelemetryServer::flagRoute)[0];
    EXPECT_EQ(ask.method, "GET");
    EXPECT_TRUE(ask.body.isEmpty());
    EXPECT_EQ(state().buffer.gate, Gate::on);

    // Stopping one second short and then stepping over the limit fixes the delay at exactly 30 s.
    advance(29s);
    EXPECT_EQ(logUploads(), 0u);
    advance(1s);
    ASSERT_EQ(logUploads(), 1u);
    ASSERT_EQ(batches(), 1u);
    EXPECT_EQ(events(logs(0)), (std::vector<std::string>{"app_launched"}));
    const auto log = server.requests(FakeTelemetryServer::logsRoute)[0];
    EXPECT_EQ(log.method, "POST");
    // The production deployment is on the external stack, so the upload carries the client token
    // and not an ingest key.
    EXPECT_EQ(log.header("dd-api-key"), settings.clientToken.toUtf8());
    EXPECT_EQ(log.header("content-type"), "application/json");
    EXPECT_EQ(logs(0)[0].find("usr")->find("id")->toString(), "user-1");

    // A first sign-in: the event recorded while signed out goes out under the new account, after
    // an identify message.
    const Json::Array messages = batch(0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].find("type")->toString(), "identify");
    EXPECT_EQ(messages[0].find("userId")->toString(), "user-1");
    EXPECT_EQ(messages[1].find("event")->toString(), "Corvane Desktop App Launched");
    EXPECT_EQ(messages[1].find("anonymousId")->toQString(), state().anonymousID);
    EXPECT_EQ(server.requests(FakeTelemetryServer::batchRoute)[0].header("authorization"),
              ("Basic " + (settings.segmentProductionKey + ":").toUtf8().toBase64()));
    // The first sign-in ties the existing anonymous id to the account, written as cell and user.
    EXPECT_EQ(defaults.stringValue("TelemetryAnonymousAccount"), "prod-voz-ozizava:user-1");

    // The next batch carries no identify.
    event("menu_opened");
    advance(30s);
    ASSERT_EQ(batches(), 2u);
    EXPECT_EQ(batch(1).size(), 1u);
}

TEST_F(Recorder, FiftyPendingGoOutAtOnce) {
    signedInAndOn();
    // One short of the limit of 50. The clock is not advanced in this test, so the upload can only
    // come from the count.
    for (int i = 0; i < 49; ++i)
        recorder->event("tick", {}, TelemetryLevel::info);
    settle();
    EXPECT_EQ(logUploads(), 0u);
    event("tick");
    ASSERT_EQ(logUploads(), 1u);
    EXPECT_EQ(logs(0).size(), 50u);
}

TEST_F(Recorder, AnErrorEventBringsTheOneUploadForward) {
    signedInAndOn();
    // This event alone would be due 30 s later. The error arrives after 10 s and moves the upload
    // to 2 s from then.
    event("a");
    advance(10s);
    event("b");
    event("c");
    event("broke", TelemetryLevel::error);
    advance(1900ms);
    EXPECT_EQ(logUploads(), 0u);
    advance(100ms);
    ASSERT_EQ(logUploads(), 1u);
    EXPECT_EQ(events(logs(0)), (std::vector<std::string>{"a", "b", "c", "broke"}));
    EXPECT_EQ(logs(0)[3].find("status")->toString(), "error");
    // Runs past the time at which the first event was due, to show that the earlier upload
    // replaced that flush and did not add to it.
    advance(60s);
    EXPECT_EQ(logUploads(), 1u);
}

TEST_F(Recorder, FlagOffDiscardsAndAFailedAskWaitsAMinute) {
    // Only the first ask gets this answer; the script is used up before the route's default
    // applies.
    server.script(FakeTelemetryServer::flagRoute, {503, "{}"});
    start();
    identify("user-1");
    event("a");
    EXPECT_EQ(flags(), 1u);
    // A failed ask leaves the gate unknown, not off, so events are still kept while the recorder
    // waits.
    EXPECT_EQ(state().buffer.gate, Gate::unknown);
    advance(59s);
    event("b");
    EXPECT_EQ(flags(), 1u);
    advance(1s);
    // Scripted after the minute has passed but before the next event, because it is the event that
    // prompts the new ask. A timer would already have fetched the default answer, which is on.
    server.script(FakeTelemetryServer::flagRoute,
                  {200, R"({"corvane-app-telemetry":{"value":false}})"});
    event("c");
    EXPECT_EQ(flags(), 2u);
    EXPECT_EQ(state().buffer.gate, Gate::off);
    // An off answer also discards what had been collected, here a, b and c.
    EXPECT_TRUE(state().buffer.pending.empty());
    event("d");
    EXPECT_TRUE(state().buffer.pending.empty());

    // The answer lives an hour; then the flag is asked again and the gate reopens.
    advance(3599s);
    event("e");
    EXPECT_EQ(flags(), 2u);
    // At 3600 s the answer has expired, so "f" prompts an ask that gets the default answer. "f"
    // itself is kept, but "e" was recorded while the gate was off and is gone.
    advance(1s);
    event("f");
    EXPECT_EQ(flags(), 3u);
    EXPECT_EQ(state().buffer.gate, Gate::on);
    EXPECT_EQ(state().buffer.pending.size(), 1u);
}

TEST_F(Recorder, OneAskAtATimeAndStaleAnswersAreIgnored) {
    // The last true marks the answer as held: the server takes the request but replies only at
    // releaseHeld().
    server.script(FakeTelemetryServer::flagRoute,
                  {200, R"({"corvane-app-telemetry":{"value":true}})", false, true});
    start();
    recorder->identify("user-1", {}, settings.productionOrigin, true);
    settle(false);
    ASSERT_TRUE(waitUntil([&] { return flags() == 1; }));
    recorder->event("a", {}, TelemetryLevel::info);
    // More than the one-minute retry delay, so it is the outstanding ask alone that stops "b" from
    // starting another.
    scheduler.advance(61s);
    recorder->event("b", {}, TelemetryLevel::info);
    settle(false);
    EXPECT_EQ(flags(), 1u);
    EXPECT_TRUE(state().checking);

    // The account changes while the first answer is outstanding: the next ask is made, and the
    // old answer, arriving last, changes nothing.
    server.script(FakeTelemetryServer::flagRoute,
                  {200, R"({"corvane-app-telemetry":{"value":false}})"});
    recorder->identify("user-2", {}, settings.productionOrigin, true);
    settle(false);
    ASSERT_TRUE(waitUntil([&] { return flags() == 2 && state().buffer.gate == Gate::off; }));
    // Counts the answers that come in, stale ones included. This gives the test something to wait
    // for when the late answer should have no visible effect.
    EXPECT_EQ(state().gateAnswers, 1u);
    // The late answer says on, so a gate that stays off proves it was ignored.
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return state().gateAnswers == 2; }));
    settle(false);
    EXPECT_EQ(state().buffer.gate, Gate::off);
}

TEST_F(Recorder, EmailGoesInTheFlagRequestBody) {
    start();
    identify("user-1", QStringLiteral("person@corp.example"));
    ASSERT_EQ(flags(), 1u);
    const auto ask = server.requests(FakeTelemetryServer::flagRoute)[0];
    EXPECT_EQ(ask.method, "REPORT");
    EXPECT_FALSE(ask.path.contains("person"));
    // The body must be the same context that the address would otherwise encode, with the email
    // added.
    EXPECT_EQ(ask.body.toStdString(),
              TelemetryGate::context(*state().context->deployment, "user-1",
                                     QStringLiteral("person@corp.example")));
    EXPECT_EQ(state().buffer.gate, Gate::on);
}

TEST_F(Recorder, SignOutUploadsUnderTheOldAccountThenRotates) {
    signedInAndOn();
    for (int i = 0; i < 10; ++i)
        recorder->event("work", {}, TelemetryLevel::info);
    // Counters are not events yet. The sign-out has to turn them into one summary, or they would
    // be lost or counted for the next account.
    recorder->count("menu_opened");
    recorder->count("range_selected");
    settle();
    const QString before = state().anonymousID;

    // The upload follows with no time advanced: waiting for the flush would send the old account's
    // events after the account has changed.
    identify(std::nullopt);
    ASSERT_EQ(logUploads(), 1u);
    const Json::Array records = logs(0);
    // Ten events and one "menu_usage" summary that holds both counters.
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records[10].find("event")->toString(), "menu_usage");
    EXPECT_EQ(records[10].find("menu_opened")->toInteger(), 1);
    for (const Json& record : records)
        EXPECT_EQ(record.find("usr")->find("id")->toString(), "user-1");
    const Json::Array messages = batch(0);
    // The same 11 records as track messages, after the identify that had not been sent yet.
    ASSERT_EQ(messages.size(), 12u);
    EXPECT_EQ(messages[0].find("type")->toString(), "identify");
    EXPECT_EQ(messages[11].find("userId")->toString(), "user-1");

    // A new anonymous id, bound to no account, keeps later activity from being linked to the user
    // who left.
    EXPECT_NE(state().anonymousID, before);
    EXPECT_FALSE(defaults.contains("TelemetryAnonymousAccount"));
    EXPECT_EQ(state().buffer.gate, Gate::unknown);
    EXPECT_FALSE(state().context->userID);
    // Events are still collected after sign-out, but with no account there is no ask and no
    // upload, even after two minutes.
    event("after");
    advance(120s);
    EXPECT_EQ(flags(), 1u);
    EXPECT_EQ(logUploads(), 1u);
}

TEST_F(Recorder, SameAccountWithAnotherEmailOnlyRecordsIt) {
    signedInAndOn();
    const QString anonymous = state().anonymousID;
    // The trailing slash is stripped before accounts are compared; otherwise this would look like
    // another deployment and start afresh.
    identify("user-1", QStringLiteral("person@corp.example"), settings.productionOrigin + "/");
    EXPECT_EQ(state().email, "person@corp.example");
    EXPECT_EQ(state().context->origin, settings.productionOrigin);
    EXPECT_EQ(state().buffer.gate, Gate::on);
    EXPECT_EQ(state().anonymousID, anonymous);
    // The new email is part of the flag context, yet it does not cause another ask while the
    // answer is still valid.
    EXPECT_EQ(flags(), 1u);

    // Another deployment is another account.
    identify("user-1", {}, settings.qaOrigin);
    EXPECT_EQ(flags(), 2u);
    EXPECT_NE(state().anonymousID, anonymous);
    EXPECT_FALSE(state().email);
}

TEST_F(Recorder, SwitchOffEmptiesEverythingAndOnAsksAtOnce) {
    signedInAndOn();
    // Fills the three places where data can wait: pending events, counters and events held for an
    // identify. Switching off has to empty them all.
    event("a");
    recorder->count("menu_opened");
    recorder->eventAfterIdentify("held", {}, TelemetryLevel::info);
    settle();
    recorder->setEnabled(false);
    settle();
    EXPECT_EQ(state().buffer.gate, Gate::off);
    EXPECT_TRUE(state().buffer.pending.empty());
    EXPECT_TRUE(state().buffer.counts.empty());
    EXPECT_EQ(state().held, 0u);
    event("dropped");
    advance(60s);
    // Counts requests on all routes, so it also shows that the discarded data was not uploaded
    // first, unlike at sign-out.
    EXPECT_EQ(server.requests().size(), 1u); // the first flag ask only

    // The ask comes at once, although the earlier answer is only a minute old, and the next batch
    // must identify the user again.
    recorder->setEnabled(true);
    settle();
    EXPECT_EQ(flags(), 2u);
    EXPECT_EQ(state().buffer.gate, Gate::on);
    EXPECT_TRUE(state().segmentNeedsIdentify);
}

TEST_F(Recorder, TheStoredSwitchAndThePolicyDecideAtStart) {
    defaults.setBool("telemetryEnabled", false);
    start();
    event("a");
    EXPECT_EQ(state().buffer.gate, Gate::off);
    EXPECT_TRUE(state().buffer.pending.empty());
    // No anonymous id is created while telemetry is off, so a user who opted out is not given one.
    EXPECT_TRUE(state().anonymousID.isEmpty());
}

TEST_F(Recorder, ManagedPolicyGatesEverything) {
    policy.state = TelemetryPolicy::State::waitingForManagedProfile;
    start();
    identify("user-1");
    event("a");
    EXPECT_EQ(state().buffer.gate, Gate::off);
    EXPECT_TRUE(state().buffer.pending.empty());
    EXPECT_EQ(flags(), 0u);

    // The account identified while refused is kept; the flag is asked once the policy allows.
    policy = {TelemetryPolicy::State::managedReady, true, "r1"};
    // Tells the recorder to read the policy again. The ask that follows uses the account given
    // earlier, with no new identify.
    recorder->refreshPolicy();
    settle();
    EXPECT_EQ(flags(), 1u);
    EXPECT_EQ(state().buffer.gate, Gate::on);
    // The same account again changes nothing, so no second ask is made.
    identify("user-1");
    EXPECT_EQ(flags(), 1u);
    event("b");
    EXPECT_EQ(state().buffer.pending.size(), 1u);

    // Any policy change starts afresh; a policy without telemetry stops it.
    policy = {TelemetryPolicy::State::managedReady, true, "r2"};
    event("c");
    EXPECT_EQ(flags(), 2u);
    EXPECT_EQ(state().buffer.pending.size(), 1u);
    policy = {TelemetryPolicy::State::managedReady, false, "r2"};
    event("d");
    EXPECT_EQ(state().buffer.gate, Gate::off);
    EXPECT_TRUE(state().buffer.pending.empty());
    advance(120s);
    EXPECT_EQ(logUploads(), 0u);
}

TEST_F(Recorder, HeldEventsEnterAtIdentifyOrAfterAMinute) {
    start();
    recorder->eventAfterIdentify("hidden_sign_in", {{"outcome", "browser"}}, TelemetryLevel::warn);
    settle();
    // Time alone does not release the event yet; it waits outside the buffer for an identify or
    // for its own minute to end.
    advance(5s);
    EXPECT_TRUE(state().buffer.pending.empty());
    EXPECT_EQ(state().held, 1u);
    identify("user-1");
    EXPECT_EQ(state().held, 0u);
    EXPECT_EQ(state().buffer.pending.size(), 1u);
    // The 60 s timer of the released event finds nothing left to add.
    advance(55s);
    ASSERT_EQ(logUploads(), 1u);
    EXPECT_EQ(events(logs(0)), (std::vector<std::string>{"hidden_sign_in"}));
    EXPECT_EQ(logs(0)[0].find("status")->toString(), "warn");
    EXPECT_TRUE(state().buffer.pending.empty());

    // The user is already signed in, but the event is still held: only a new identify call or the
    // 60 s timer lets it in.
    recorder->eventAfterIdentify("late", {}, TelemetryLevel::info);
    settle();
    advance(59s);
    EXPECT_EQ(state().held, 1u);
    advance(1s);
    EXPECT_EQ(state().held, 0u);
    EXPECT_EQ(state().buffer.pending.size(), 1u);
}

TEST_F(Recorder, CountersLeaveAsOneSummaryAfterHalfAnHour) {
    signedInAndOn();
    recorder->count("menu_opened");
    recorder->count("menu_opened");
    recorder->count("range_selected");
    settle();
    // Counters alone do not start the 30 s flush. They wait 1800 s, and then the summary leaves at
    // once.
    advance(1799s);
    EXPECT_EQ(logUploads(), 0u);
    advance(1s);
    ASSERT_EQ(logUploads(), 1u);
    const Json::Array records = logs(0);
    // Three counts on two names become a single record with one number for each name.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].find("event")->toString(), "menu_usage");
    EXPECT_EQ(records[0].find("menu_opened")->toInteger(), 2);
    EXPECT_EQ(records[0].find("range_selected")->toInteger(), 1);
    EXPECT_EQ(records[0].find("status")->toString(), "info");
}

} // namespace
