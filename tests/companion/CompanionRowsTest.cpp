/*
 * Puts known figures straight into a signed-in model and checks which rows the panel makes of
 * them, in what order, and which are folded away. A test first builds the model with its list of
 * harnesses, then sets totals, usage or outside spend through the access helpers, and last reads
 * the rows. Figures by range sit under a number that stands for the range; 1 is today's. Small
 * builders turn amounts into JSON or sources, and ids() cuts rows down to their ids so that one
 * comparison covers both membership and order.
 */
#include "CompanionFixture.h"
#include "CompanionTestAccess.h"
#include "cli/Wire.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/UsageReads.h"
#include "platform/UserDefaults.h"

// The panel's figures and rows: totals against per-harness usage, the idle fold, the layout held
// across a change of range, the spend rows with their rest row, and the key hint.

struct RestartControllerTestAccess {
    static void setRestartSessions(RestartController& r, std::vector<AgentSession> sessions) {
        // The field is written directly, so the signal has to be sent by hand for listeners to
        // learn of it.
        r.restartSessions_ = std::move(sessions);
        emit r.changed(RestartController::Field::restartSessions);
    }
};

struct CompanionUsageTestAccess {
    static void signIn(Companion& c) {
        AccountStatus status;
        status.authenticated = true;
        status.user = AccountStatus::User{};
        // This id becomes part of the key a harness layout is stored under, as in
        // harnessLayout.u42#1.
        status.user->id = QStringLiteral("u42");
        c.account().setStatus(status);
    }
    static void setHarnesses(Companion& c, std::vector<Harness> list) {
        c.harnessActions().setHarnesses(std::move(list));
    }
    static void setTotals(Companion& c, UsageReads::Key k, const QString& rows) {
        // Takes comma-joined objects as made by row() and sends them through the wire decoder.
        // They have to yield a map, since the result of byHarness() is dereferenced right away.
        auto totals = Wire::decode<HarnessTotals>(
            QStringLiteral(R"({"harnesses":[%1]})").arg(rows).toStdString());
        c.usage().change(UsageReads::Field::harnessTotals, [&](UsageState& s) {
            s.harnessTotals.insert_or_assign(k, *totals.byHarness());
        });
    }
    static void setUsage(Companion& c, Usage usage) {
        CompanionTestAccess::setUsage(c, std::move(usage));
    }
    static void setHarnessUsage(Companion& c, std::map<QString, Usage> today) {
        CompanionTestAccess::setHarnessUsage(c, std::move(today));
    }
    static void setRangeHarnessUsage(Companion& c, UsageReads::Key k, std::map<QString, Usage> u) {
        c.usage().change(UsageReads::Field::rangeHarnessUsage, [&](UsageState& s) {
            s.rangeHarnessUsage.insert_or_assign(k, std::move(u));
        });
    }
    static void setOutside(Companion& c, UsageReads::Key k, std::vector<AISpend::Source> sources) {
        // Empties the memo, which then holds these.
        c.spend().change(SpendReads::Field::rangeSpend, [](SpendState&) {});
        // Written after the change above, which would wipe it. A later spend change wipes it too,
        // so a test sets outside sources last.
        CompanionTestAccess::memos(c).outside[k] = std::move(sources);
    }
    static void setKeyTotals(Companion& c, UsageReads::Key k, std::vector<Usage::GroupSpend> g) {
        c.usage().change(UsageReads::Field::keyTotals,
                         [&](UsageState& s) { s.keyTotals.insert_or_assign(k, std::move(g)); });
    }
    static void setRestarts(Companion& c, std::vector<AgentSession> sessions) {
        RestartControllerTestAccess::setRestartSessions(c.restarts(), std::move(sessions));
    }
    // The key is the harness id, a # and the range's number, in the form codex#7.
    static void setLoading(Companion& c, const QString& usageKey) {
        c.usage().change(UsageReads::Field::loadingUsage,
                         [&](UsageState& s) { s.loadingUsage.insert(usageKey); });
    }
    static void setError(Companion& c, const QString& usageKey) {
        c.usage().change(UsageReads::Field::usageErrors, [&](UsageState& s) {
            s.usageErrors.insert_or_assign(usageKey,
                                           QStringLiteral("Harness usage is unavailable."));
        });
    }
    // Lets a test store the layout at a chosen moment, once its figures are in.
    static void remember(Companion& c) { c.rows().rememberLayout(); }
};

