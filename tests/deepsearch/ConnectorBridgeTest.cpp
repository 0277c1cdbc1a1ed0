/*
 * Runs the bridge client against a scripted child process and, in the last test, against the MCP
 * reference server. A harness writes the configuration, makes the client and reads the child's
 * log, so the tests can compare the lines sent as well as the outcomes. Process and pipe events
 * happen in real time and are waited for, while time-outs, retry pauses and the idle stop run on a
 * fake clock. Where a step depends on both, the test first waits for the event and then moves the
 * clock.
 */
#include "deepsearch/ConnectorBridge.h"

#include "deepsearch/bridge/ScriptedBridgeSetup.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Shared by the test and the running coroutine, so it lives until the later of the two lets go.
// The flag done is set last; reply and failure have their final values once it is true.
struct Outcome {
    bool done = false;
    std::optional<ConnectorBridge::Reply> reply;
    QString failure;
};

// The arguments are taken by value because the coroutine outlives the caller's temporaries; the
// bridge is a reference and must outlive the call. Any other exception than the one caught would
// leave done false, and the waiting test would fail.
QCoro::Task<void> collect(ConnectorBridge& bridge, QString service, QString tool, Json arguments,
                          double timeout, bool again, std::shared_ptr<Outcome> outcome) {
    try {
        outcome->reply = co_await bridge.call(service, tool, std::move(arguments), timeout, again);
    } catch (const ConnectorBridgeFailure& failure) {
        outcome->failure = failure.message();
    }
    outcome->done = true;
}

// A client whose executor is the main thread, so the fake scheduler is touched by one thread.
struct Harness {
    // Gives every harness of the process its own log name, so two harnesses in one test don't
    // count each other's lines.
    static inline int made = 0;
    FakeScheduler scheduler;
    QString home = TestEnvironment::home();
    QString log = home + "/bridge-" + QString::number(++made) + ".log";
    // Declared after the scheduler it uses, so it is destroyed before it.
    std::unique_ptr<ConnectorBridge> bridge;

    // A bridge started as `command corvane connectors bridge extra…`, or none configured.
    Harness(const std::optional<QString>& command, const QStringList& extra) {
        if (command) {
            Json args = Json::array({"corvane", "connectors", "bridge"});
            for (const QString& arg : extra)
                args.push(Json(arg));
            const Json entry = Json::object({{"command", Json(*command)}, {"args", args}});
            writeTestFile(
                home + "/.claude.json",
                QByteArray::fromStdString(
                    Json::object({{"mcpServers", Json::object({{"corvane", entry}})}}).write()));
        }
        bridge = std::make_unique<ConnectorBridge>(
            home,
            [](std::function<void()> job) {
                // The queued connection runs the job when the main event loop next turns, not
                // inside the call that posts it.
                QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job),
                                          Qt::QueuedConnection);
            },
            scheduler);
    }
    // The scripted bridge of these tests.
    explicit Harness(const QByteArray& script, bool configured = true) : Harness(std::nullopt, {}) {
        // The delegated constructor has already made a bridge for a home without configuration. It
        // is replaced once the configuration is written, so nothing the first one may have read
        // matters; without the flag it stays as the unconfigured case.
        if (configured) {
            configureScriptedBridge(home, SCRIPTED_BRIDGE, Json::parse(script.toStdString()), log);
            bridge = std::make_unique<ConnectorBridge>(
                home,
                [](std::function<void()> job) {
                    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job),
                                              Qt::QueuedConnection);
                },
                scheduler);
        }
    }

    std::shared_ptr<Outcome> call(const QString& tool, Json arguments = Json::object(),
                                  double timeout = 45, bool again = true) {
        auto outcome = std::make_shared<Outcome>();
        // The task is not kept: QCoro starts it at once and it runs on by itself, reporting
        // through the shared outcome.
        collect(*bridge, "slack", tool, std::move(arguments), timeout, again, outcome);
        return outcome;
    }
    std::shared_ptr<Outcome> callService(const QString& service) {
        auto outcome = std::make_shared<Outcome>();
        collect(*bridge, service, "any", Json::object(), 45, true, outcome);
        return outcome;
    }

    QStringList lines() const {
        QFile file(log);
        // A log that does not exist yet reads as no lines, so tests can poll for a count before
        // the child has started.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    int count(const QString& line) const { return lines().count(line); }
    // Lists the tool calls the child received, without the leading "in ". The handshake is left
    // out by its id 0, a notification by having no id, and the answer to a ping because its line
    // starts with "id" and not with "jsonrpc".
    QStringList requests() const {
        QStringList out;
        for (const QString& line : lines())
            if (line.startsWith(R"(in {"jsonrpc":"2.0","id":)") && !line.contains(R"("id":0,)"))
                out << line.mid(3);
        return out;
    }

    // Steps the fake clock once the next delayed call is the one due within `step`.
    void advanceWhenDue(std::chrono::milliseconds step) {
        // The timers awaited here are armed by process events, at a moment the test can't know.
        // Moving the clock too early would pass the step before the timer existed, and it would
        // then never come due. A failed wait leaves just this helper, so the test itself goes on.
        ASSERT_TRUE(waitUntil([&] {
            const auto next = scheduler.nextDelay();
            return next && *next <= step;
        }));
        scheduler.advance(step);
    }
};

