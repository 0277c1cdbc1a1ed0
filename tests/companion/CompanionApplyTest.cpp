/*
 * Feeds hand-written JSON lines to refreshReads().apply and checks what lands in the account,
 * usage, workload, panel and refresh-loop state. The second argument of apply marks a line as
 * cached (true) or live (false), and several tests turn on that difference. Most tests get their
 * model from offline(), which starts without a CLI path, lets the first refresh end and applies
 * one live usage line for today. The tests of startup instead put files into the state directory
 * first and then call start(), because the restored state depends on what is on disk at that
 * moment.
 */
#include "CompanionFixture.h"
#include "companion/Account.h"
#include "companion/AppSettings.h"
#include "companion/CompanionCommands.h"
#include "companion/HistorySelection.h"
#include "companion/ModelPickerTab.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/RefreshReads.h"
#include "companion/UsageReads.h"
#include "companion/Workloads.h"
#include "platform/UserDefaults.h"
#include "usage/SnapshotCache.h"

#include <QDir>
#include <QFile>

namespace {

// A line that doesn't parse fails the test but lets it go on with a default SnapshotLine.
// ASSERT_TRUE can't be used here, because it returns nothing and this function has a return value.
SnapshotLine line(const char* json) {
    auto parsed = SnapshotLine::parse(QByteArray(json));
    EXPECT_TRUE(parsed.has_value()) << json;
    return parsed.value_or(SnapshotLine{});
}

// The spend is a string here and a number in usage1, so both spellings go through the same parser.
const char* usage7 =
    R"({"section":"usage","days":7,"data":{"summary":{"spend_usd":"3.5"},"series":[]}})";
const char* usage1 = R"({"section":"usage","days":1,"data":{"summary":{"spend_usd":1.25}}})";
// The later tests depend on the user id u1: it is what the account data is tied to, while the
// label comes from the email.
const char* status =
    R"({"section":"status","data":{"origin":"https://app.example","authenticated":true,"user":{"id":"u1","email":"a@example.com"}}})";

} // namespace

// The model here never reaches a CLI: cached and live lines are fed by hand.
class CompanionApplyTest : public CompanionFixture {
protected:
    // The path has to be cleared before start(). settle() comes before the live line, so that the
    // failed first refresh can't land afterwards and mark the model stale again.
    Companion& offline() {
        cliPath.reset();
        Companion& model = start();
        EXPECT_TRUE(settle());
        // Today's usage read live clears what the failed first refresh left.
        model.refreshReads().apply(line(usage1), false);
        return model;
    }
};

TEST_F(CompanionApplyTest, CachedLinesFillTheStateWithoutErrorsOrLoadTimes) {
    Companion& model = offline();
    model.refreshReads().apply(line(status), true);
    EXPECT_EQ(model.account().label(), "a@example.com");

    // apply returns true when the line's data was taken. The key 7 is the line's number of days.
    EXPECT_TRUE(model.refreshReads().apply(line(usage7), true));
    EXPECT_TRUE(model.usage().state().rangeUsage.count(7));
    EXPECT_EQ(model.usage().state().cachedUsage, std::set<UsageReads::Key>{7});
    EXPECT_FALSE(model.usage().state().lastRangeLoad.count(7));

    // The same line read live takes key 7 out of cachedUsage and gives it a load time.
    EXPECT_TRUE(model.refreshReads().apply(line(usage7), false));
    EXPECT_TRUE(model.usage().state().cachedUsage.empty());
    EXPECT_TRUE(model.usage().state().lastRangeLoad.count(7));

    // One error line is applied twice. As a cached line it must leave no trace; as a live line it
    // makes apply return false, marks the loop stale and puts its message in the panel.
    const char* harnessError = R"({"section":"harnesses","error":{"message":"List failed."}})";
    model.refreshReads().apply(line(harnessError), true);
    EXPECT_FALSE(model.refreshLoop().stale());
    EXPECT_FALSE(model.panel().message().has_value());
    EXPECT_FALSE(model.refreshReads().apply(line(harnessError), false));
    EXPECT_TRUE(model.refreshLoop().stale());
    EXPECT_EQ(model.panel().messageText(), "List failed.");
}

