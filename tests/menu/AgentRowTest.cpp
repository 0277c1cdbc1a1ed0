#include "cli/ClaudeDesktop.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/PanelState.h"
#include "menu/agents/ClaudeCheckRow.h"
#include "menu/agents/CleanHarnessRow.h"
#include "menu/agents/CleanHarnessRowModel.h"
#include "menu/agents/HarnessIconPulse.h"
#include "support/TestEnvironment.h"
#include "ui/ViewTestEnvironment.h"
#include "usage/RowLayout.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Row = CleanHarnessRow;

Harness agent(const char* id, const char* name, bool installed, bool connected) {
    Harness h;
    h.harness = id;
    h.name = name;
    h.installed = installed;
    h.connected = connected;
    return h;
}

// Every text is 5 points a character at every size, so widths are easy to follow.
struct AgentRowTest : ::testing::Test {
    RowLayout::TextMeasurer previous;
    void SetUp() override {
        TestEnvironment::pinLocale();
        previous = RowLayout::setTextMeasurer(
            [](const QString& text, double, QFont::Weight) { return 5.0 * text.size(); });
    }
    void TearDown() override { RowLayout::setTextMeasurer(previous); }

    Row::Input signedIn(Harness h) {
        Row::Input in;
        in.harness = std::move(h);
        in.signedIn = true;
        in.spend = 1.5;
        in.tokens = QStringLiteral("12K tokens");
        in.modelName = QStringLiteral("Sonnet");
        in.modelHelp = QStringLiteral("Sonnet (claude-sonnet)");
        return in;
    }
};

TEST_F(AgentRowTest, SwitchConfirmationAndSecondLine) {
    // An agent that is neither installed nor connected offers nothing.
    Row::Input missing = signedIn(agent("hermes", "Hermes", false, false));
    Row row = Row::make(missing);
    EXPECT_FALSE(row.switchable);
    EXPECT_FALSE(row.clickable);
    EXPECT_FALSE(row.powerHintOnHover);
    EXPECT_FALSE(row.enabled);
    EXPECT_EQ(row.secondText, "Not installed");
    EXPECT_FALSE(row.secondPadded);

    // Off: the hovered tile offers to switch it on.
    Row::Input off = signedIn(agent("codex", "Codex", true, false));
    row = Row::make(off);
    EXPECT_TRUE(row.powerHintOnHover);
    EXPECT_EQ(row.tileTooltip, "Enable Corvane in Codex");
    EXPECT_EQ(row.tileLabel, "Use Corvane in Codex");
    EXPECT_EQ(row.backgroundLabel, "Toggle Corvane in Codex");
    EXPECT_EQ(row.accessibilityValue, "Off");
    EXPECT_EQ(row.secondText, "Corvane Off");

    // Armed: the question, with the accent on the choice that routes it through Corvane.
    off.confirmingHarness = QStringLiteral("codex");
    row = Row::make(off);
    EXPECT_TRUE(row.confirming);
    EXPECT_FALSE(row.powerHintOnHover);
    EXPECT_EQ(row.secondLine, Row::SecondLine::Status);
    EXPECT_EQ(row.secondText, "Corvane Off");
    EXPECT_EQ(row.trailing, Row::Trailing::Question);
    EXPECT_EQ(row.question, "Enable Corvane?");
    EXPECT_EQ(row.checkLabel, "Enable Corvane in Codex");
    EXPECT_TRUE(row.checkHighlighted);
    EXPECT_FALSE(row.cancelHighlighted);
    Row::Input on = signedIn(agent("codex", "Codex", true, true));
    on.confirmingHarness = QStringLiteral("codex");
    row = Row::make(on);
    EXPECT_EQ(row.question, "Disable Corvane?");
    EXPECT_EQ(row.checkLabel, "Disable Corvane in Codex");
    EXPECT_FALSE(row.checkHighlighted);
    EXPECT_TRUE(row.cancelHighlighted);
    on.confirmingHarness = QStringLiteral("pi"); // another row armed
    EXPECT_FALSE(Row::make(on).confirming);

    // Confirmed: the row leaves its question as soon as its own change is queued.
    off.ownWish = true;
    row = Row::make(off);
    EXPECT_FALSE(row.confirming);
    EXPECT_FALSE(row.clickable);
    EXPECT_EQ(row.pulseWish, std::optional<bool>(true));
    EXPECT_EQ(row.accessibilityValue, "Enabling");
    EXPECT_EQ(row.trailing, Row::Trailing::Spend);
    EXPECT_EQ(row.below, Row::Below::Wish);
    EXPECT_EQ(row.belowText, "Enabling…");
}