namespace {

using Access = CompanionUsageTestAccess;

Harness harness(const char* id, bool connected = true) {
    Harness h;
    h.harness = QString::fromLatin1(id);
    h.name = h.harness;
    h.installed = true;
    h.connected = connected;
    return h;
}
Usage usage(const QString& json) {
    return Wire::decode<Usage>(json.toStdString());
}
Usage spent(double spend, double tokens, const QString& models = QStringLiteral("[]")) {
    // The models text goes in last, so a percent sign in it can't be taken for a placeholder.
    return usage(QStringLiteral(R"({"summary":{"spend_usd":%1,"total_tokens":%2},"models":%3})")
                     .arg(spend)
                     .arg(tokens)
                     .arg(models));
}
// Tokens follow from the spend: a row of 5 dollars carries 500.
QString row(const char* id, double spend) {
    return QStringLiteral(R"({"harness":"%1","spend_usd":%2,"total_tokens":%3})")
        .arg(QString::fromLatin1(id))
        .arg(spend)
        .arg(spend * 100);
}
// Tokens are ten times the amount: 0.5 brings 5, which the 605 tokens expected of the codex row
// depend on.
AISpend::Source source(const char* id, double amount, const char* tile = "") {
    AISpend::Source s;
    s.id = QString::fromLatin1(id);
    s.name = s.id;
    s.amount = amount;
    s.tile = QString::fromLatin1(tile);
    s.tokens = amount * 10;
    return s;
}
std::vector<QString> ids(const std::vector<Harness>& list) {
    std::vector<QString> out;
    for (const Harness& h : list)
        out.push_back(h.harness);
    return out;
}
// A harness row's id is the plain harness id, while an outside source's has "spend:" in front.
std::vector<QString> ids(const std::vector<SpendRows::Row>& list) {
    std::vector<QString> out;
    for (const SpendRows::Row& r : list)
        out.push_back(r.id());
    return out;
}
using Ids = std::vector<QString>;

class CompanionRowsTest : public CompanionFixture {
protected:
    // Signed in, with no CLI so that nothing read by the model overwrites the figures.
    Companion& model(std::vector<Harness> list) {
        cliPath.reset();
        Companion& c = start();
        // The start-up work has to be over before figures are set, or it could still change the
        // state under them.
        EXPECT_TRUE(settle());
        Access::signIn(c);
        Access::setHarnesses(c, std::move(list));
        return c;
    }
};

TEST_F(CompanionRowsTest, IdleHarnessesFoldOnlyWhenTwoAreIdleAndOneIsUsed) {
    Companion& c = model({harness("a"), harness("b"), harness("c"), harness("d"), harness("e")});
    // With the limit at 1.00, d, b and e are used while c and a are idle. Two idle ones beside a
    // used one are enough for the fold.
    Access::setTotals(c, 1,
                      row("a", 0) + "," + row("b", 1.00) + "," + row("c", 0.99) + "," +
                          row("d", 5) + "," + row("e", 1.00));
    EXPECT_FALSE(c.rows().harnessesLoading());
    // Equal spend keeps the listed order; 1.00 counts as used, 0.99 is idle.
    EXPECT_EQ(ids(c.rows().sortedHarnesses()), (Ids{"d", "b", "e", "c", "a"}));
    auto rows = c.rows().harnessRows();
    EXPECT_EQ(ids(rows.shown), (Ids{"d", "b", "e"}));
    ASSERT_TRUE(rows.folded);
    EXPECT_EQ(ids(*rows.folded), (Ids{"c", "a"}));

    // A restart waiting makes a harness used whatever its spend: one idle left, no fold.
    AgentSession session;
    // Harness a now counts as used despite its zero, which leaves c as the sole idle one, so both
    // return to the shown list in spend order.
    session.harness = QStringLiteral("a");
    Access::setRestarts(c, {session});
    rows = c.rows().harnessRows();
    EXPECT_EQ(ids(rows.shown), (Ids{"d", "b", "e", "c", "a"}));
    EXPECT_FALSE(rows.folded);
    EXPECT_FALSE(c.rows().harnessSplit());
}

TEST_F(CompanionRowsTest, HarnessWithoutFiguresSortsAfterZeroAndAnInstalledIdleOneGetsNoRow) {
    Companion& c = model({harness("x"), harness("y"), harness("off", false), harness("z")});
    // y has a known zero and x has no figure at all, which the sort tells apart: z with 3, then y,
    // then x.
    Access::setHarnessUsage(c, {{"y", spent(0, 0)}, {"z", spent(3, 30)}});
    // With no totals for any range, nothing shows that off is unused, so it keeps its row though
    // it isn't connected.
    EXPECT_EQ(ids(c.rows().listedHarnesses()), (Ids{"x", "y", "off", "z"}));
    Access::setTotals(c, 7, row("z", 1)); // some range has totals: off has none anywhere
    // x is in no totals either but stays, being connected.
    EXPECT_EQ(ids(c.rows().listedHarnesses()), (Ids{"x", "y", "z"}));
    EXPECT_EQ(ids(c.rows().sortedHarnesses()), (Ids{"z", "y", "x"}));
}

TEST_F(CompanionRowsTest, LayoutIsHeldAcrossARangeChangeUntilTheRangeHasLoaded) {
    Companion& c = model({harness("a"), harness("b"), harness("c"), harness("d")});
    Access::setTotals(c, 1,
                      row("a", 0.1) + "," + row("b", 0.2) + "," + row("c", 3) + "," + row("d", 4));
    // Today's layout, with a and b under 1.00, is the one the change of range has to hold on to.
    ASSERT_EQ(ids(c.rows().harnessRows().shown), (Ids{"d", "c"}));

    const HistoryRange week = HistoryRange::week();
    const UsageReads::Key k = week.key(clock.now(), Calendar::local());
    c.history().selectRange(week);
    EXPECT_TRUE(c.selection().pickedRange());
    // No totals exist under the week's key yet, so the rows keep the order and the fold shown for
    // today.
    ASSERT_TRUE(c.rows().harnessesLoading());
    auto rows = c.rows().harnessRows();
    EXPECT_EQ(ids(rows.shown), (Ids{"d", "c"}));
    ASSERT_TRUE(rows.folded);
    EXPECT_EQ(ids(*rows.folded), (Ids{"b", "a"}));

    // The week's figures arrive: the rows follow them and the layout is kept for the week.
    Access::setTotals(c, k,
                      row("a", 9) + "," + row("b", 8) + "," + row("c", 0) + "," + row("d", 0.5));
    // With the week's figures in place this saves its layout and lets go of the held one. The
    // saved order is the shown rows followed by the folded ones: a 9, b 8, d 0.5, c 0.
    Access::remember(c);
    EXPECT_FALSE(c.rows().layouts().held());
    rows = c.rows().harnessRows();
    EXPECT_EQ(ids(rows.shown), (Ids{"a", "b"}));
    ASSERT_TRUE(rows.folded);
    EXPECT_EQ(ids(*rows.folded), (Ids{"d", "c"}));
    auto saved =
        HarnessLayout::decoded(UserDefaults::standard().value(c.rows().layoutKey(k)).toByteArray());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->order, (Ids{"a", "b", "d", "c"}));
    EXPECT_EQ(saved->idle, (Ids{"d", "c"}));
}