TEST_F(CompanionApplyTest, WorkloadErrorsKeepALoadedList) {
    Companion& model = offline();
    const char* good =
        R"({"section":"workloads","harness":"codex","data":{"applied":{"source":"default"},"options":[]}})";
    // This has to succeed, as the first case below relies on codex already having a list.
    ASSERT_TRUE(model.refreshReads().apply(line(good), false));
    EXPECT_TRUE(model.workloads().strategySets().count("codex"));

    struct Case {
        const char* json;
        // No value means that no error may be stored for the harness.
        std::optional<QString> recorded;
    };
    // codex has a loaded list, so its error isn't recorded. pi has no list, so the message is
    // kept. opencode's line has neither data nor an error and gets the fallback text.
    for (const Case& c : std::vector<Case>{
             {R"({"section":"workloads","harness":"codex","error":{"message":"Nope."}})",
              std::nullopt},
             {R"({"section":"workloads","harness":"pi","error":{"message":"Nope."}})", "Nope."},
             {R"({"section":"workloads","harness":"opencode"})", "Workloads are unavailable."}}) {
        SnapshotLine l = line(c.json);
        EXPECT_FALSE(model.refreshReads().apply(l, false));
        auto it = model.workloads().workloadListErrors().find(*l.harness);
        std::optional<QString> got;
        if (it != model.workloads().workloadListErrors().end())
            got = it->second;
        EXPECT_EQ(got, c.recorded) << c.json;
    }
}

TEST_F(CompanionApplyTest, AnotherAccountOrASignedOutStatusDropsTheAccountData) {
    Companion& model = offline();
    // A live status first makes u1 the account to which the usage and the workload below belong.
    model.refreshReads().apply(line(status), false);
    model.refreshReads().apply(line(usage7), false);
    model.refreshReads().apply(
        line(
            R"({"section":"workload","id":"w1","data":{"id":"w1","name":"Fast","kind":"fallback"}})"),
        false);
    ASSERT_TRUE(model.usage().state().rangeUsage.count(7));

    model.refreshReads().apply(line(status), false); // same user, signed in: kept
    EXPECT_TRUE(model.usage().state().rangeUsage.count(7));

    // The line still names u1, so it is the false authenticated flag alone that drops the data
    // here.
    model.refreshReads().apply(
        line(R"({"section":"status","data":{"authenticated":false,"user":{"id":"u1"}}})"), false);
    EXPECT_TRUE(model.usage().state().rangeUsage.empty());
    // Workload settings of one account never show under another.
    EXPECT_TRUE(model.workloads().workloadDetails().empty());
    EXPECT_FALSE(model.account().connected());
}

TEST_F(CompanionApplyTest, UsageFailuresCountUnlessTheyShowALapse) {
    Companion& model = offline();
    model.refreshReads().apply(line(status), false);
    // Compared as a difference, so refresh results recorded during the start don't matter.
    const int before = telemetry.countOf("result", "refresh");
    const char* slow =
        R"({"section":"usage","days":1,"error":{"message":"The CLI took too long to answer. Try Refresh."}})";
    // Each of the three failures raises failures(), but together they add a single refresh result
    // to the telemetry.
    for (int i = 0; i < 3; ++i)
        model.refreshReads().apply(line(slow), false);
    EXPECT_TRUE(model.usage().state().usageUnavailable);
    EXPECT_TRUE(model.refreshLoop().stale());
    EXPECT_EQ(model.refreshLoop().failures(), 3);
    EXPECT_EQ(model.panel().messageText(), "The CLI took too long to answer. Try Refresh.");
    EXPECT_EQ(telemetry.countOf("result", "refresh"), before + 1);

    // The section and the days are the same as before; only the message differs. Being told to log
    // in counts as an expired session, which resets the failure count from 3 to 0 and clears
    // usageUnavailable.
    model.refreshReads().apply(
        line(R"({"section":"usage","days":1,"error":{"message":"Run pelm corvane login again."}})"),
        false);
    EXPECT_TRUE(model.account().sessionExpired());
    EXPECT_EQ(model.refreshLoop().failures(), 0);
    EXPECT_FALSE(model.usage().state().usageUnavailable);
    EXPECT_EQ(telemetry.countOf("event", "session_expired"), 1);
}