// The call an answer echoes back, and the bridge launch that answered it.
std::pair<std::string, long long> echoed(const Outcome& outcome) {
    // Reads the reply without checking for one, so it is meant for calls that succeeded; a failed
    // call has none.
    const Json* call = outcome.reply->json.find("call");
    return {call->find("tool")->toString(), outcome.reply->json.find("launch")->toInteger()};
}

TEST(ConnectorBridge, WithoutConfigurationNothingStartsAndCallsFailAtOnce) {
    Harness h("{}", false);
    EXPECT_FALSE(h.bridge->isSetUp());
    h.bridge->prepare();
    auto outcome = h.call("search_workspace");
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->failure, "Turn on connectors for Claude Code or Pi to share: Corvane\u2019s "
                                "menu \u2192 Settings \u2192 Onboard Again.");
    EXPECT_EQ(h.scheduler.pending(), 0u); // no retry pause, no time-out, no idle stop
    EXPECT_FALSE(QFile::exists(h.log));
}

TEST(ConnectorBridge, ConcurrentCallsShareOneLaunchAndAreWrittenAfterTheHandshake) {
    Harness h("{}");
    EXPECT_TRUE(h.bridge->isSetUp());
    // Neither call waits for the other, so both are made while the bridge is still starting. The
    // log must show one launch, the handshake, and then the two requests in the order of the
    // calls.
    auto first = h.call("search_workspace", Json::object({{"query", "ana/bo"}}));
    auto second = h.call("get_current_user_profile");
    ASSERT_TRUE(waitUntil([&] { return first->done && second->done; }));
    ASSERT_TRUE(first->reply && second->reply) << first->failure.toStdString();
    EXPECT_EQ(echoed(*first).first, "search_workspace");
    EXPECT_EQ(echoed(*second).first, "get_current_user_profile");
    // The service travels as the MCP tool's name, and the service's own tool is nested with its
    // arguments one level down.
    EXPECT_EQ(
        h.lines(),
        (QStringList{
            "launch", "in " + ConnectorBridge::initializeRequest,
            "in " + ConnectorBridge::initializedNotification,
            R"(in {"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"arguments":{"arguments":{"query":"ana/bo"},"tool":"search_workspace"},"name":"slack"}})",
            R"(in {"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"arguments":{"arguments":{},"tool":"get_current_user_profile"},"name":"slack"}})"}));
}

TEST(ConnectorBridge, AnswersAreMatchedByIdWhateverTheirOrderFramingOrNoise) {
    Harness h(R"({"tools": {"held": {"defer": true}, "split": {"split": true},
                            "noisy": {"noise": true, "flush": true}, "pinged": {"ping": true}}})");
    auto held = h.call("held");
    auto pinged = h.call("pinged"); // the bridge's own ping carries id 1, the held call's id
    ASSERT_TRUE(waitUntil([&] { return pinged->done; }));
    // Had the ping with id 1 been taken for an answer, the held call would have ended here with
    // the wrong content.
    EXPECT_FALSE(held->done);
    auto split = h.call("split");
    auto noisy = h.call("noisy"); // answered together with the held call, in one write
    ASSERT_TRUE(waitUntil([&] { return held->done && split->done && noisy->done; }));
    for (const auto& [outcome, tool] : {std::pair{held, "held"}, std::pair{pinged, "pinged"},
                                        std::pair{split, "split"}, std::pair{noisy, "noisy"}}) {
        ASSERT_TRUE(outcome->reply) << tool << ": " << outcome->failure.toStdString();
        EXPECT_EQ(echoed(*outcome).first, tool);
    }
    EXPECT_EQ(h.count(R"(in {"id":1,"jsonrpc":"2.0","result":{}})"), 1); // the ping answered
}

