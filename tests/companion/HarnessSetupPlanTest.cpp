/*
 * Checks the pure decisions behind agent setup: which harnesses to connect or disconnect, what the
 * button says, which results count as success, and whether a connection belongs to the user's own
 * account. Plans are built from rows, a selection and a reconnect set, and nothing is run. The
 * account tests work on shortened keys, endpoints and the set of known key endings.
 */
#include "setup/HarnessSetupPlan.h"

#include "cli/CorvaneTarget.h"
#include "setup/CorvaneAccount.h"

#include <gtest/gtest.h>

namespace {

// The name is the id in upper case, so a plan that used names in place of ids would fail the
// comparisons.
Harness row(const QString& id, bool installed, bool connected) {
    Harness h;
    h.harness = id;
    h.name = id.toUpper();
    h.installed = installed;
    h.connected = connected;
    return h;
}

} // namespace

TEST(HarnessSetupPlan, FollowsTheOutcomeTableAndSkipsWhatIsNotInstalled) {
    // connected / reconnect / selected as in the six rows, plus two rows not installed.
    const std::vector<Harness> rows{row("a", true, false), row("b", true, false),
                                    row("c", true, true),  row("d", true, true),
                                    row("e", true, true),  row("f", true, true),
                                    row("x", false, true), row("y", false, false)};
    // Connects are selected rows that are either unconnected (a) or marked for reconnection (e).
    // Disconnects are connected rows left out of the selection, such as d; f is left out too but
    // marked for reconnection, so it is not disconnected. c stays as it is, and x and y drop out
    // as not installed although they are selected.
    const HarnessSetupPlan plan(rows, {"a", "c", "e", "x", "y"}, {"b", "e", "f"});
    EXPECT_EQ(plan.connects, QStringList({"a", "e"}));
    EXPECT_EQ(plan.disconnects, QStringList({"d"}));
    EXPECT_EQ(plan.unconnected, 4); // a, b, e, f
    EXPECT_EQ(plan.reconnect, std::set<QString>({"b", "e", "f"}));

    // A selected id without a row plans nothing.
    EXPECT_TRUE(HarnessSetupPlan({}, {"a"}, {}).isEmpty());
    EXPECT_EQ(HarnessSetupPlan({}, {}, {}).buttonTitle(), "Continue");
    EXPECT_EQ(HarnessSetupPlan::defaultSelection(rows),
              std::set<QString>({"a", "b", "c", "d", "e", "f"}));
    // The selection equals the installed rows that are connected already, so there is nothing to
    // do.
    EXPECT_TRUE(HarnessSetupPlan(rows, {"c", "d", "e", "f"}, {}).isEmpty());
}

TEST(HarnessSetupPlan, TitlesTheButton) {
    const std::vector<Harness> rows{row("a", true, false), row("b", true, false),
                                    row("c", true, true), row("d", true, true)};
    // a and d have no name here on purpose, so that the wording with a count can be reached.
    const std::map<QString, QString> names{{"c", "Codex"}, {"b", "Bee"}};
    struct Case {
        std::set<QString> selected, reconnect;
        QStringList updating;
        QString plain, withUpdates;
    };
    // The plain title counts connects against disconnects, while the other also counts updates.
    // With a, c and d selected and c updating, one connect and one update make "Set up 2 agents".
    // If the updating agent is a itself, it is the one being connected, so it counts once and the
    // title stays "Connect 1 agent".
    const std::vector<Case> cases{
        {{"c", "d"}, {}, {}, "Continue", "Continue"},
        {{"a", "c", "d"}, {}, {}, "Connect 1 agent", "Connect 1 agent"},
        {{"a", "b", "c", "d"}, {}, {}, "Connect 2 agents", "Connect 2 agents"},
        {{"c"}, {}, {}, "Disconnect 1 agent", "Disconnect 1 agent"},
        {{"a", "c"}, {}, {}, "Save changes", "Save changes to 2 agents"},
        {{"a", "c", "d"}, {}, {"c"}, "Connect 1 agent", "Set up 2 agents"},
        {{"c", "d"}, {"c"}, {}, "Connect 1 agent", "Update Codex"},
        {{"c"}, {"c"}, {}, "Save changes", "Save changes to 2 agents"},
        {{"c", "d"}, {}, {"c"}, "Continue", "Enable connectors in Codex"},
        {{"c", "d"}, {}, {"c", "d"}, "Continue", "Enable connectors in 2 agents"},
        {{"a", "c", "d"}, {}, {"a"}, "Connect 1 agent", "Connect 1 agent"},
    };
    for (const Case& c : cases) {
        const HarnessSetupPlan plan(rows, c.selected, c.reconnect);
        EXPECT_EQ(plan.buttonTitle(), c.plain) << c.withUpdates.toStdString();
        EXPECT_EQ(plan.buttonTitle(c.updating, names), c.withUpdates) << c.plain.toStdString();
    }
    // A single reconnection without a name.
    EXPECT_EQ(HarnessSetupPlan(rows, {"d", "c"}, {"d"}).buttonTitle({}, names), "Update 1 agent");
}

