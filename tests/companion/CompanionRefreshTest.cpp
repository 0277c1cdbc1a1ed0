#include "CompanionFixture.h"
#include "CompanionTestAccess.h"
#include "cli/CLIWorker.h"
#include "companion/Account.h"
#include "companion/HarnessActions.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/UsageReads.h"
#include "platform/SerialQueue.h"
#include "usage/SnapshotCache.h"

#include <QFile>
#include <QFileInfo>

namespace {

QStringList snapshotRun(const std::vector<QStringList>& runs, int which = 0) {
    int seen = 0;
    for (const QStringList& words : runs)
        if (words.value(0) == "app" && words.value(1) == "snapshot" && seen++ == which)
            return words;
    return {};
}

QStringList values(const QStringList& words, const QString& option) {
    QStringList found;
    for (int i = 0; i + 1 < words.size(); ++i)
        if (words[i] == option)
            found.append(words[i + 1]);
    return found;
}

} // namespace

using CompanionRefreshTest = CompanionFixture;

TEST_F(CompanionRefreshTest, FirstRefreshAsksForTodayTheWeekTheMonthAndTheProbe) {
    Companion& model = start();
    ASSERT_TRUE(model.refreshLoop().refreshing());
    ASSERT_TRUE(settle());

    QStringList words = snapshotRun(invocations());
    ASSERT_FALSE(words.isEmpty());
    // 15 January: the month so far is 15 days.
    EXPECT_EQ(values(words, "--usage-days"), QStringList({"1", "7", "15", "30"}));
    EXPECT_EQ(values(words, "--totals-days"), QStringList({"1", "7", "15"}));
    EXPECT_EQ(values(words, "--harness-days"), QStringList({"1", "7", "15"}));
    EXPECT_TRUE(words.contains("--workloads"));
    EXPECT_TRUE(words.contains("--workload-details"));

    EXPECT_TRUE(model.account().connected());
    EXPECT_TRUE(model.usage().state().usage.has_value());
    EXPECT_FALSE(model.harnessActions().harnesses().empty());
    EXPECT_TRUE(model.usage().state().rangeUsage.count(7));
    EXPECT_TRUE(model.usage().state().rangeUsage.count(15));
    EXPECT_TRUE(model.usage().state().defaultRangeDecided);
    EXPECT_TRUE(model.usage().state().loadingRange.empty());
    EXPECT_TRUE(model.workloads().loadingStrategies().empty());
    EXPECT_EQ(model.usage().state().snapshotWindows.at(1), 0);
    EXPECT_EQ(model.refreshLoop().failures(), 0);
    EXPECT_FALSE(model.refreshLoop().stale());

    // The day's cache holds one line per applied key, data lines only.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(stateDirectory() + "/snapshot.jsonl"); }));
    QFile cache(stateDirectory() + "/snapshot.jsonl");
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    QSet<QString> keys;
    int lines = 0;
    for (const QByteArray& raw : cache.readAll().split('\n')) {
        if (raw.isEmpty())
            continue;
        auto line = SnapshotLine::parse(raw);
        ASSERT_TRUE(line && line->data);
        keys.insert(line->key());
        ++lines;
    }
    EXPECT_EQ(keys.size(), lines);
    EXPECT_TRUE(keys.contains("status:::"));
    EXPECT_TRUE(keys.contains("usage:1::"));
}

TEST_F(CompanionRefreshTest, OlderWindowsJoinOnlyOnceTheirLastReadIsMoreThan600sOld) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    model.selection().setPickedRange(true); // no probe from here on
    model.selection().setHistoryRange(
        HistoryRange::today()); // the demo account's default is the week
    // The first refresh after a sign-in starts a new day key, which drops the windows once.
    model.refreshLoop().refresh();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(model.usage().state().lastRangeLoad.count(7));

    for (auto [seconds, expected] :
         std::vector<std::pair<int, QStringList>>{{599, {"1"}}, {601, {"1", "7", "15"}}}) {
        const SteadyTime loaded = clock.monotonic() - std::chrono::seconds(seconds);
        CompanionTestAccess::setLastRangeLoad(model, 7, loaded);
        CompanionTestAccess::setLastRangeLoad(model, 15, loaded);
        const int before = runsOf("app", "snapshot");
        model.refreshLoop().refresh();
        ASSERT_TRUE(settle());
        QStringList words = snapshotRun(invocations(), before);
        EXPECT_EQ(values(words, "--usage-days"), expected) << seconds;
    }
}