TEST_F(AgentRowTest, SecondLineOfConnectedAgents) {
    Row::Input in = signedIn(agent("codex", "Codex", true, true));
    Row row = Row::make(in);
    EXPECT_EQ(row.secondLine, Row::SecondLine::Model);
    EXPECT_EQ(row.secondText, "Sonnet");
    EXPECT_EQ(row.modelTooltip, "Sonnet (claude-sonnet)");
    EXPECT_EQ(row.modelWidth, 32); // 6 × 5 + 2
    in.routingName = QStringLiteral("Balanced");
    EXPECT_EQ(Row::make(in).modelTooltip, "Corvane uses Balanced for this harness's requests.");

    // The model is managed elsewhere: the routing, else "Corvane On", never a button.
    in.harness.modelManagedByApp = true;
    row = Row::make(in);
    EXPECT_EQ(row.secondLine, Row::SecondLine::Routing);
    EXPECT_EQ(row.secondText, "Balanced");
    in.routingName.reset();
    EXPECT_EQ(Row::make(in).secondText, "Corvane On");
}

TEST_F(AgentRowTest, ModelNameFrameNarrowsAsTheSpendWidens) {
    const struct {
        int nameLength;
        std::optional<double> spend;
        std::optional<QString> tokens;
        double width;
    } cases[] = {
        {6, 1.5, "12K", 32},            // the name's own width
        {50, 1.5, "12K", 173},          // 211 − "$1.50" (25) − 13, before 252
        {50, std::nullopt, "12K", 173}, // "$0.00" stands in for a missing spend
        {50, 1234567.0, "12K", 133},    // "$1,234,567.00" (65)
        {4, 1e40, "12K", 0},            // nothing left beside a wide spend
        // The token count under a narrow spend is the column's widest line: the name stops
        // short of it rather than run over it.
        {50, 1.5, "12K tokens", 148},       // 211 − "12K tokens" (50) − 13
        {50, 1.5, "1,234,567 tokens", 118}, // 211 − 80 − 13
        {50, 1234567.0, "12K tokens", 133}, // the spend is the wider again
        {50, 1.5, std::nullopt, 173},       // no count: the spend alone
    };
    for (const auto& c : cases) {
        Row::Input in = signedIn(agent("codex", "Codex", true, true));
        in.modelName = QString(c.nameLength, 'x');
        in.spend = c.spend;
        in.tokens = c.tokens;
        EXPECT_EQ(Row::make(in).modelWidth, c.width)
            << c.nameLength << " " << c.tokens.value_or("-").toStdString();
    }
    EXPECT_EQ(RowLayout::pillWidth(QString(100, 'x'), ""), 190); // never above 190
}

TEST_F(AgentRowTest, TrailingArea) {
    Row::Input in = signedIn(agent("codex", "Codex", true, true));
    Row row = Row::make(in);
    EXPECT_EQ(row.spendText, "$1.50");
    EXPECT_EQ(row.spendLabel, "$1.50");
    EXPECT_EQ(row.below, Row::Below::Tokens);
    EXPECT_EQ(row.belowText, "12K tokens");

    in.loading = true;
    row = Row::make(in);
    EXPECT_EQ(row.spendText, "$0.00"); // invisible under the bar
    EXPECT_EQ(row.spendLabel, "Loading spend");
    EXPECT_EQ(row.below, Row::Below::LoadingBar);

    in.loading = false;
    in.spend.reset();
    in.tokens.reset();
    row = Row::make(in);
    EXPECT_EQ(row.spendText, "—");
    EXPECT_EQ(row.below, Row::Below::Tokens);
    EXPECT_EQ(row.belowText, "");

    in.signedIn = false;
    EXPECT_EQ(Row::make(in).trailing, Row::Trailing::OnOff);
    EXPECT_FALSE(Row::make(in).wishText);
    in.ownWish = false;
    EXPECT_EQ(Row::make(in).wishText, QStringLiteral("Disabling…"));
}