TEST(HarnessSetupPlan, JudgesResultsAndWrittenSets) {
    const std::vector<Harness> rows{row("a", true, false), row("b", true, true),
                                    row("c", true, true), row("d", true, true)};
    // e is selected but has no row, so it does not reach the connects; b is connected and gets in
    // through the reconnect set.
    const HarnessSetupPlan plan(rows, {"a", "b", "e"}, {"b"});
    ASSERT_EQ(plan.connects, QStringList({"a", "b"}));
    ASSERT_EQ(plan.disconnects, QStringList({"c", "d"}));
    // After: a connected but foreign (new connection: counts), b still foreign, c gone from the
    // list, d still connected.
    const std::vector<Harness> after{row("a", true, true), row("b", true, true),
                                     row("d", true, true)};
    // a and b are both in the foreign set, but a was unconnected before, so its new connection
    // counts, while b has to lose its foreign mark to count. For a disconnect, being absent from
    // the list is success (c) and still being connected is failure (d).
    const auto results = plan.results(after, {"a", "b"});
    EXPECT_EQ(results,
              (std::map<QString, bool>{{"a", true}, {"b", false}, {"c", true}, {"d", false}}));
    // Without results the given set stands alone. With results, those that are true are joined to
    // it: a and c from the results, d from the set.
    EXPECT_EQ(HarnessSetupPlan::written(std::nullopt, {"z"}), std::set<QString>({"z"}));
    EXPECT_EQ(HarnessSetupPlan::written(results, {"d"}), std::set<QString>({"a", "c", "d"}));
    // A harness to connect that is missing from the fresh list did not take.
    EXPECT_FALSE(HarnessSetupPlan(rows, {"a"}, {}).results({}, {}).at("a"));
}

TEST(CorvaneAccount, ReadsSuffixesAndJudgesEndpoints) {
    const QString e = QStringLiteral("\u2026");
    // The suffix is the last four characters next to the ellipsis: Q7xA9 gives 7xA9. No ellipsis
    // or fewer than four characters after it gives nothing, and with the ellipsis at the end the
    // four before it are taken.
    EXPECT_EQ(CorvaneAccount::suffix("sk_cv_" + e + "Q7xA9"), "7xA9");
    EXPECT_EQ(CorvaneAccount::suffix("sk_cv_Q7xA"), std::nullopt);
    EXPECT_EQ(CorvaneAccount::suffix("sk_cv_" + e + "Q7x"), std::nullopt);
    EXPECT_EQ(CorvaneAccount::suffix("sk_cvAB" + e), "cvAB");
    EXPECT_EQ(CorvaneAccount::suffix(std::nullopt), std::nullopt);

    // Two known endpoints are needed, one to play the user's own and one to play another
    // account's.
    ASSERT_GE(CorvaneTarget::knownAPIs().size(), 2u);
    const QString mine = CorvaneTarget::knownAPIs().begin()->second;
    const QString other = std::next(CorvaneTarget::knownAPIs().begin())->second;
    const std::set<QString> known{"Q7xA"};
    const QString key = "sk_" + e + "Q7xA";
    // Another known endpoint is foreign even with a known key, but an unknown address such as a
    // proxy is not judged foreign.
    EXPECT_TRUE(CorvaneAccount::isForeign(true, other, key, mine, known));
    EXPECT_FALSE(CorvaneAccount::isForeign(true, "https://proxy.example", key, mine, known));
    EXPECT_TRUE(CorvaneAccount::isForeign(true, mine, "sk_" + e + "ZZZZ", mine, known));
    EXPECT_FALSE(CorvaneAccount::isForeign(true, mine, "sk_" + e + "ZZZZ", mine, std::nullopt));
    EXPECT_FALSE(CorvaneAccount::isForeign(false, other, key, mine, known));

    EXPECT_TRUE(CorvaneAccount::isConfirmed(true, " " + mine + "/ ", key, mine, known));
    EXPECT_FALSE(CorvaneAccount::isConfirmed(true, other, key, mine, known));
    // Without the set of known endings a connection is not confirmed, and above it was not foreign
    // either, so neither answer can be used as the opposite of the other.
    EXPECT_FALSE(CorvaneAccount::isConfirmed(true, mine, key, mine, std::nullopt));
    EXPECT_FALSE(CorvaneAccount::isConfirmed(true, std::nullopt, key, mine, known));
}