TEST_F(CompanionRefreshTest, LinesAreAppliedOneByOneWhileTheStreamRuns) {
    scenario(R"({"snapshot_pause_ms": 150})");
    Companion& model = start();
    enum class What { status, harnesses, usage };
    struct Seen {
        What what;
        bool refreshing;
    };
    std::vector<Seen> seen;
    // Filled values only: clearing an account announces empty ones too.
    QObject::connect(&model.account(), &Account::changed, [&](Account::Field field) {
        if (field == Account::Field::status && model.account().status())
            seen.push_back({What::status, model.refreshLoop().refreshing()});
    });
    QObject::connect(&model.usage(), &UsageReads::changed, [&](UsageReads::Field field) {
        if (field == UsageReads::Field::usage && model.usage().state().usage)
            seen.push_back({What::usage, model.refreshLoop().refreshing()});
    });
    QObject::connect(&model.harnessActions(), &HarnessActions::changed,
                     [&](HarnessActions::Field field) {
                         if (field == HarnessActions::Field::harnesses &&
                             !model.harnessActions().harnesses().empty())
                             seen.push_back({What::harnesses, model.refreshLoop().refreshing()});
                     });
    ASSERT_TRUE(settle());
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].what, What::status);
    // Everything announced before the run ended.
    for (const Seen& s : seen)
        EXPECT_TRUE(s.refreshing);
    auto firstUsage =
        std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.what == What::usage; });
    auto firstHarnesses = std::find_if(seen.begin(), seen.end(),
                                       [](const Seen& s) { return s.what == What::harnesses; });
    EXPECT_LT(firstHarnesses - seen.begin(), firstUsage - seen.begin());
}

TEST_F(CompanionRefreshTest, AHarnessChangeMidStreamDropsTheRestCachesNothingAndRefreshesAgain) {
    scenario(R"({"snapshot_pause_ms": 100})");
    Companion& model = start();
    bool bumped = false;
    auto watch = QObject::connect(&model.account(), &Account::changed, [&](Account::Field field) {
        if (field == Account::Field::status && !bumped) {
            bumped = true;
            model.harnessActions().bumpRevision();
            model.harnessActions().setBusy(true); // holds the follow-up refresh back
        }
    });
    ASSERT_TRUE(settle());
    EXPECT_TRUE(bumped);
    EXPECT_TRUE(model.harnessActions().harnesses().empty());
    EXPECT_FALSE(model.usage().state().usage.has_value());
    // A save would have been queued before the refresh ended.
    SnapshotCache::queue().sync([] {});
    EXPECT_FALSE(QFileInfo::exists(stateDirectory() + "/snapshot.jsonl"));
    EXPECT_EQ(runsOf("app", "snapshot"), 1);

    // Without the hold, the end of a stale refresh starts the next one at once.
    model.harnessActions().setBusy(false);
    model.harnessActions().bumpRevision();
    bumped = true;
    QObject::disconnect(watch);
    bool again = false;
    QObject::connect(&model.account(), &Account::changed, [&](Account::Field field) {
        if (field == Account::Field::status && !again) {
            again = true;
            model.harnessActions().bumpRevision();
        }
    });
    model.refreshLoop().refresh();
    ASSERT_TRUE(waitUntil(
        [&] { return runsOf("app", "snapshot") == 3 && !model.refreshLoop().refreshing(); },
        std::chrono::seconds(30)));
    EXPECT_TRUE(model.usage().state().usage.has_value());
}