TEST_F(AgentRowTest, SplitClaudeRow) {
    Harness desktop = agent("desktop", "Claude Desktop", true, false);
    Row::Input in = signedIn(agent("claude-code", "Claude Code", true, true));
    in.desktop = desktop;
    Row row = Row::make(in);
    EXPECT_TRUE(row.split);
    EXPECT_EQ(row.nameBadge, QStringLiteral("CLI only"));

    in.confirmingHarness = QStringLiteral("claude-code");
    row = Row::make(in);
    EXPECT_FALSE(row.nameBadge); // the status line says it instead
    EXPECT_EQ(row.secondText, "CLI only");
    EXPECT_EQ(row.trailing, Row::Trailing::Targets);
    // A target switching keeps the split row in its confirmation, and the tile pulses for it.
    in.desktopPending = true;
    row = Row::make(in);
    EXPECT_TRUE(row.confirming);
    EXPECT_EQ(row.pulseWish, std::optional<bool>(true));
    EXPECT_EQ(row.accessibilityValue, "On"); // the agent's own state only
    EXPECT_TRUE(row.clickable);
    in.ownWish = false;
    EXPECT_TRUE(Row::make(in).confirming);
    EXPECT_FALSE(Row::make(in).clickable);

    // The desktop entry goes while armed: a pending own change ends the confirmation, else the
    // plain question replaces the targets.
    in.desktop.reset();
    EXPECT_FALSE(Row::make(in).confirming);
    in.ownWish.reset();
    in.desktopPending.reset();
    EXPECT_EQ(Row::make(in).trailing, Row::Trailing::Question);

    // CLI off, desktop on.
    Row::Input other = signedIn(agent("claude-code", "Claude Code", true, false));
    desktop.connected = true;
    other.desktop = desktop;
    row = Row::make(other);
    EXPECT_TRUE(row.enabled);
    EXPECT_EQ(row.nameBadge, QStringLiteral("Desktop only"));
    EXPECT_EQ(row.secondText, "Corvane On");
    other.harness.connected = true;
    other.confirmingHarness = QStringLiteral("claude-code");
    EXPECT_EQ(Row::make(other).secondText, "Corvane On"); // both on
    EXPECT_FALSE(Row::make(other).nameBadge);
}