TEST_F(CompanionRowsTest, LoadingWithAStoredLayoutPutsNewHarnessesLastAndFirstPositionsWin) {
    // b stands twice: its first place, ahead of a, counts and the second is ignored. The harness
    // called new isn't in the stored order, so it goes last though it heads the list given to the
    // model.
    HarnessLayout stored{{"b", "a", "b"}, {}};
    UserDefaults::standard().setValue(QStringLiteral("harnessLayout.u42#1"), stored.encoded());
    Companion& c = model({harness("new"), harness("a"), harness("b")});
    ASSERT_TRUE(c.rows().harnessesLoading()); // nothing read for today yet
    EXPECT_EQ(ids(c.rows().harnessRows().shown), (Ids{"b", "a", "new"}));
}

TEST_F(CompanionRowsTest, SpendRowsMixHarnessesAndSourcesAndFoldTheRest) {
    Companion& c = model({harness("codex"), harness("pi")});
    // The account's totals for the day. The harnesses below take 6 + 2 of the 12 dollars and 600 +
    // 100 of the 1000 tokens, which leaves a rest of 4 dollars and 300 tokens.
    Access::setUsage(c,
                     spent(12, 1000, R"([{"id":"m1","spend_usd":5},{"id":"m2","spend_usd":3}])"));
    Access::setHarnessUsage(
        c, {{"codex", spent(6, 600, R"([{"id":"m1","spend_usd":4}])")}, {"pi", spent(2, 100)}});
    // Near zero the outcomes differ: other at 0.004 gets no row, while tiny at 0.005 and lumeth at
    // 0 keep theirs.
    Access::setOutside(c, 1,
                       {source("codex", 0.5, "codex"), // direct with a harness's id: no row
                        source("vistrel", 2), source("cursor", 0.99), source("lumeth", 0),
                        source("other", 0.004), source("tiny", 0.005)});
    EXPECT_EQ(c.rows().harnessSpend("codex"), 6);
    // The direct source is added here, while harnessSpend leaves it out: 6 + 0.5 dollars, and 600
    // + 5 tokens.
    EXPECT_EQ(c.rows().rowSpend("codex"), 6.5);
    EXPECT_EQ(c.rows().rowTokens("codex"), "605 tokens");
    auto rest = c.rows().corvaneRest();
    ASSERT_TRUE(rest);
    EXPECT_DOUBLE_EQ(rest->amount, 4);
    EXPECT_DOUBLE_EQ(rest->tokens, 300);
    EXPECT_EQ(rest->name, "Corvane · Other");
    // A map, so the parts are compared by name whatever order they come in.
    std::map<QString, double> models;
    for (const auto& part : rest->models)
        models[part.name] = part.amount;
    // m1 5-4 and m2 3 add up to 4, exactly the rest: no unclassified part.
    EXPECT_EQ(models, (std::map<QString, double>{{"m1", 1}, {"m2", 3}}));

    auto rows = c.rows().spendRows();
    // A source of equal spend stands after the harness; the rest row is always folded.
    EXPECT_EQ(ids(rows.shown), (Ids{"codex", "pi", "spend:vistrel"}));
    ASSERT_TRUE(rows.folded);
    // The rest leads the fold with 4, more than the 2 of pi in the shown list, so its amount isn't
    // what puts it here. cursor is folded for being under 1.00.
    EXPECT_EQ(ids(*rows.folded),
              (Ids{"spend:corvane-rest", "spend:cursor", "spend:tiny", "spend:lumeth"}));
    EXPECT_EQ(c.rows().spend(rows.shown[2]), 2);
    EXPECT_EQ(c.rows().spendLayout().order,
              (Ids{"codex", "pi", "spend:vistrel", "spend:corvane-rest", "spend:cursor",
                   "spend:tiny", "spend:lumeth"}));
}

