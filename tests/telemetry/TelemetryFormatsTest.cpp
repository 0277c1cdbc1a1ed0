/*
 * Pins down the parts of telemetry that need no server: which deployment an origin maps to, the
 * exact bytes and headers of flag, log and analytics requests, and the rules that allow or refuse
 * them. The tests pass in what would otherwise vary, such as the clock, the message ids and the
 * key loader, so whole JSON strings can be compared. Contexts and deployments come from the
 * helpers at the top, and tests that need other endpoints edit a copy of the shared settings. The
 * tests of stored preferences and anonymous ids write to UserDefaults and read it back, so their
 * steps depend on order.
 */
#include "platform/UserDefaults.h"
#include "telemetry/SegmentTelemetry.h"
#include "telemetry/TelemetryCredential.h"
#include "telemetry/TelemetryGate.h"
#include "telemetry/TelemetryPreference.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using Gate = TelemetryBuffer::Gate;

// Shared by the whole file and const, so one test cannot change the endpoints or keys another test
// sees.
const TelemetrySettings settings;

// Dereferences the lookup result unchecked, so pass only an origin the settings know; an unknown
// one would read an empty optional.
TelemetryDeployment deployment(const QString& origin) {
    return *TelemetryDeployment::forOrigin(origin, settings);
}

// Counts milliseconds from the epoch of TelemetryTime. Tests add microseconds to the result to
// show how sub-millisecond parts are treated.
TelemetryTime at(qint64 ms) {
    return TelemetryTime(std::chrono::milliseconds(ms));
}

// Signed out unless a deployment is given; then user, origin and deployment are filled in
// together. The origin is the same fixed address for any deployment, so a context for the QA cell
// still reports that address.
TelemetryContext released(std::optional<TelemetryDeployment> where = std::nullopt) {
    // Initialised by position. Several neighbouring members take strings, so reordering them in
    // the struct could still compile and put values under the wrong names.
    TelemetryContext context{"2.1.0", "214",        "6.1.0",      "session-1",
                             true,    std::nullopt, std::nullopt, std::nullopt};
    if (where) {
        context.userID = "user-7";
        context.origin = "https://corvane.pelm.ai";
        context.deployment = where;
    }
    return context;
}

TEST(TelemetryDeployment, OriginLookup) {
    // The lookup tolerates a leading space and repeated trailing slashes, so a loosely typed
    // origin still finds its deployment.
    const auto internal =
        TelemetryDeployment::forOrigin(" " + settings.internalOrigin + "//", settings);
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->cell, "prod-corvane-internal");
    EXPECT_EQ(internal->stack, "internal");
    EXPECT_EQ(internal->env, "prod");
    EXPECT_EQ(internal->clientSideID, settings.productionClientSideID);
    EXPECT_EQ(deployment(settings.qaOrigin).cell, "qa-voz-ozizava");
    EXPECT_EQ(deployment(settings.internalQAOrigin).segmentWriteKey, settings.segmentQAKey);

    // The tolerance ends here: letter case counts, a trailing newline is not trimmed, and a
    // missing or unlisted origin gives no deployment instead of a default one.
    EXPECT_FALSE(TelemetryDeployment::forOrigin(settings.internalOrigin.toUpper(), settings));
    EXPECT_FALSE(TelemetryDeployment::forOrigin(std::nullopt, settings));
    EXPECT_FALSE(TelemetryDeployment::forOrigin(settings.productionOrigin + "\n", settings));
    EXPECT_FALSE(TelemetryDeployment::forOrigin("https://elsewhere.example", settings));
}