TEST(ConnectorBridge, ABridgeThatExitsMidCallIsStartedAgainForOneRetryWithNewIds) {
    Harness h(R"({"tools": {"dies": {"exitOnLaunch": 1}}})");
    // Completes the handshake and takes id 1, so the exit hits a bridge already at work. The
    // failing call is then sent as 2, again as 3 after the restart, and the last call as 4.
    auto warm = h.call("warm_up");
    ASSERT_TRUE(waitUntil([&] { return warm->done; }));
    auto outcome = h.call("dies");
    h.advanceWhenDue(200ms); // the exit is handled once the output has drained
    // The exit has been handled, but the call stays open because a second attempt is still to
    // come.
    EXPECT_FALSE(outcome->done);
    h.advanceWhenDue(1200ms); // the pause before the second attempt
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->reply) << outcome->failure.toStdString();
    // The script makes the child exit on its first launch alone, so the answer names launch 2.
    EXPECT_EQ(echoed(*outcome), (std::pair<std::string, long long>{"dies", 2}));
    EXPECT_EQ(h.count("launch"), 2);
    EXPECT_EQ(h.count("in " + ConnectorBridge::initializeRequest), 2);
    auto after = h.call("after");
    ASSERT_TRUE(waitUntil([&] { return after->done; }));
    const QStringList requests = h.requests();
    ASSERT_EQ(requests.size(), 4);
    for (int i = 0; i < 4; ++i) // ids keep counting across the restart
        EXPECT_TRUE(requests[i].startsWith(QString(R"({"jsonrpc":"2.0","id":%1,)").arg(i + 1)));

    Harness once(R"({"tools": {"dies": {"exitOnLaunch": 1}}})");
    // With retries off the same exit ends the call at once: the clock moves past the drain but no
    // pause follows, and the log keeps a single launch.
    auto single = once.call("dies", Json::object(), 45, false);
    once.advanceWhenDue(200ms);
    ASSERT_TRUE(waitUntil([&] { return single->done; }));
    EXPECT_EQ(single->failure, "Your connected services couldn\u2019t be reached.");
    EXPECT_EQ(once.count("launch"), 1);
}

TEST(ConnectorBridge, ACallWithoutAnswerTimesOutAndItsLateAnswerIsDropped) {
    Harness h(R"({"tools": {"late": {"defer": true}, "next": {"flush": true}}})");
    auto late = h.call("late", Json::object(), 30);
    // Makes sure the child has the request before the time runs out; otherwise there would be no
    // late answer to drop.
    ASSERT_TRUE(waitUntil([&] { return h.requests().size() == 1; }));
    // Exactly the 30 s the call was given, so the default of 45 s would not have expired here.
    h.scheduler.advance(30s);
    ASSERT_TRUE(waitUntil([&] { return late->done; }));
    EXPECT_EQ(late->failure, "Slack took too long to answer.");
    auto next = h.call("next"); // the late answer arrives in the same write as this one's
    ASSERT_TRUE(waitUntil([&] { return next->done; }));
    ASSERT_TRUE(next->reply);
    // The late answer carries id 1, which no call waits for any more. It must be skipped without
    // stopping the reading of the answer that follows it.
    EXPECT_EQ(echoed(*next).first, "next");
}

TEST(ConnectorBridge, ABridgeThatNeverAnswersTheHandshakeHoldsRequestsUntilTheirTimeOut) {
    Harness h(R"({"handshake": "never"})");
    auto outcome = h.call("search_workspace", Json::object(), 10);
    ASSERT_TRUE(waitUntil([&] { return h.count("in " + ConnectorBridge::initializeRequest); }));
    // The time runs from the call and not from the writing of its request, which never happens
    // here; counted from the writing, this call would not end.
    h.scheduler.advance(10s);
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->failure, "Slack took too long to answer.");
    EXPECT_TRUE(h.requests().isEmpty());
}

TEST(ConnectorBridge, ASecondHandshakeAnswerOnlyRepeatsTheNotification) {
    Harness h(R"({"handshake": "twice"})");
    auto outcome = h.call("a");
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    // The call may finish before the second handshake answer has been read, so the second
    // notification is waited for on its own.
    ASSERT_TRUE(
        waitUntil([&] { return h.count("in " + ConnectorBridge::initializedNotification) == 2; }));
    // A repeated handshake must not write the waiting requests a second time.
    EXPECT_EQ(h.requests().size(), 1);
}

