/*
 * Runs the record of settings changes through its whole path: record writes a ledger file in a
 * folder, load and decode read it back, and State answers which running sessions and desktop apps
 * are older than a change. Each harness holds a terminal stamp, a desktop stamp and a list of
 * revisions with fingerprints from before and after. Signal files are merged into that state in
 * memory by forScan. Times are passed in as seconds since the epoch or come from a fake clock, so
 * the expected numbers are exact.
 */
#include "sessions/SettingsChanges.h"

#include "SessionsTestKit.h"
#include "sessions/RestartCheck.h"
#include "sessions/RestartSignals.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

using namespace SettingsChanges;

using SessionsTestKit::readFile;
using SessionsTestKit::writeFile;

namespace {

// The cast drops anything finer than a millisecond: 500.5 becomes 500500 ms.
QDateTime at(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), QTimeZone::utc());
}

class SettingsChangesTest : public ::testing::Test {
protected:
    // The fixture only names this folder and does not create it, so a test that records first also
    // covers making it.
    QString dir = TestEnvironment::home() + "/state";
};

TEST_F(SettingsChangesTest, TurningOffIntoAMissingFileWritesOneOwnerOnlyEntry) {
    // An empty set of changes must leave the disk alone, not write an empty ledger.
    record({}, at(1), at(2), {}, {}, {}, dir);
    EXPECT_FALSE(QFile::exists(file(dir)));

    // The change runs from 100 to 101. Both stamps take the finish, 101, while the revision keeps
    // the start as well.
    record({"codex"}, SettingsChange::of(SettingsChange::Kind::turnedOff), at(100), at(101), {},
           {{"codex", "A"}}, {{"codex", "B"}}, dir);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file(dir)).constData(), &info), 0);
    // The mask drops the file type bits, leaving the permissions to compare.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const State state = load(dir);
    ASSERT_EQ(state.harnesses.size(), 1u);
    const Harness& h = state.harnesses.at("codex");
    EXPECT_EQ(h.terminal, (Stamp{101, "Corvane was turned off"}));
    EXPECT_EQ(h.desktop, (Stamp{101, "Corvane was turned off"}));
    ASSERT_TRUE(h.revisions);
    // No desktop write time was passed in, so the third value falls back to the finish, 101.
    EXPECT_EQ(*h.revisions, (std::vector<Revision>{{100, 101, 101, "A", "B"}}));
    // The raw text is searched because decoding reads null as absent and would hide a null that
    // was written.
    const QByteArray text = readFile(file(dir));
    for (const char* absent : {"model", "cliRestartAt", "trimmed", "null"})
        EXPECT_FALSE(text.contains(absent)) << absent;
}

TEST_F(SettingsChangesTest, ModelChangeKeepsTheDesktopStampAndADesktopWriteMovesTheCutoff) {
    // The configuration write at 105 falls inside the change (100 to 110), and the desktop stamp
    // takes 105 instead of the finish.
    record({{"codex", SettingsChange::of(SettingsChange::Kind::setUp)}}, at(100), at(110),
           {{"codex", at(105)}}, {}, {}, dir);
    // A model change moves the terminal stamp to 210 and leaves the desktop stamp at 105. Its
    // revision has no desktopAt, which is what lets a desktop comparison pass over it.
    record({{"codex", SettingsChange::modelChange("gpt-5", "GPT-5")}}, at(200), at(210), {}, {}, {},
           dir);
    const Harness h = load(dir).harnesses.at("codex");
    EXPECT_EQ(h.desktop, (Stamp{105, "Corvane was set up"}));
    EXPECT_EQ(h.terminal, (Stamp{210, "the model changed to GPT-5"}));
    EXPECT_EQ(h.model, (ModelChange{"gpt-5", 210}));
    ASSERT_EQ(h.revisions->size(), 2u);
    EXPECT_EQ((*h.revisions)[0].desktopAt, 105.0);
    EXPECT_FALSE((*h.revisions)[1].desktopAt);
}