TEST(TelemetryGate, ContextBytesAndGetAddress) {
    const TelemetryDeployment prod = deployment(settings.productionOrigin);
    // The comparison is on bytes: members are sorted, there is no whitespace, and "/" is written
    // as "\/". A missing email leaves its member out instead of writing null.
    EXPECT_EQ(TelemetryGate::context(prod, "u/1", std::nullopt),
              R"({"deployment":{"key":"prod-voz-ozizava"},"kind":"multi","user":{"key":"u\/1"}})");
    EXPECT_EQ(
        TelemetryGate::context(prod, "u1", "a@b.example"),
        R"({"deployment":{"key":"prod-voz-ozizava"},"kind":"multi","user":{"email":"a@b.example","key":"u1"}})");

    TelemetrySettings local = settings;
    // The trailing slash checks the joining of origin and path: the path must still begin with a
    // single "/sdk/evalx/".
    local.flagOrigin = "http://127.0.0.1:9/";
    // An empty email has to act like a missing one, so both take the GET form and encode the same
    // context.
    for (const std::optional<QString>& email :
         {std::optional<QString>(), std::optional<QString>("")}) {
        // The user id is chosen for its encoding. Left unescaped, ">>?" starts at byte 72 of the
        // JSON, a multiple of three, so standard Base64 would turn it into "Pj4/". That slash
        // would split the path, which is why the URL alphabet without padding is required.
        const auto request = TelemetryGate::evaluationRequest(prod, "u>>?1", email, local);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "GET");
        EXPECT_TRUE(request->body.isEmpty());
        const QString path = request->url.path();
        const QString prefix = "/sdk/evalx/" + prod.clientSideID + "/contexts/";
        ASSERT_TRUE(path.startsWith(prefix)) << path.toStdString();
        const QString encoded = path.mid(prefix.size());
        EXPECT_FALSE(encoded.contains('+') || encoded.contains('/') || encoded.contains('='));
        // Decoding must give back the context built without any email, which also proves that the
        // empty email was dropped before encoding.
        EXPECT_EQ(QByteArray::fromBase64(encoded.toLatin1(), QByteArray::Base64UrlEncoding),
                  QByteArray::fromStdString(TelemetryGate::context(prod, "u>>?1", std::nullopt)));
        EXPECT_FALSE(request->url.hasQuery());
    }
}

TEST(TelemetryGate, EmailTravelsInTheBodyNeverTheAddress) {
    const TelemetryDeployment qa = deployment(settings.qaOrigin);
    TelemetrySettings local = settings;
    local.flagOrigin = "http://127.0.0.1:9";
    // An email changes the whole shape of the request: the method becomes REPORT, the path ends in
    // "/context" with no encoded part after it, and the JSON moves to the body. Addresses tend to
    // end up in logs, bodies less so.
    const auto request = TelemetryGate::evaluationRequest(qa, "u1", "person@corp.example", local);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "REPORT");
    EXPECT_EQ(request->url.toString(),
              "http://127.0.0.1:9/sdk/evalx/" + qa.clientSideID + "/context");
    EXPECT_EQ(request->body,
              QByteArray::fromStdString(TelemetryGate::context(qa, "u1", "person@corp.example")));

    // An unsuitable flag origin gives an empty optional, so callers must check the result before
    // sending.
    local.flagOrigin = "ftp://127.0.0.1";
    EXPECT_FALSE(TelemetryGate::evaluationRequest(qa, "u1", std::nullopt, local));
    local.flagOrigin = "http://flags.example.com"; // plain http only on loopback
    EXPECT_FALSE(TelemetryGate::evaluationRequest(qa, "u1", std::nullopt, local));
}