TEST_F(CompanionApplyTest, TheDayCacheAppliesAtStartAndCountsAsRecentFor600s) {
    const QDateTime launch = clock.now();
    // The limit is exclusive: a cache 599 seconds old is recent, one of exactly 600 seconds is
    // not.
    for (auto [age, recent] : std::vector<std::pair<int, bool>>{{599, true}, {600, false}}) {
        QDir().mkpath(stateDirectory());
        SnapshotCache::save(std::vector<QByteArray>{status, usage7}, stateDirectory());
        QFile file(stateDirectory() + "/snapshot.jsonl");
        // setFileTime works only on an open file. The time is set after the save, since saving
        // would stamp the file with the real time.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(launch.addSecs(-age), QFileDevice::FileModificationTime));
        file.close();
        cliPath.reset();
        Companion& model = start();
        // These checks run before settle(), so they see what start() itself restored from the
        // file.
        EXPECT_EQ(model.usage().state().restoredRecently, recent) << age;
        EXPECT_EQ(model.account().status()->user->id, "u1");
        EXPECT_EQ(model.usage().state().cachedUsage, std::set<UsageReads::Key>{7});
        EXPECT_TRUE(model.account().usageDay().startsWith("u1"));
        EXPECT_EQ(model.account().usageAccount(), "u1");
        settle();
        // Called by hand so that the second age starts afresh. The framework calls it once more
        // after the test body, so it must bear repeated calls.
        TearDown();
    }
}

TEST_F(CompanionApplyTest, StartRemovesTheTemporariesOfACacheWriteKilledHalfWay) {
    QDir().mkpath(stateDirectory());
    // Each name is a dot, the name of the target file and a random-looking suffix. Two different
    // targets are covered.
    const QStringList stale{".snapshot.jsonl.Ab12Cd", ".ai-spend.json.Ef34Gh"};
    for (const QString& name : stale) {
        QFile file(stateDirectory() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    cliPath.reset();
    // Nothing settles before the check, so the files must be gone by the time start() returns.
    start();
    for (const QString& name : stale)
        EXPECT_FALSE(QFile::exists(stateDirectory() + "/" + name)) << name.toStdString();
}

TEST_F(CompanionApplyTest, SettingsStartFromTheirDefaultsAndWriteBack) {
    {
        // No display has this name, so the stored value must be passed over in favour of the
        // default, spent.
        UserDefaults defaults = UserDefaults::standard();
        defaults.setString("statusDisplay", "sparkles");
    }
    Companion& model = offline();
    EXPECT_EQ(model.settings().statusDisplay(), StatusDisplay::spent);
    EXPECT_TRUE(model.settings().hapticsEnabled());
    EXPECT_TRUE(model.settings().telemetryEnabled());
    EXPECT_FALSE(model.settings().searchEnabled());
    EXPECT_TRUE(model.settings().glassEnabled());
    EXPECT_EQ(model.selection().historyRange(), HistoryRange::today());
    EXPECT_EQ(model.selection().historyMetric(), HistoryMetric::cost);
    EXPECT_EQ(model.workloads().modelPickerTab(), ModelPickerTab::workloads);

    // Every assignment is announced, also of the value already held.
    int announced = 0;
    QObject::connect(&model.settings(), &AppSettings::changed, [&](AppSettings::Field f) {
        // Adding the comparison counts only the signals for this field.
        announced += f == AppSettings::Field::statusDisplay;
    });
    model.settings().setStatusDisplay(StatusDisplay::saved);
    model.settings().setStatusDisplay(StatusDisplay::saved);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(UserDefaults::standard().stringValue("statusDisplay"), "saved");

    // Turning search on leaves the setting off and reports setup_opened; turning it off reports
    // off.
    model.commands().setSearch(true); // setup never finished
    EXPECT_FALSE(model.settings().searchEnabled());
    ASSERT_FALSE(telemetry.records.empty());
    EXPECT_EQ(telemetry.records.back().name, "corvane_search");
    EXPECT_EQ(telemetry.records.back().fields.at("outcome"), TelemetryValue("setup_opened"));
    model.commands().setSearch(false);
    EXPECT_EQ(telemetry.records.back().fields.at("outcome"), TelemetryValue("off"));
    EXPECT_EQ(UserDefaults::standard().boolValue("corvaneSearchEnabled"), false);
}

TEST_F(CompanionApplyTest, TheSignInWarningChangesOnlyWhenItsValueDoes) {
    Companion& model = offline();
    EXPECT_FALSE(model.account().signInWarning());
    std::vector<bool> shown;
    QObject::connect(&model.account(), &Account::signInWarningChanged,
                     [&](bool on) { shown.push_back(on); });
    // Signed in: the warning is already off, no signal. Signed out: true. Signed out again: no
    // signal. Signed in: false. That leaves true, false.
    model.refreshReads().apply(line(status), false);
    const char* signedOut =
        R"({"section":"status","data":{"authenticated":false,"user":{"id":"u1"}}})";
    model.refreshReads().apply(line(signedOut), false);
    model.refreshReads().apply(line(signedOut), false);
    model.refreshReads().apply(line(status), false);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}