TEST_F(SettingsChangesTest, TrimmingOfOldStampsAndTheFiftyFirstRevision) {
    Harness legacy;
    legacy.terminal = Stamp{100, "x"};
    legacy.desktop = Stamp{90, "x"};
    Harness h = legacy;
    // This harness has stamps but no revision list, so what those earlier changes did is unknown.
    // The apply marks that gap by setting trimmed to 100, the later of the two stamps.
    h.apply(SettingsChange::of(SettingsChange::Kind::turnedOn), at(200), at(201), at(201), {}, {});
    EXPECT_EQ(h.trimmed, 100.0);

    Harness empty = legacy;
    // An empty list that exists is different from no list: it counts as a kept history, so the
    // same stamps set no trimmed mark.
    empty.revisions.emplace();
    empty.apply(SettingsChange::of(SettingsChange::Kind::turnedOn), at(200), at(201), at(201), {},
                {});
    EXPECT_FALSE(empty.trimmed);

    Harness full;
    // The revisions finish at 11, 21 and so on up to 511. The 51st pushes out the oldest, so
    // trimmed becomes 11 and the list now begins at 21.
    for (int i = 1; i <= 51; ++i)
        full.apply(SettingsChange::of(SettingsChange::Kind::turnedOn), at(i * 10), at(i * 10 + 1),
                   at(i * 10 + 1), {}, {});
    ASSERT_EQ(full.revisions->size(), 50u);
    EXPECT_EQ(full.trimmed, 11.0);
    EXPECT_EQ(full.revisions->front().at, 21.0);
}

TEST_F(SettingsChangesTest, RecordingTakesTheAfterFingerprintsAndTheDesktopWriteHere) {
    const QString home = TestEnvironment::home() + "/h";
    const FakeClock clock(QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC));
    // The change spans 1759999995 to 1760000000, and the file is dated 1759999997, inside that
    // span.
    const QDateTime started = clock.now().addSecs(-5);
    writeFile(home + "/.codex/config.toml", "model = 'x'\n");
    const qint64 written = started.addSecs(2).toSecsSinceEpoch();
    // The second entry is the modification time. It has to be set by hand, since the file was
    // really written at the machine's own time, which has nothing to do with the fake clock.
    const timeval times[2] = {{written, 0}, {written, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(home + "/.codex/config.toml").constData(), times), 0);
    // This overload gets neither a finish time nor fingerprints from after the change. It takes
    // the finish from the clock and works out the fingerprints from the files under home.
    record({{"codex", SettingsChange::of(SettingsChange::Kind::turnedOn)},
            {"desktop", SettingsChange::of(SettingsChange::Kind::turnedOn)}},
           started, {}, {{"codex", "before"}}, home, dir, clock);
    const State state = load(dir);
    const Revision codex = state.harnesses.at("codex").revisions->front();
    EXPECT_EQ(codex.before, QString("before"));
    ASSERT_TRUE(codex.after);
    EXPECT_EQ(codex.after->size(), 64);
    // The configuration was written during the change: newly launched apps see it from then.
    EXPECT_EQ(*codex.desktopAt, double(written));
    EXPECT_EQ(codex.at, 1760000000.0); // finished by the clock's now
    // No fingerprint is expected for "desktop", even though it was recorded in the same call as
    // codex.
    EXPECT_FALSE(state.harnesses.at("desktop").revisions->front().after);
}

TEST_F(SettingsChangesTest, DecodingRules) {
    const auto sample = decode(readFile(TestEnvironment::fixture("restart/ledger.json")));
    ASSERT_TRUE(sample);
    const Harness& codex = sample->harnesses.at("codex");
    EXPECT_FALSE(codex.cliRestartAt); // null reads as absent
    EXPECT_EQ(codex.revisions->size(), 2u);
    EXPECT_EQ(codex.terminal->at, 1700000200.5);
    EXPECT_EQ(sample->harnesses.at("pi").terminal, (Stamp{5, "Corvane was set up"}));
    // What is written reads back the same.
    EXPECT_EQ(decode(encode(*sample)), sample);

    // One malformed entry makes decode refuse the whole document. A time given as a string or a
    // boolean is refused too, not converted.
    for (const char* bad : {
             R"({"harnesses":{"codex":{"revisions":[{"started":1}]}}})", // revision without "at"
             R"({"other":{}})",                                          // no "harnesses"
             R"({"harnesses":{"codex":{"terminal":{"at":"1","reason":"x"}}}})",
             R"({"harnesses":{"codex":{"trimmed":true}}})",
             R"([1])",
             "not json",
         })
        EXPECT_FALSE(decode(bad)) << bad;
}