TEST(TelemetryGate, AnswerReading) {
    const QString flag = TelemetryGate::flag;
    // The answer counts as on only when the top level is an object, the flag's member is an
    // object, and its "value" is the boolean true. Extra members such as "version" are ignored.
    EXPECT_TRUE(
        TelemetryGate::enabled(flag, R"({"corvane-app-telemetry":{"value":true,"version":3}})"));
    EXPECT_FALSE(TelemetryGate::enabled(flag, R"({"corvane-app-telemetry":{"value":false}})"));
    // Near misses read as off: the string "true", a bare true in place of the object, another
    // flag's answer, or an array around it.
    EXPECT_FALSE(TelemetryGate::enabled(flag, R"({"corvane-app-telemetry":{"value":"true"}})"));
    EXPECT_FALSE(TelemetryGate::enabled(flag, R"({"corvane-app-telemetry":true})"));
    EXPECT_FALSE(TelemetryGate::enabled(flag, R"({"other":{"value":true}})"));
    EXPECT_FALSE(TelemetryGate::enabled(flag, R"([{"value":true}])"));
    // A body that is not JSON also reads as off and does not throw, so an HTML error page cannot
    // switch telemetry on.
    EXPECT_FALSE(TelemetryGate::enabled(flag, ""));
    EXPECT_FALSE(TelemetryGate::enabled(flag, "<html>"));
}

TEST(TelemetryGate, Expiry) {
    using std::chrono::seconds;
    const TelemetryTime now = at(10'000'000);
    // With no earlier answer there is nothing to reuse, so the flag counts as expired.
    EXPECT_TRUE(TelemetryGate::expired(std::nullopt, now, seconds(3600)));
    // The limit is inclusive: an answer aged 3599 s still holds, and one aged exactly 3600 s does
    // not.
    EXPECT_FALSE(TelemetryGate::expired(now - seconds(3599), now, seconds(3600)));
    EXPECT_TRUE(TelemetryGate::expired(now - seconds(3600), now, seconds(3600)));
    // An answer stamped 10 s in the future has a negative age and stays valid, so a clock set back
    // does not cause a new ask by itself.
    EXPECT_FALSE(TelemetryGate::expired(now + seconds(10), now, seconds(3600)));
}

TEST(TelemetryPreference, SwitchAndPolicy) {
    UserDefaults defaults = UserDefaults::standard();
    // Telemetry is on when nothing is stored, so this expectation needs a store without the
    // "telemetryEnabled" key.
    EXPECT_TRUE(TelemetryPreference::isEnabled(defaults));
    // A string that is not a boolean does not turn the switch off; the default of on still
    // applies.
    defaults.setString("telemetryEnabled", "no");
    EXPECT_TRUE(TelemetryPreference::isEnabled(defaults));
    TelemetryPreference::setEnabled(false, defaults);
    // Reads through a second UserDefaults object to show that the change reached the shared store
    // and not just the local one.
    EXPECT_FALSE(TelemetryPreference::isEnabled(UserDefaults::standard()));

    using State = TelemetryPolicy::State;
    // The boolean matters only in managedReady. An unmanaged machine is allowed although it is
    // false, while a profile that is awaited or invalid is refused although it is true.
    EXPECT_TRUE(TelemetryPreference::isAllowed({State::unmanagedReady, false, {}}));
    EXPECT_TRUE(TelemetryPreference::isAllowed({State::managedReady, true, {}}));
    EXPECT_FALSE(TelemetryPreference::isAllowed({State::managedReady, false, {}}));
    EXPECT_FALSE(TelemetryPreference::isAllowed({State::waitingForManagedProfile, true, {}}));
    EXPECT_FALSE(TelemetryPreference::isAllowed({State::invalidManagedProfile, true, {}}));
}