// A CLI without the snapshot, and with every other command: the separate reads serve it, and
// the snapshot it lacks shows no CLI problem.
TEST_F(CompanionRefreshTest, AnOldCLIIsServedBySeparateReadsForGood) {
    scenario(R"({"missing_commands": ["app snapshot"]})");
    Companion& model = start();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(model.refreshLoop().snapshotUnsupported());
    EXPECT_TRUE(model.account().connected());
    EXPECT_TRUE(model.usage().state().usage.has_value());
    EXPECT_FALSE(model.harnessActions().harnesses().empty());
    EXPECT_FALSE(model.gateway().cliProblem().has_value());
    EXPECT_EQ(model.refreshLoop().failures(), 0);
    EXPECT_EQ(runsOf("app", "snapshot"), 1);
    EXPECT_EQ(runsOf("account", "status"), 1);

    model.refreshLoop().refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(runsOf("app", "snapshot"), 1);
    EXPECT_EQ(runsOf("account", "status"), 2);
}

TEST_F(CompanionRefreshTest, ALapsedSignInClearsTheAccountAndTheCachesOnce) {
    // A first good refresh leaves the day's cache behind.
    Companion& model = start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(stateDirectory() + "/snapshot.jsonl"); }));

    scenario(R"({"lapsed": true})");
    for (int round = 0; round < 2; ++round) {
        model.refreshLoop().refresh();
        ASSERT_TRUE(settle());
        EXPECT_TRUE(model.account().sessionExpired());
        EXPECT_FALSE(model.account().connected());
        EXPECT_EQ(model.account().label(), "Disconnected");
        EXPECT_FALSE(model.usage().state().usage.has_value());
        EXPECT_TRUE(model.usage().state().rangeUsage.empty());
        EXPECT_TRUE(model.workloads().strategySets().empty());
        EXPECT_FALSE(model.panel().message().has_value());
        EXPECT_FALSE(model.refreshLoop().stale());
        EXPECT_EQ(model.refreshLoop().failures(), 0);
    }
    EXPECT_TRUE(model.account().signInWarning());
    EXPECT_EQ(telemetry.countOf("event", "session_expired"), 1);
    EXPECT_TRUE(
        waitUntil([&] { return !QFileInfo::exists(stateDirectory() + "/snapshot.jsonl"); }));
}

TEST_F(CompanionRefreshTest, FailuresBackOffWithTheirCapAndReportOnce) {
    scenario(
        R"({"rules": [{"command": "app snapshot", "status": 1, "message": "Gateway down."}]})");
    Companion& model = start();
    ASSERT_TRUE(settle());
    model.refreshLoop().refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.refreshLoop().failures(), 2);
    EXPECT_TRUE(model.refreshLoop().stale());
    EXPECT_EQ(model.panel().messageText(), "Gateway down.");
    EXPECT_EQ(telemetry.countOf("result", "refresh"), 1);

    // Closed panel, two failures: 300 s doubled twice.
    QDateTime last = model.refreshLoop().lastRefresh();
    step(std::chrono::seconds(1195));
    settle();
    EXPECT_EQ(model.refreshLoop().lastRefresh(), last);
    step(std::chrono::seconds(5));
    EXPECT_GT(model.refreshLoop().lastRefresh(), last);
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.refreshLoop().failures(), 3);

    model.refreshLoop().refresh();
    settle();
    model.refreshLoop().refresh();
    settle();
    ASSERT_EQ(model.refreshLoop().failures(), 5);
    EXPECT_EQ(telemetry.countOf("result", "refresh"), 1);
    last = model.refreshLoop().lastRefresh();
    step(std::chrono::seconds(1795));
    settle();
    EXPECT_EQ(model.refreshLoop().lastRefresh(), last);
    step(std::chrono::seconds(5));
    EXPECT_GT(model.refreshLoop().lastRefresh(), last); // capped at 1800 s, not 4800 s
    settle();
}

TEST_F(CompanionRefreshTest, AMissingCLIShowsTheProblemAndRetriesEveryFiveSeconds) {
    cliPath.reset();
    Companion& model = start();
    ASSERT_TRUE(settle());
    ASSERT_EQ(model.gateway().cliProblem(), CLIProblem::missing);
    EXPECT_EQ(model.panel().messageText(), "Pelm CLI isn't installed.");
    const int searches = *locates;
    step(std::chrono::seconds(5));
    ASSERT_TRUE(settle());
    EXPECT_EQ(*locates, searches + 1);
    step(std::chrono::seconds(5));
    ASSERT_TRUE(settle());
    EXPECT_EQ(*locates, searches + 2);
    EXPECT_EQ(telemetry.countOf("event", "cli_problem"), 1);
}