TEST_F(AgentRowTest, DetailCardShowsOnlyWhenNothingElseClaimsTheRow) {
    const QString app = QStringLiteral("app:Claude");
    const struct {
        bool hover, showing, side, confirming;
        std::optional<QString> inlineID, hovered;
        bool shown;
    } cases[] = {
        {true, true, false, false, std::nullopt, std::nullopt, true},
        {false, true, false, false, std::nullopt, std::nullopt, false},
        {true, false, false, false, std::nullopt, std::nullopt, false},
        {true, true, true, false, std::nullopt, std::nullopt, false},
        {true, true, false, true, std::nullopt, std::nullopt, false},
        {true, true, false, false, app, app, false},
        {true, true, false, false, app, QStringLiteral("app:Other"), true},
        {true, true, false, false, std::nullopt, app, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            Row::detailPresented(c.hover, c.showing, c.side, c.confirming, c.inlineID, c.hovered),
            c.shown);
}

// The power glyph stands for what a click on the tile would do: it shows only where the click
// asks, never over an agent that cannot be switched, while either target's change runs, or
// while the row already asks.
TEST_F(AgentRowTest, PowerGlyphOnlyWhereAClickWouldAsk) {
    const std::optional<bool> none;
    const std::optional<QString> claude = QStringLiteral("claude-code");
    const struct {
        bool installed, connected, withDesktop;
        std::optional<bool> own, desktop;
        std::optional<QString> confirming;
        bool clickable, power;
    } cases[] = {
        {true, false, false, none, none, std::nullopt, true, true},
        {false, true, false, none, none, std::nullopt, true, true},
        {false, false, false, none, none, std::nullopt, false, false},
        {true, true, false, true, none, std::nullopt, false, false},
        {true, true, false, none, none, claude, true, false},
        // Only the desktop target changes: the row still asks on a click, but shows no glyph.
        {true, true, true, none, false, std::nullopt, true, false},
        {true, true, true, none, none, std::nullopt, true, true},
        {true, true, true, none, none, claude, true, false},
    };
    for (const auto& c : cases) {
        Row::Input in = signedIn(agent("claude-code", "Claude Code", c.installed, c.connected));
        if (c.withDesktop)
            in.desktop = agent("desktop", "Claude Desktop", true, true);
        in.ownWish = c.own;
        in.desktopPending = c.desktop;
        in.confirmingHarness = c.confirming;
        const Row row = Row::make(in);
        EXPECT_EQ(row.clickable, c.clickable) << &c - cases;
        EXPECT_EQ(row.powerHintOnHover, c.power) << &c - cases;
    }
}

TEST(ClaudeCheckRow, LookByState) {
    Harness on;
    on.name = "Claude Desktop";
    on.connected = true;
    Harness off = on;
    off.connected = false;

    ClaudeCheckRow look = ClaudeCheckRow::look(on, true, std::nullopt);
    EXPECT_TRUE(look.labelWhite);
    EXPECT_EQ(look.pillFill, 0.12);
    EXPECT_TRUE(look.boxAccent);
    EXPECT_EQ(look.mark, ClaudeCheckRow::Mark::check);
    EXPECT_FALSE(look.pending);
    EXPECT_EQ(look.tooltip, "Disable Corvane in Claude Desktop");
    EXPECT_EQ(look.accessibilityValue, "On");

    look = ClaudeCheckRow::look(off, true, std::nullopt);
    EXPECT_FALSE(look.labelWhite);
    EXPECT_EQ(look.pillFill, 0.06);
    EXPECT_FALSE(look.boxAccent);
    EXPECT_EQ(look.mark, ClaudeCheckRow::Mark::none);
    EXPECT_EQ(look.accessibilityValue, "Off");
    EXPECT_FALSE(look.disabled);
    EXPECT_TRUE(ClaudeCheckRow::look(off, false, std::nullopt).disabled);

    // Switching either way lights it, spins and takes no clicks.
    look = ClaudeCheckRow::look(off, true, true);
    EXPECT_TRUE(look.lit);
    EXPECT_TRUE(look.pending);
    EXPECT_EQ(look.mark, ClaudeCheckRow::Mark::spinner);
    EXPECT_TRUE(look.disabled);
    EXPECT_EQ(look.accessibilityValue, "Enabling");
    EXPECT_EQ(ClaudeCheckRow::look(on, true, false).accessibilityValue, "Disabling");
    EXPECT_EQ(ClaudeCheckRow::opacity(std::nullopt, 0.55), 1);
    EXPECT_EQ(ClaudeCheckRow::opacity(true, 0.55), 0.55);
}

TEST(HarnessIconPulse, RestsBeatsAndStops) {
    ViewTestEnvironment env;
    HarnessIconPulse pulse;
    pulse.update(std::nullopt, false, false);
    EXPECT_EQ(pulse.opacity(), 0.55);
    EXPECT_EQ(pulse.duration(), 0);

    // A pending change beats at once from the resting value, then every 0.65 s.
    pulse.update(true, false, true);
    std::vector<double> seen{pulse.opacity()};
    EXPECT_EQ(pulse.duration(), 650);
    EXPECT_TRUE(pulse.easesInOut());
    for (int i = 0; i < 3; ++i) {
        env.advance(650);
        seen.push_back(pulse.opacity());
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 0.55, 1, 0.55}));

    // A wish while it beats neither restarts nor doubles the beat.
    env.advance(300);
    pulse.update(false, true, true);
    EXPECT_EQ(pulse.opacity(), 0.55);
    EXPECT_EQ(env.scheduler.pending(), 1u);
    env.advance(350);
    EXPECT_EQ(pulse.opacity(), 1);

    // The change ended: it eases to its resting value within 0.2 s and beats no more.
    pulse.update(std::nullopt, true, true);
    EXPECT_EQ(pulse.opacity(), 1);
    EXPECT_EQ(pulse.duration(), 200);
    EXPECT_FALSE(pulse.easesInOut());
    EXPECT_FALSE(pulse.beating());

    // Leaving the panel stops it where it is; so does a pulse that is gone.
    pulse.update(true, true, true);
    pulse.stop();
    env.advance(2000);
    EXPECT_EQ(pulse.opacity(), 0.55);
    auto gone = std::make_unique<HarnessIconPulse>();
    gone->update(true, true, false);
    gone.reset();
    env.advance(700);
    EXPECT_EQ(env.scheduler.pending(), 0u);
}