TEST(TelemetryContext, LogRecord) {
    TelemetryContext context = released(deployment(settings.productionOrigin));
    // The attributes deliberately clash with the record's own "message" and "status", and the
    // outcome is longer than a field may be. The time is 62.5 ms.
    const TelemetryEvent event{"cli_install",
                               TelemetryLevel::error,
                               {{"outcome", QString(200, 'o')},
                                {"error_kind", "cli_failed"},
                                {"message", "mine"},
                                {"status", "mine"}},
                               at(62) + std::chrono::microseconds(500),
                               false};
    const Json record = context.log(event);
    // The message joins the event name with the full 200-character outcome, while the "outcome"
    // member is cut to 120. The cut therefore has to apply to the member only.
    EXPECT_EQ(record.find("message")->toQString(), "cli_install " + QString(200, 'o'));
    EXPECT_EQ(record.find("outcome")->toQString(), QString(120, 'o'));
    // The level decides the status; the caller's attribute of the same name is overridden.
    EXPECT_EQ(record.find("status")->toString(), "error");
    EXPECT_EQ(record.find("ddtags")->toString(),
              "env:prod,version:2.1.0,event:cli_install,stack:external");
    // Log times are rounded to the nearest millisecond, so 62.5 becomes 63. The analytics
    // timestamps further down are truncated instead.
    EXPECT_EQ(record.find("timestamp")->toInteger(), 63);
    EXPECT_EQ(record.find("usr")->write(), R"({"id":"user-7"})");
    EXPECT_EQ(record.find("stack")->toString(), "external");
    EXPECT_EQ(record.find("corvane_ui_url")->toString(), "https://corvane.pelm.ai");

    // Exact bytes of a small body: every member, sorted, "/" escaped.
    const TelemetryContext bare = released();
    // The outcome is a number here, so the message stays the plain event name. With no user or
    // deployment, "usr", "stack", "corvane_ui_url" and the stack tag are left out.
    const std::optional<QByteArray> body = bare.body(
        {TelemetryEvent{"app_launched", TelemetryLevel::info, {{"outcome", 1}}, at(1000), false}});
    EXPECT_EQ(
        *body,
        R"([{"app_build":"214","app_version":"2.1.0","ddsource":"pelm-corvane-app",)"
        R"("ddtags":"env:prod,version:2.1.0,event:app_launched","event":"app_launched",)"
        R"("macos_version":"6.1.0","message":"app_launched","outcome":1,)"
        R"("service":"pelm-corvane-app","session_id":"session-1","status":"info","timestamp":1000}])");
    // An empty list still gives a body, an empty array, and not an empty optional.
    EXPECT_EQ(*bare.body({}), "[]");
}

TEST(TelemetryContext, Environment) {
    TelemetryContext context = released();
    // A released build without a deployment reports prod; with one, it takes the deployment's
    // environment.
    EXPECT_EQ(context.env(), "prod");
    context.deployment = deployment(settings.qaOrigin);
    EXPECT_EQ(context.env(), "qa");
    // An unreleased build reports dev whatever its deployment says, so its events stay apart from
    // real traffic. Only the environment changes: the stack tag still comes from the deployment.
    context.released = false;
    EXPECT_EQ(context.env(), "dev");
    EXPECT_EQ(context.log({"x", TelemetryLevel::info, {}, at(0), false}).find("ddtags")->toString(),
              "env:dev,version:2.1.0,event:x,stack:external");
}

TEST(TelemetryCredential, StackChoosesIntakeAndKey) {
    TelemetrySettings local = settings;
    // Different ports for the two intakes let the comparisons below tell which one was chosen.
    local.logsIntakeOrigin = "http://127.0.0.1:1";
    local.browserIntakeOrigin = "http://127.0.0.1:2";
    int calls = 0;
    // Counts its calls to show when the key is really looked up.
    const auto key = [&] {
        ++calls;
        return std::optional<QString>("0123456789abcdef0123456789abcdef");
    };
    EXPECT_EQ(TelemetryCredential::forStack("internal", key, local),
              (TelemetryCredential{QUrl("http://127.0.0.1:1/api/v2/logs"),
                                   "0123456789abcdef0123456789abcdef"}));
    EXPECT_EQ(calls, 1);
    // An internal stack without a key gets no credential at all; it does not fall back to the
    // client token and the browser intake.
    EXPECT_FALSE(TelemetryCredential::forStack(
        "internal", [] { return std::optional<QString>(); }, local));
    // A missing stack is treated as external. This path uses the client token and must not call
    // the loader, so the count stays at 1.
    for (const std::optional<QString>& stack :
         {std::optional<QString>("external"), std::optional<QString>()})
        EXPECT_EQ(TelemetryCredential::forStack(stack, key, local),
                  (TelemetryCredential{QUrl("http://127.0.0.1:2/api/v2/logs"), local.clientToken}));
    EXPECT_EQ(calls, 1);
}