TEST_F(CompanionRowsTest, RestModelsAreScaledDownToTheRest) {
    Companion& c = model({harness("codex")});
    // The rest is 5 - 3 = 2, but the models add up to 8 and codex names none to subtract. Scaling
    // by 2/8 turns each 4 into 1, so the parts match the rest.
    Access::setUsage(c, spent(5, 0, R"([{"id":"m1","spend_usd":4},{"id":"m2","spend_usd":4}])"));
    Access::setHarnessUsage(c, {{"codex", spent(3, 0)}});
    auto rest = c.rows().corvaneRest();
    ASSERT_TRUE(rest);
    double sum = 0;
    for (const auto& part : rest->models) {
        // An unclassified part would stand for rest spend that no model explains; here the models
        // explain more than enough.
        EXPECT_NE(part.name, "unclassified");
        sum += part.amount;
    }
    EXPECT_DOUBLE_EQ(sum, 2);

    Access::setHarnessUsage(c, {{"codex", spent(5, 0)}});
    EXPECT_FALSE(c.rows().corvaneRest()); // the harnesses account for all of it
}

TEST_F(CompanionRowsTest, CardShowsTodayUntilTheRangeArrivesAndLoadingHidesErrors) {
    Companion& c = model({harness("codex")});
    Access::setHarnessUsage(c, {{"codex", spent(1, 10)}});
    const HistoryRange week = HistoryRange::week();
    const UsageReads::Key k = week.key(clock.now(), Calendar::local());
    c.selection().setHistoryRange(week);
    // The second half of the pair tells which range the figures come from: today while the week
    // has none, then the week.
    auto card = c.rows().harnessCardUsage("codex");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->second, HistoryRange::today());
    Access::setRangeHarnessUsage(c, k, {{"codex", spent(7, 70)}});
    EXPECT_EQ(c.rows().harnessCardUsage("codex")->second, week);

    const QString key = "codex#" + QString::number(k);
    Access::setError(c, key);
    EXPECT_FALSE(c.rows().harnessCardLoading("codex"));
    // The error set above stays in the state; a load under the same key merely hides it from the
    // card.
    Access::setLoading(c, key);
    EXPECT_FALSE(c.rows().harnessCardError("codex"));
    EXPECT_TRUE(c.rows().harnessCardLoading("codex"));
    // The loading mark sits under the week's key, so today's range doesn't count as loading.
    EXPECT_FALSE(c.usage().isLoading(HistoryRange::today()));
}