// The row's own pulse, hover and clicks over the preview model, whose switches flip 0.9 s after
// the click on the test's clock.
struct RowModelTest : AgentRowTest {
    ViewTestEnvironment env;
    std::unique_ptr<Companion> model;
    void SetUp() override {
        AgentRowTest::SetUp();
        CompanionServices services;
        services.watchSleep = false;
        services.clock = &env.scheduler.clock();
        services.scheduler = &env.scheduler;
        model =
            std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load(), services);
        // The Claude desktop app's entry, off, beside the Claude Code row.
        std::vector<Harness> rows = model->harnessActions().harnesses();
        rows.push_back(agent("desktop", "Claude Desktop", true, false));
        model->harnessActions().setHarnesses(std::move(rows));
    }
    std::unique_ptr<CleanHarnessRowModel> row(const char* harness) {
        auto r = std::make_unique<CleanHarnessRowModel>();
        r->setCompanion(model.get());
        r->setHarness(harness);
        return r;
    }
    // The rows hear of the model's changes through the event loop.
    static void settle() { QCoreApplication::processEvents(); }
    static std::pair<double, int> look(CleanHarnessRowModel& r) {
        return {r.pulse()->opacity(), r.pulse()->duration()};
    }
};

TEST_F(RowModelTest, TheTileBeatsWhileItsAgentOrItsDesktopTargetChanges) {
    using Look = std::pair<double, int>;
    // Shown at rest: full for a connected agent, at once.
    auto claude = row("claude-code");
    EXPECT_EQ(look(*claude), Look(1, 0));
    claude->hover()->setHighlighted(true);
    EXPECT_TRUE(claude->powerHint());

    // Only the desktop target switches (at once, no question): the Claude tile beats with it,
    // without the power glyph, and settles on full once the switch has landed.
    claude->toggleTarget(ClaudeDesktop::harness);
    settle();
    EXPECT_FALSE(model->harnessActions().confirmingHarness());
    EXPECT_EQ(look(*claude), Look(0.55, 650));
    EXPECT_TRUE(claude->pulse()->easesInOut());
    EXPECT_FALSE(claude->powerHint());
    env.advance(650);
    EXPECT_EQ(look(*claude), Look(1, 650));
    env.advance(250);
    settle();
    EXPECT_TRUE(model->harnessActions().pendingHarnessChanges().empty());
    EXPECT_EQ(look(*claude), Look(1, 200));
    EXPECT_FALSE(claude->pulse()->beating());
    EXPECT_TRUE(claude->powerHint());

    // The tile asks, its badge confirms; a row shown while that change runs beats at once.
    auto codex = row("codex");
    codex->toggle();
    EXPECT_EQ(model->harnessActions().confirmingHarness(), QStringLiteral("codex"));
    codex->confirm();
    EXPECT_EQ(model->harnessActions().pendingHarnessChanges().count("codex"), 1u);
    auto again = row("codex");
    EXPECT_EQ(look(*again), Look(0.55, 650));
    EXPECT_TRUE(again->pulse()->beating());
    // Switched off, a row shown now rests dimmed without easing.
    env.advance(900);
    settle();
    EXPECT_EQ(look(*row("codex")), Look(0.55, 0));
    EXPECT_EQ(look(*codex), Look(0.55, 200));

    // Off the screen (the panel closed) the tile beats no more, and a change then starts no
    // beat; back on it, it beats again at once.
    auto pi = row("pi");
    pi->setShownOnScreen(false);
    pi->toggle();
    pi->confirm();
    settle();
    EXPECT_FALSE(pi->pulse()->beating());
    pi->setShownOnScreen(true);
    EXPECT_TRUE(pi->pulse()->beating());
    pi->setShownOnScreen(false);
    EXPECT_FALSE(pi->pulse()->beating());
    pi->setShownOnScreen(true);

    // An agent that leaves the list while it beats stops beating.
    std::vector<Harness> rows;
    for (const Harness& h : model->harnessActions().harnesses())
        if (h.harness != QLatin1String("pi"))
            rows.push_back(h);
    model->harnessActions().setHarnesses(std::move(rows));
    settle();
    EXPECT_FALSE(pi->known());
    EXPECT_FALSE(pi->pulse()->beating());
}

TEST_F(RowModelTest, AHiddenCardReleasesThePanelsHoverOnlyWhenTheRowHeldIt) {
    auto claude = row("claude-code");
    model->panel().setActiveHover(QStringLiteral("claude-code"));
    claude->cardDismissed();
    EXPECT_EQ(model->panel().activeHover(), std::nullopt);
    model->panel().setActiveHover(QStringLiteral("codex"));
    claude->cardDismissed();
    EXPECT_EQ(model->panel().activeHover(), QStringLiteral("codex"));
}

} // namespace