TEST(TelemetryCredential, IngestKeyComesFromTheSettingOnce) {
    TelemetrySettings local = settings;
    EXPECT_FALSE(IngestKey::load(local));
    // A key must be 32 lower-case hexadecimal digits: the first sample fails on its capitals, the
    // second has only 31 digits.
    for (const char* bad :
         {"0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde", ""}) {
        local.ingestKey = QString(bad);
        EXPECT_FALSE(IngestKey::load(local)) << bad;
    }
    UserDefaults defaults = UserDefaults::standard();
    // The stored key reaches IngestKey through TelemetrySettings::load, so this also checks the
    // name under which it is stored.
    defaults.setString("TelemetrySettings/ingestKey", "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(IngestKey::load(TelemetrySettings::load(defaults)),
              "0123456789abcdef0123456789abcdef");

    IngestKeyLookup lookup;
    int loads = 0;
    // The attempt is what counts, not its success. The first loader finds nothing, so the second
    // is not run and the value stays empty, even though it would have returned one.
    lookup.loadOnce([&] {
        ++loads;
        return std::optional<QString>();
    });
    lookup.loadOnce([&] {
        ++loads;
        return std::optional<QString>("x");
    });
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(lookup.value);
}

TEST(SegmentTelemetry, NamesHeadersAndTimes) {
    // Words are split at underscores and capitalised, and empty pieces vanish, as in
    // "menu__opened_". "cli" and "ui" become all capitals, but only in lower case: "Cli" stays
    // "Cli". An empty name leaves the prefix with its trailing space.
    const std::pair<const char*, const char*> names[] = {
        {"app_launched", "Corvane Desktop App Launched"},
        {"cli_install_in_terminal", "Corvane Desktop CLI Install In Terminal"},
        {"ui_opened", "Corvane Desktop UI Opened"},
        {"menu__opened_", "Corvane Desktop Menu Opened"},
        {"cli", "Corvane Desktop CLI"},
        {"Cli_x", "Corvane Desktop Cli X"},
        {"", "Corvane Desktop "},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(SegmentTelemetry::eventName(name), expected) << name;

    // Basic authentication with the write key as user name and an empty password: the bytes "k:"
    // encode to "azo=".
    EXPECT_EQ(SegmentTelemetry::authorizationHeader("k"), "Basic azo=");
    // The extra 900 microseconds are cut off, not rounded, so .1239 s is written as .123.
    EXPECT_EQ(SegmentTelemetry::iso8601(at(1741381445123) + std::chrono::microseconds(900)),
              "2025-03-07T21:04:05.123Z");
    // The cell is part of the key, so the same user id on two deployments makes two accounts.
    EXPECT_EQ(SegmentTelemetry::accountKey("u1", deployment(settings.qaOrigin)),
              "qa-voz-ozizava:u1");
}

TEST(SegmentTelemetry, WriteKeyFollowsBuildAndDeployment) {
    TelemetryContext context = released(deployment(settings.productionOrigin));
    // A false second argument refuses a key for a context that otherwise has one.
    EXPECT_EQ(SegmentTelemetry::writeKey(context, true, settings), settings.segmentProductionKey);
    EXPECT_FALSE(SegmentTelemetry::writeKey(context, false, settings));
    // An unreleased build is given the QA key even on the production deployment, which keeps its
    // events out of production data.
    context.released = false;
    EXPECT_EQ(SegmentTelemetry::writeKey(context, true, settings), settings.segmentQAKey);
    // Without a deployment, or without any context, there is no key and so nothing can be sent.
    EXPECT_FALSE(SegmentTelemetry::writeKey(released(), true, settings));
    EXPECT_FALSE(SegmentTelemetry::writeKey(std::nullopt, true, settings));
}

TEST(SegmentTelemetry, AnonymousIdFollowsOneAccount) {
    UserDefaults defaults = UserDefaults::standard();
    // The id is created on first use and tied to the account in the same call. Its 36 characters
    // are a lower-case UUID without braces.
    const QString first = SegmentTelemetry::anonymousID("cell:a", defaults);
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toLower());
    EXPECT_EQ(defaults.stringValue("TelemetryAnonymousAccount"), "cell:a");
    EXPECT_EQ(SegmentTelemetry::anonymousID("cell:a", defaults), first);

    // A different account gets a new id. Going back to "cell:a" makes yet another one, since only
    // the latest account is remembered.
    const QString second = SegmentTelemetry::anonymousID("cell:b", defaults);
    EXPECT_NE(second, first);
    EXPECT_EQ(defaults.stringValue("TelemetryAnonymousAccount"), "cell:b");
    EXPECT_NE(SegmentTelemetry::anonymousID("cell:a", defaults), first);

    // Rotation makes a new id that belongs to no account. Loading it leaves it unbound, and the
    // next account, "cell:c", adopts it instead of replacing it.
    const QString rotated = SegmentTelemetry::rotateAnonymousID(defaults);
    EXPECT_FALSE(defaults.contains("TelemetryAnonymousAccount"));
    EXPECT_EQ(SegmentTelemetry::loadOrCreateAnonymousID(defaults), rotated);
    EXPECT_EQ(SegmentTelemetry::anonymousID("cell:c", defaults), rotated);
    EXPECT_EQ(defaults.stringValue("TelemetryAnonymousAccount"), "cell:c");
}