TEST(ConnectorBridge, ErrorAnswersAndTheirRetries) {
    struct Case {
        const char* action;
        QString failure;
        int requests;
    };
    // An unknown tool means the service is not connected, and a second attempt would not change
    // that. An error with a message is tried once more, which makes 2 requests, but one without a
    // message is not. A refusal inside a normal answer is final too.
    const Case cases[] = {
        {R"({"rpcError": {"code": -32602, "message": "unknown tool: slack"}})",
         "Connect Slack first: Corvane\u2019s menu \u2192 Connectors.", 1},
        {R"({"rpcError": {"code": 1, "message": "upstream exploded"}})",
         "Your connected services couldn\u2019t be reached.", 2},
        {R"({"rpcError": {"code": 1}})", "Your connected services couldn\u2019t be reached.", 1},
        {R"({"answer": {"content": [{"type": "text", "text": "{\"x_connector_error\": {\"code\": \"CONNECTOR_CREDENTIAL_EXPIRED\"}}"}]}})",
         "Disconnect and reconnect Slack: Corvane\u2019s menu \u2192 Connectors.", 1},
    };
    for (const Case& c : cases) {
        Harness h(QByteArray(R"({"tools": {"t": )") + c.action + "}}");
        auto outcome = h.call("t");
        // Just the retried case needs the clock moved. In the others an unexpected retry would
        // stay stuck in its pause, and the wait below would fail.
        if (c.requests == 2)
            h.advanceWhenDue(1200ms);
        ASSERT_TRUE(waitUntil([&] { return outcome->done; })) << c.action;
        EXPECT_EQ(outcome->failure, c.failure) << c.action;
        EXPECT_EQ(h.requests().size(), c.requests) << c.action;
        // An error answer comes from a bridge that still works, so even the second attempt goes to
        // the same launch.
        EXPECT_EQ(h.count("launch"), 1) << c.action;
    }
}

// Ends like collect but passes on a cap for the size of the answer, which the other helper leaves
// at its default.
QCoro::Task<void> collectCapped(ConnectorBridge& bridge, QString tool, qsizetype cap,
                                std::shared_ptr<Outcome> outcome) {
    try {
        outcome->reply = co_await bridge.call("slack", tool, Json::object(), 45, true, cap);
    } catch (const ConnectorBridgeFailure& failure) {
        outcome->failure = failure.message();
    }
    outcome->done = true;
}

// A 40 MB file arrives as one line with its id last: a call capped below it fails as too large
// from the line's first megabyte on, without a retry, and the same bridge answers on.
TEST(ConnectorBridge, AnAnswerPastTheCallersCapFailsAsTooLargeAndTheBridgeGoesOn) {
    Harness h(R"({"tools": {"big": {"blobBytes": 40000000}, "small": {"blobBytes": 1000},
                            "held": {"defer": true}, "flush": {"flush": true}}})");
    // The cap is 1,048,576 bytes: far above the small blob of about 1000 bytes and far below the
    // big one of 40 million.
    const qsizetype cap = qsizetype(1) << 20;
    const auto capped = [&](const QString& tool) {
        auto outcome = std::make_shared<Outcome>();
        collectCapped(*h.bridge, tool, cap, outcome);
        return outcome;
    };
    const QString tooLarge = ConnectorBridgeFailure::tooLarge().message();
    // Each step below moves 40 MB through a pipe; on a busy machine that takes its time.
    constexpr auto bulk = 60s;

    auto big = capped("big");
    ASSERT_TRUE(waitUntil([&] { return big->done; }, bulk));
    EXPECT_EQ(big->failure, tooLarge);
    // These go out when the big call has failed, while the rest of its line may still be on its
    // way. Their success shows that the remainder is skipped and the next line is read from its
    // start.
    auto small = capped("small");
    auto plain = h.call("t");
    ASSERT_TRUE(waitUntil([&] { return small->done && plain->done; }, bulk));
    ASSERT_TRUE(small->reply) << small->failure.toStdString();
    // Base64 without padding stands for whole groups of three bytes: 334 groups are the fewest
    // that hold 1000, and they make 1002.
    EXPECT_EQ(small->reply->file, QByteArray(1002, '\0'));
    EXPECT_TRUE(plain->reply) << plain->failure.toStdString();

    // An uncapped call waiting beside it lifts the limit: the large answer then arrives whole,
    // and its caller still refuses it.
    auto held = h.call("held");
    auto again = capped("big");
    ASSERT_TRUE(waitUntil([&] { return again->done; }, bulk));
    EXPECT_EQ(again->failure, tooLarge);
    auto flush = h.call("flush");
    ASSERT_TRUE(waitUntil([&] { return held->done && flush->done; }, bulk));
    EXPECT_TRUE(held->reply) << held->failure.toStdString();

    // The six are big, small, t, held, big and flush, so neither of the too large answers was
    // asked for again.
    EXPECT_EQ(h.requests().size(), 6);
    EXPECT_EQ(h.count("launch"), 1);
}