TEST_F(CompanionRowsTest, InfiniteTokensGiveNoText) {
    Companion& c = model({harness("codex")});
    // The string inf decodes to an infinite count: the harness does have a token figure, but the
    // row gets no text for it.
    Access::setHarnessUsage(
        c, {{"codex", usage(R"({"summary":{"spend_usd":1,"total_tokens":"inf"}})")}});
    ASSERT_TRUE(c.rows().harnessTokens("codex"));
    EXPECT_FALSE(c.rows().rowTokens("codex"));
}

TEST_F(CompanionRowsTest, RestKeyHintWithinTwentyPercent) {
    struct Case {
        const char* name;
        double amount;
        std::vector<double> keys;
        std::optional<QString> hint;
    };
    // Against 10, 8.10 is 19 % off and 12.00 is 20 % off, so key0 wins the first case. In the last
    // case the key matches the amount exactly, and the hint is still withheld because the amount
    // is too small.
    const std::vector<Case> cases = {
        {"closest within 20 %", 10, {8.10, 12.00}, "key0"},
        {"both 25 % off", 10, {7.50, 12.50}, std::nullopt},
        {"equal distance: the earlier key", 10, {9, 11}, "key0"},
        {"below half a cent", 0.004, {0.004}, std::nullopt},
    };
    // One model serves all the cases, since setKeyTotals replaces what the case before left under
    // key 1.
    Companion& c = model({});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<Usage::GroupSpend> groups;
        for (std::size_t i = 0; i < test.keys.size(); ++i) {
            Usage::GroupSpend g;
            // The label carries the index, so the hint shows which key was chosen.
            g.label = QStringLiteral("key%1").arg(i);
            g.spendUsd = Amount(test.keys[i]);
            groups.push_back(g);
        }
        Access::setKeyTotals(c, 1, groups);
        EXPECT_EQ(c.rows().restKeyHint(source("corvane-rest", test.amount)), test.hint);
    }
}

} // namespace