TEST(SegmentTelemetry, BatchBody) {
    // The counter runs on across the calls below, so the ids show how many messages were built and
    // in which order.
    int next = 0;
    const auto ids = [&] {
        return QStringLiteral("id-%1").arg(next++);
    };
    const TelemetryContext signedIn = released(deployment(settings.productionOrigin));
    // "level" and "env" clash with properties the batch writes itself and must lose; "harness" has
    // no rival and passes through.
    const TelemetryEvent event{"cli_install",
                               TelemetryLevel::warn,
                               {{"level", "mine"}, {"env", "mine"}, {"harness", "codex"}},
                               at(1741381445123),
                               false};

    // With no events and no identify there is no body. No id is used up either, as the next batch
    // starts at id-0.
    EXPECT_FALSE(SegmentTelemetry::batchBody(signedIn, {}, "anon", false, at(0), ids));

    // An identify message has no event time of its own, so it carries the time of sending, the
    // same as "sentAt".
    const auto identifyOnly =
        SegmentTelemetry::batchBody(signedIn, {}, "anon", true, at(1741381445000), ids);
    const std::string context =
        R"("context":{"app":{"build":"214","name":"Pelm Corvane","version":"2.1.0"},)"
        R"("library":{"name":"pelm-corvane-app","version":"2.1.0"},"os":{"name":"Linux","version":"6.1.0"},)"
        R"("page":{"path":"\/desktop","url":"https:\/\/corvane.pelm.ai"}})";
    EXPECT_EQ(
        identifyOnly->toStdString(),
        R"({"batch":[{"anonymousId":"anon",)" + context +
            R"(,"messageId":"id-0","timestamp":"2025-03-07T21:04:05.000Z","traits":{},"type":"identify","userId":"user-7"}],)"
            R"("sentAt":"2025-03-07T21:04:05.000Z"})");

    // Identify comes first and takes id-1, which leaves id-2 for the track message.
    const auto both =
        SegmentTelemetry::batchBody(signedIn, {event}, "anon", true, at(1741381446000), ids);
    const Json parsed = Json::parse(both->toStdString());
    const Json::Array& batch = parsed.find("batch")->toArray();
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0].find("type")->toString(), "identify");
    const Json& track = batch[1];
    EXPECT_EQ(track.find("type")->toString(), "track");
    EXPECT_EQ(track.find("event")->toString(), "Corvane Desktop CLI Install");
    EXPECT_EQ(track.find("messageId")->toString(), "id-2");
    EXPECT_EQ(track.find("userId")->toString(), "user-7");
    // The track message keeps the time of its event, 21:04:05.123, although the batch is sent at
    // 21:04:06.
    EXPECT_EQ(track.find("timestamp")->toString(), "2025-03-07T21:04:05.123Z");
    EXPECT_EQ(
        track.find("properties")->write(),
        R"({"app_build":"214","app_version":"2.1.0","corvane_ui_url":"https:\/\/corvane.pelm.ai",)"
        R"("env":"prod","harness":"codex","level":"warn","macos_version":"6.1.0",)"
        R"("session_id":"session-1","stack":"external"})");

    // Without a user: no identify even when asked, no userId, no page.
    const auto anonymous =
        SegmentTelemetry::batchBody(released(), {event}, "anon", true, at(0), ids);
    const Json lone = Json::parse(anonymous->toStdString());
    ASSERT_EQ(lone.find("batch")->size(), 1u);
    const Json& only = lone.find("batch")->toArray()[0];
    EXPECT_EQ(only.find("type")->toString(), "track");
    EXPECT_EQ(only.find("userId"), nullptr);
    EXPECT_EQ(only.find("context")->find("page"), nullptr);
    // Absent values are left out and not written as null, so find() gives a null pointer.
    EXPECT_EQ(only.find("properties")->find("stack"), nullptr);
}