TEST(ConnectorBridge, TheBridgeStopsAfterTwoIdleMinutesAndWorkVoidsTheStop) {
    Harness h("{}");
    auto first = h.call("a");
    ASSERT_TRUE(waitUntil([&] { return first->done; }));
    h.scheduler.advance(100s);
    auto second = h.call("b"); // voids the stop due at 120 s; its answer arms a new one
    ASSERT_TRUE(waitUntil([&] { return second->done; }));
    h.scheduler.advance(100s);
    auto third = h.call("c");
    ASSERT_TRUE(waitUntil([&] { return third->done; }));
    // The clock stands at 200 s, well past the 120 s of the first stop, and the answer still comes
    // from launch 1 because no pause between calls lasted two minutes.
    EXPECT_EQ(echoed(*third).second, 1);
    // Now the full 120 s pass without work, so the bridge is stopped and the fourth call needs
    // launch 2.
    h.scheduler.advance(120s);
    h.advanceWhenDue(200ms); // due only once the terminated bridge has exited
    auto fourth = h.call("d");
    ASSERT_TRUE(waitUntil([&] { return fourth->done; }));
    EXPECT_EQ(echoed(*fourth).second, 2);

    Harness prepared("{}");
    // Preparing starts the bridge without any call, and the idle stop must apply to it all the
    // same.
    prepared.bridge->prepare();
    ASSERT_TRUE(waitUntil([&] { return prepared.count("launch") == 1; }));
    prepared.scheduler.advance(120s);
    prepared.advanceWhenDue(200ms);
    // The end of an idle bridge is no failure, so nothing starts it again by itself.
    EXPECT_EQ(prepared.count("launch"), 1);
}

// The real MCP peer from the npm registry, behind a wrapper the configuration can name.
TEST(ConnectorBridge, SpeaksToTheProtocolsReferenceServer) {
    const QString server = qEnvironmentVariable("CORVANE_SOURCE_DIR") +
                           "/tests/npm/node_modules/.bin/mcp-server-everything";
    if (!QFile::exists(server))
        GTEST_SKIP() << "tests/npm/node_modules is missing (scripts/setup installs the npm test "
                        "peers); the reference MCP server cannot run";
    const QString home = TestEnvironment::home();
    const QString wrapper = home + "/reference-bridge";
    // The wrapper logs "launch" in the scripted bridge's form, so count works here too. Because
    // exec replaces the shell, signals sent to the child reach the server itself. The arguments
    // from the configuration are ignored and the server gets just "stdio".
    writeTestFile(wrapper, ("#!/bin/sh\necho launch >> '" + home + "/reference.log'\nexec '" +
                            server + "' stdio\n")
                               .toUtf8());
    // An entry whose command can't be executed does not qualify as a bridge, so the execute bit is
    // needed.
    QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set before the child starts, so that it can inherit the value; finding it in the reply shows
    // that the environment was passed on.
    TestEnvironment::setEnv("CORVANE_BRIDGE_MARKER", "passed on");
    Harness h(wrapper, {});
    // The harness made up a log name that this wrapper does not write to, so it is pointed at the
    // wrapper's log before anything is counted.
    h.log = home + "/reference.log";

    // get-env takes no arguments of its own, so the nested ones are dropped by its schema.
    auto env = h.callService("get-env");
    // The reference server has no tool of this name. Its error sits between two good calls, which
    // must still get their own answers.
    auto slack = h.callService("slack");
    auto again = h.callService("get-env");
    ASSERT_TRUE(waitUntil([&] { return env->done && slack->done && again->done; }, 30s));
    for (const auto& outcome : {env, again}) {
        ASSERT_TRUE(outcome->reply) << outcome->failure.toStdString();
        const Json* marker = outcome->reply->json.find("CORVANE_BRIDGE_MARKER");
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->toString(), "passed on");
    }
    EXPECT_EQ(slack->failure, "Your connected services couldn’t be reached.");

    // The idle stop's SIGTERM ends the server; the next call starts it again.
    h.scheduler.advance(120s);
    h.advanceWhenDue(200ms);
    auto later = h.callService("get-env");
    ASSERT_TRUE(waitUntil([&] { return later->done; }, 30s));
    EXPECT_TRUE(later->reply);
    // One launch served the first three calls, and the second came with the call after the idle
    // stop.
    EXPECT_EQ(h.count("launch"), 2);
}

} // namespace