TEST_F(CompanionRefreshTest, WithoutHarnessTotalsTheSnapshotAsksForNone) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    CompanionTestAccess::setHarnessTotalsUnsupported(model, true);
    const int before = runsOf("app", "snapshot");
    model.refreshLoop().refresh();
    ASSERT_TRUE(settle());
    QStringList words = snapshotRun(invocations(), before);
    ASSERT_FALSE(words.isEmpty());
    EXPECT_TRUE(values(words, "--totals-days").isEmpty());
    EXPECT_FALSE(values(words, "--harness-days").isEmpty());
}

// The snapshot carries the connected agents' usage only. An agent that is installed but off
// keeps a row and a card, whose usage of the range shown is read on its own.
TEST_F(CompanionRefreshTest, AnAgentThatIsOffGetsItsCardsUsageOfTheRangeShown) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    const Harness* pi = model.harnessActions().harness("pi");
    ASSERT_TRUE(pi && pi->installed && !pi->connected);
    const auto readsOf = [&](const QString& harness) {
        int n = 0;
        for (const QStringList& words : invocations())
            n += words.value(0) == "account" && words.value(1) == "usage" &&
                 values(words, "--harness") == QStringList{harness};
        return n;
    };
    const auto cardOfRangeShown = [&] {
        auto card = model.rows().harnessCardUsage("pi");
        return card && card->second == model.selection().historyRange();
    };
    EXPECT_TRUE(waitUntil(cardOfRangeShown));
    // A window read when another range is picked brings it too.
    model.history().selectRange(HistoryRange::month());
    EXPECT_TRUE(waitUntil(cardOfRangeShown));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(model.rows().harnessCardError("pi"));
    // The connected ones came with the stream.
    EXPECT_EQ(readsOf("codex"), 0);
}

TEST_F(CompanionRefreshTest, ASignedOutAccountEndsWithTheCachesDeletedAndNoFailure) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(stateDirectory() + "/snapshot.jsonl"); }));
    auto logout = [](CLIGateway* gateway) -> QCoro::Task<void> {
        try {
            auto run =
                gateway->run({"account", "logout"}, std::make_shared<CLIWorker>(), {.timeout = 30});
            co_await run;
        } catch (...) {
        }
    };
    // To its end (its time-out bounds it): a run left behind would outlive the test's model.
    runTask(logout(&model.gateway()));

    model.refreshLoop().refresh();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(model.account().connected());
    EXPECT_FALSE(model.account().status()->authenticated);
    EXPECT_FALSE(model.usage().state().usage.has_value());
    EXPECT_FALSE(model.panel().message().has_value());
    EXPECT_FALSE(model.refreshLoop().stale());
    EXPECT_EQ(model.refreshLoop().failures(), 0);
    EXPECT_EQ(model.account().label(), "Disconnected");
    EXPECT_TRUE(
        waitUntil([&] { return !QFileInfo::exists(stateDirectory() + "/snapshot.jsonl"); }));
}

// After a sign-in, the signed-out status read before it no longer stands for the account: a read
// that then fails leaves the account unknown (Retry, not the
// sign-in row again), with the failure in the message; the next good read shows the account.
TEST_F(CompanionRefreshTest, AFailedReadAfterASignInIsNoSignedOutAccount) {
    const struct {
        const char* name;
        const char* scenario;
        const char* message;
    } cases[] = {
        {"fails",
         R"({"rules": [{"command": "account status", "status": 1, "message": "Gateway is down."}],
             "snapshot_errors": {"status": "Gateway is down."}})",
         "Gateway is down."},
        {"garbage", R"({"snapshot_output": "<html>502 Bad Gateway</html>\n"})",
         "CLI request failed. Try Refresh."},
    };
    for (const auto& c : cases) {
        scenario("{}");
        Companion& model = start();
        ASSERT_TRUE(settle()) << c.name;
        auto logout = [](CLIGateway* gateway) -> QCoro::Task<void> {
            try {
                auto run = gateway->run({"account", "logout"}, std::make_shared<CLIWorker>(),
                                        {.timeout = 30});
                co_await run;
            } catch (...) {
            }
        };
        runTask(logout(&model.gateway()));
        model.refreshLoop().refresh();
        ASSERT_TRUE(settle()) << c.name;
        ASSERT_EQ(model.account().label(), "Disconnected") << c.name;

        scenario(c.scenario);
        model.menuSignIn().signIn();
        ASSERT_TRUE(
            waitUntil([&] { return !model.menuSignIn().signingIn(); }, std::chrono::seconds(30)))
            << c.name;
        EXPECT_EQ(model.menuSignIn().signInError(), std::nullopt) << c.name;
        ASSERT_TRUE(settle(std::chrono::seconds(120))) << c.name;
        EXPECT_FALSE(model.account().connected()) << c.name;
        EXPECT_TRUE(model.account().statusUnread()) << c.name;
        EXPECT_EQ(model.account().label(), "Account unknown") << c.name;
        EXPECT_EQ(model.panel().messageText(), c.message) << c.name;

        scenario("{}");
        model.refreshLoop().refresh();
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_TRUE(model.account().connected()) << c.name;
        EXPECT_FALSE(model.account().statusUnread()) << c.name;
        companion->shutdown();
        ASSERT_TRUE(waitUntil([&] { return companion->gateway().runsInFlight() == 0; }));
        companion.reset();
    }
}