TEST_F(SettingsChangesTest, AnUnreadableLedgerIsMovedAsideBeforeItIsRewritten) {
    // The JSON is cut off, so load yields an empty state without an error.
    writeFile(file(dir), "{\"harnesses\":");
    EXPECT_TRUE(load(dir).harnesses.empty());
    record({"pi"}, SettingsChange::of(SettingsChange::Kind::setUp), at(1), at(2), {}, {}, {}, dir);
    EXPECT_EQ(load(dir).harnesses.size(), 1u);
    // The end of the name varies, hence the pattern. The old bytes must survive unchanged under
    // the new name, as record would otherwise replace them with a ledger holding just the new
    // entry.
    const QStringList aside =
        QDir(dir).entryList({"settings-changes.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(dir + "/" + aside.front()), QByteArray("{\"harnesses\":"));
}

TEST_F(SettingsChangesTest, NetNoOpTable) {
    // A missing desktopAt is filled with the finish time here, so a revision that really has none
    // must be built directly, as offThenModel does.
    auto revision = [](std::optional<double> started, double when, std::optional<QString> before,
                       std::optional<QString> after, std::optional<double> desktopAt = {}) {
        return Revision{started, when, desktopAt ? desktopAt : std::optional<double>(when), before,
                        after};
    };
    // `since` is when the process started, and `desktop` chooses whether desktop or terminal times
    // are compared.
    struct Case {
        const char* name;
        Harness harness;
        double since;
        bool desktop;
        bool expected;
    };
    Harness offOn;
    // For a process started at 100 both revisions are later. The first began from A and the last
    // ended at A, so nothing differs for it. With a start of 200 there is no later revision to
    // compare, and the answer is false.
    offOn.revisions = {revision(101, 102, "A", "B"), revision(103, 104, "B", "A")};
    // The first change now starts at 99 and ends at 102. A process started at 100 falls in the
    // middle and may not have read state A, so the matching ends prove nothing.
    Harness startedBefore = offOn;
    (*startedBefore.revisions)[0].started = 99;
    Harness single;
    single.revisions = {revision(101, 102, "A", "A")};
    Harness signalled = offOn;
    // An explicit restart signal at 150 outweighs matching fingerprints for a process started at
    // 100.
    signalled.cliRestartAt = 150;
    Harness trimmed = offOn;
    // Revisions up to 120 may have been dropped, so for a start of 100 the list may be incomplete
    // and cannot show that nothing changed.
    trimmed.trimmed = 120;
    Harness missingAfter = offOn;
    (*missingAfter.revisions)[1].after.reset();
    Harness offThenModel;
    // Terminal sessions compare A with C and differ. The second revision has no desktopAt, so
    // desktop apps compare only the first, A with A.
    offThenModel.revisions = {revision(101, 102, "A", "A"),
                              Revision{103, 104, std::nullopt, "A", "C"}};
    const Case cases[] = {
        {"undone", offOn, 100, false, true},
        {"first began before the start", startedBefore, 100, false, false},
        {"one revision back to the same", single, 100, false, true},
        {"nothing after since", offOn, 200, false, false},
        {"signal after since", signalled, 100, false, false},
        {"since before trimmed", trimmed, 100, false, false},
        {"last has no after", missingAfter, 100, false, false},
        {"terminal counts the model change", offThenModel, 100, false, false},
        {"desktop skips the model change", offThenModel, 100, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.harness.unchanged(c.since, c.desktop), c.expected) << c.name;
}

TEST_F(SettingsChangesTest, SignalFolderAndMerge) {
    // An empty variable counts as unset and falls back to .config under home.
    EXPECT_EQ(signalsDirectory({{"XDG_CONFIG_HOME", ""}}, "/h"),
              "/h/.config/pelm/restart-required");
    EXPECT_EQ(signalsDirectory({{"XDG_CONFIG_HOME", "/x"}}, "/h"), "/x/pelm/restart-required");

    const QString signalFolder = TestEnvironment::home() + "/signals";
    const QDateTime now = at(1000);
    // Of these files only codex.json counts at 1000; its unknown key "x" is ignored. The others
    // have another version, a zero time, a time still ahead (1060) or no time. desktop.json is
    // well formed and past, so it is its name that is not accepted.
    writeFile(signalFolder + "/codex.json", R"({"version":1,"restart_required_at":500.5,"x":1})");
    writeFile(signalFolder + "/pi.json", R"({"version":2,"restart_required_at":500})");
    writeFile(signalFolder + "/opencode.json", R"({"version":1,"restart_required_at":0})");
    writeFile(signalFolder + "/hermes.json", R"({"version":1,"restart_required_at":1060})");
    writeFile(signalFolder + "/desktop.json", R"({"version":1,"restart_required_at":500})");
    writeFile(signalFolder + "/claude-code.json", R"({"version":1})");

    State merged = forScan(signalFolder, dir, now);
    ASSERT_EQ(merged.harnesses.size(), 1u);
    const Harness& codex = merged.harnesses.at("codex");
    const Stamp cli{500.5, "Corvane updated the connection settings"};
    EXPECT_EQ(codex.cliRestartAt, 500.5);
    EXPECT_EQ(codex.terminal, cli);
    EXPECT_EQ(codex.desktop, cli);
    // The future one counts once its time has passed.
    EXPECT_TRUE(forScan(signalFolder, dir, at(1061)).harnesses.count("hermes"));
    // The merge is in memory only; scanning must not create the ledger.
    EXPECT_FALSE(QFile::exists(file(dir)));

    State state;
    state.harnesses["codex"].terminal = Stamp{300, "newer"};
    state.harnesses["codex"].desktop = Stamp{100, "older"};
    State older = state;
    // A restart moves a stamp forward but not back. Time 50 is older than both stamps, so just
    // cliRestartAt is set. Time 200 below replaces the desktop's 100 and leaves the terminal's
    // 300.
    older.includeRestart("codex", 50);
    EXPECT_EQ(older.harnesses["codex"].terminal, (Stamp{300, "newer"}));
    EXPECT_EQ(older.harnesses["codex"].desktop, (Stamp{100, "older"}));
    EXPECT_EQ(older.harnesses["codex"].cliRestartAt, 50.0);
    state.includeRestart("codex", 200);
    EXPECT_EQ(state.harnesses["codex"].terminal, (Stamp{300, "newer"}));
    EXPECT_EQ(state.harnesses["codex"].desktop->at, 200.0);
}

TEST_F(SettingsChangesTest, QueriesAndTexts) {
    State state;
    state.harnesses["codex"].cliRestartAt = 100;
    AgentSession session;
    session.harness = "codex";
    // The comparison is strict: a start at 99.5 is before the signal at 100 and is pending, while
    // a start at exactly 100 is not.
    session.started = 99.5;
    EXPECT_EQ(state.pendingUpdate("codex", {session}, {}), 100.0);
    session.started = 100;
    EXPECT_FALSE(state.pendingUpdate("codex", {session}, {}));
    session.harness = "pi";
    session.started = 1;
    EXPECT_FALSE(state.pendingUpdate("codex", {session}, {}));
    // A running desktop app of the same harness is enough, even without sessions.
    EXPECT_EQ(state.pendingUpdate("codex", {}, {DesktopAppRestart{"Codex", "codex", at(99)}}),
              100.0);

    state.harnesses["codex"].terminal = Stamp{1000, "the model changed to GPT-5"};
    EXPECT_EQ(state.reason("codex", at(1000 + 7200)),
              "Started before the model changed to GPT-5 (2 hours ago).");
    // Without a stamp for the harness the sentence falls back to general wording with no age.
    EXPECT_EQ(state.reason("pi", at(1)), "Started before your Corvane settings changed.");
    EXPECT_EQ(state.terminal("codex")->when(at(1000 + 7200)), "2 hr. ago");
    // what() raises the first letter alone, so "GPT-5" keeps its form, and empty text must pass
    // through.
    EXPECT_EQ((Stamp{0, "the model changed to GPT-5"}).what(), "The model changed to GPT-5");
    EXPECT_EQ((Stamp{0, "Corvane was turned off"}).what(), "Corvane was turned off");
    EXPECT_EQ((Stamp{0, ""}).what(), "");
    EXPECT_EQ(relativeTime(at(0), at(60), false), "1 minute ago");
}

} // namespace