TEST(SegmentTelemetry, Request) {
    const QNetworkRequest request =
        SegmentTelemetry::request(QUrl("http://127.0.0.1:5/v1/batch"), "k");
    EXPECT_EQ(request.rawHeader("Authorization"), "Basic azo=");
    EXPECT_EQ(request.header(QNetworkRequest::ContentTypeHeader).toString(), "application/json");
    // In milliseconds, so a stalled upload is given up after a minute.
    EXPECT_EQ(request.transferTimeout(), 60000);
}

TEST(SegmentTelemetry, RetryOnlyForTheSameAccountWhileOn) {
    const TelemetryContext a = released(deployment(settings.productionOrigin));
    // Each copy differs from the first context in one respect, so each expectation tests a single
    // condition.
    TelemetryContext otherUser = a;
    otherUser.userID = "user-8";
    TelemetryContext otherCell = a;
    otherCell.deployment = deployment(settings.internalOrigin);
    TelemetryContext newerBuild = a; // only user and deployment count
    newerBuild.appVersion = "9";

    EXPECT_TRUE(SegmentTelemetry::shouldRetry(true, Gate::on, a, a));
    EXPECT_TRUE(SegmentTelemetry::shouldRetry(true, Gate::on, newerBuild, a));
    EXPECT_FALSE(SegmentTelemetry::shouldRetry(false, Gate::on, a, a));
    // An unknown gate refuses as well; a retry needs a definite on.
    EXPECT_FALSE(SegmentTelemetry::shouldRetry(true, Gate::unknown, a, a));
    EXPECT_FALSE(SegmentTelemetry::shouldRetry(true, Gate::on, otherUser, a));
    EXPECT_FALSE(SegmentTelemetry::shouldRetry(true, Gate::on, otherCell, a));
    // A missing context matches only a signed-out one: it fails against a signed-in account but
    // passes against released(), as neither names a user or deployment.
    EXPECT_FALSE(SegmentTelemetry::shouldRetry(true, Gate::on, std::nullopt, a));
    EXPECT_TRUE(SegmentTelemetry::shouldRetry(true, Gate::on, std::nullopt, released()));
    EXPECT_TRUE(SegmentTelemetry::shouldRetry(true, Gate::on, released(), released()));
}

} // namespace