// A CLI that ends its snapshot with success but gives no snapshot line, or none that tells the
// account's status, failed: the figures and the day's cache stay as they were, and the account
// is never taken for signed out.
TEST_F(CompanionRefreshTest, AStreamWithoutASnapshotLineFailsAndKeepsTheDaysCache) {
    Companion& model = connected();
    const QString path = stateDirectory() + "/snapshot.jsonl";
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(path); }));
    SnapshotCache::queue().sync([] {});
    auto bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray cached = bytes();
    ASSERT_FALSE(cached.isEmpty());
    ASSERT_TRUE(model.usage().state().usage);
    const auto shown = model.usage().state().usage->spend();

    int failures = 0;
    const QString generic = "CLI request failed. Try Refresh.";
    const std::pair<const char*, QString> cases[] = {
        {"garbage\\nmore garbage\\n", generic},
        {"{\\\"section\\\":\\\"status\\\",\\\"da", generic},
        {"", generic},
        {"[1]\\n{\\\"days\\\":1}\\n", generic},
        {"{\\\"section\\\":\\\"status\\\",\\\"data\\\":\\\"x\\\"}\\n", generic},
        {"{\\\"section\\\":\\\"status\\\",\\\"data\\\":{\\\"bogus\\\":1}}\\n", generic},
        {"{\\\"section\\\":\\\"harnesses\\\",\\\"data\\\":[]}\\n", generic},
        {"{\\\"section\\\":\\\"status\\\",\\\"error\\\":{\\\"message\\\":\\\"Boom.\\\"}}\\n",
         "Boom."},
    };
    for (const auto& [output, message] : cases) {
        scenario(std::string(R"({"snapshot_output": ")") + output + "\"}");
        model.refreshLoop().refresh();
        ASSERT_TRUE(settle());
        EXPECT_EQ(model.panel().messageText(), message) << output;
        EXPECT_TRUE(model.account().connected()) << output;
        EXPECT_TRUE(model.refreshLoop().stale()) << output;
        EXPECT_EQ(model.refreshLoop().failures(), ++failures) << output;
        ASSERT_TRUE(model.usage().state().usage) << output;
        EXPECT_EQ(model.usage().state().usage->spend(), shown) << output;
        SnapshotCache::queue().sync([] {});
        EXPECT_EQ(bytes(), cached) << output;
    }
}

// On a first start with no earlier data, a CLI that answers garbage, is killed before the
// account's status or never answers reads as a failed read, never as a signed-out account: the
// account is unavailable, the message says what failed, and the next good read shows the account.
TEST_F(CompanionRefreshTest, AFailedFirstReadIsNoSignedOutAccount) {
    const char* failed = "CLI request failed. Try Refresh.";
    const struct {
        const char* name;
        const char* scenario;
        const char* cli; // a fake in place of the stand-in
        const char* message;
        bool mended;       // the CLI answers again and Retry reads the account
        bool slow = false; // the read runs long enough to look at the model meanwhile
    } cases[] = {
        {"killed before a line", "{}", "pelm-killed-mid-snapshot", failed, false},
        // Never answers: the run's own time limit (55 s) ends it.
        {"hangs", R"({"delay_seconds": 3600})", nullptr,
         "The CLI took too long to answer. Try Refresh.", false, true},
        // Last: once mended it leaves the day's cache behind.
        {"garbage", R"({"snapshot_output": "<html>502 Bad Gateway</html>\n"})", nullptr, failed,
         true},
    };
    TestEnvironment::setEnv("PELM_SNAPSHOT_LINES", "0");
    for (const auto& c : cases) {
        scenario(c.scenario);
        cliPath = c.cli ? TestEnvironment::fake(c.cli) : TestEnvironment::pelm();
        Companion& model = start();
        // While the read runs nothing is known: not "Disconnected".
        if (c.slow) {
            EXPECT_EQ(model.account().label(), "Checking account\u2026") << c.name;
        }
        ASSERT_TRUE(settle(std::chrono::seconds(120))) << c.name;
        EXPECT_FALSE(model.account().connected()) << c.name;
        EXPECT_FALSE(model.account().status()) << c.name;
        EXPECT_TRUE(model.account().statusUnread()) << c.name;
        EXPECT_EQ(model.account().label(), "Account unknown") << c.name;
        EXPECT_FALSE(model.account().signInWarning()) << c.name;
        EXPECT_EQ(model.panel().messageText(), c.message) << c.name;
        EXPECT_TRUE(model.refreshLoop().stale()) << c.name;
        if (c.mended) {
            // The CLI mended: the retry reads the signed-in account.
            scenario("{}");
            model.refreshLoop().refresh();
            ASSERT_TRUE(settle()) << c.name;
            EXPECT_TRUE(model.account().connected()) << c.name;
            EXPECT_FALSE(model.account().statusUnread()) << c.name;
            EXPECT_NE(model.account().label(), "Account unknown") << c.name;
        }
        companion->shutdown();
        ASSERT_TRUE(waitUntil([&] { return companion->gateway().runsInFlight() == 0; }));
        companion.reset();
    }
}

// A CLI killed part-way through the snapshot (SIGKILL, status 137): the read failed, and no
// window the header or the chart shows is left waiting for figures the stream never brought.
TEST_F(CompanionRefreshTest, ASnapshotCutOffByADyingCLIEndsTheLoading) {
    cliPath = TestEnvironment::fake("pelm-killed-mid-snapshot");
    const struct {
        const char* name;
        const char* lines;
        bool today;
    } cases[] = {
        {"after the status and the agents", "2", false},
        {"after today's usage", "3", true},
    };
    for (const auto& c : cases) {
        TestEnvironment::setEnv("PELM_SNAPSHOT_LINES", c.lines);
        Companion& model = start();
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(model.panel().messageText(), "CLI request failed. Try Refresh.") << c.name;
        EXPECT_TRUE(model.refreshLoop().stale()) << c.name;
        EXPECT_TRUE(model.rangeSettled()) << c.name;
        const UsageState& state = model.usage().state();
        EXPECT_EQ(state.usage.has_value(), c.today) << c.name;
        EXPECT_TRUE(state.loadingRange.empty()) << c.name;
        // 15 January: today, the week and the month so far.
        for (const qint64 window : {1, 7, 15})
            EXPECT_TRUE(state.of(window) || state.rangeFailed.count(window))
                << c.name << ", window " << window;
        // Nor are the agents' rows: with no read running they stop waiting for their figures,
        // and stay so until the next refresh is due.
        EXPECT_TRUE(waitUntil([&] { return model.gateway().runsInFlight() == 0; })) << c.name;
        EXPECT_FALSE(model.harnessActions().displayed().empty()) << c.name;
        EXPECT_FALSE(model.rows().harnessesLoading()) << c.name;
        step(std::chrono::seconds(60));
        EXPECT_FALSE(model.refreshLoop().refreshing()) << c.name;
        EXPECT_FALSE(model.rows().harnessesLoading()) << c.name;
        companion->shutdown();
        ASSERT_TRUE(waitUntil([&] { return companion->gateway().runsInFlight() == 0; }));
        companion.reset();
    }
}
