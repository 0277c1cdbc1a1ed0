/*
 * Checks what the status item shows for given figures, display mode and warnings, and how the
 * development tint is parsed. Each test fills a State, whose make passes it to
 * StatusPresentation::make with a fixed time, the UTC calendar and the US locale, so the expected
 * strings hold on any machine. Usage and spend are decoded from JSON through Wire. State keeps its
 * values between calls, so a test can change one field and make again.
 */
#include "app/StatusPresentation.h"

#include "app/DevelopmentTint.h"
#include "cli/Wire.h"
#include "usage/HistoryRange.h"

#include <gtest/gtest.h>

namespace {

using Image = StatusPresentation::Image;

// Its date must stay the one in the spend JSON below, or those points would no longer be today's.
const QDateTime now(QDate(2025, 1, 15), QTime(12, 0), QTimeZone::utc());
const QLocale us(QLocale::English, QLocale::UnitedStates);

Usage usage(double spend, double savings) {
    return Wire::decode<Usage>(
        QStringLiteral(R"({"summary":{"spend_usd":%1,"cost_savings_usd":%2}})")
            .arg(spend)
            .arg(savings)
            .toStdString());
}

// A read of today with a spend limit, gateway spend through a key and spend outside it.
AISpend spend(const char* interval, double amount, double current, double gateway, double outside) {
    // Each arg call fills the lowest-numbered marker left, so the calls follow the numbers %1 to
    // %5 and not the order of the parameters, where interval comes first. The series with a key id
    // is the gateway's spend, the one with a provider the spend outside it.
    return Wire::decode<AISpend>(
        QStringLiteral(R"({"available":true,"start_date":"2025-01-15","end_date":"2025-01-15",
            "spend_limit":{"amount":%1,"current_spend":%2,"interval":"%3"},
            "series":[{"corvane_api_key_id":"k1","points":[{"bucket_date":"2025-01-15","cost_usd":%4}]},
                      {"provider":"OPENAI","points":[{"bucket_date":"2025-01-15","cost_usd":%5}]}]})")
            .arg(amount)
            .arg(current)
            .arg(QLatin1String(interval))
            .arg(gateway)
            .arg(outside)
            .toStdString());
}

// The defaults are a state with nothing read yet: no usage, no limit and no warnings, in the spent
// mode.
struct State {
    std::optional<Usage> usage;
    StatusDisplay display = StatusDisplay::spent;
    std::optional<AISpend> aiSpend;
    std::map<StatusPresentation::Key, AISpend> rangeSpend;
    bool signInWarning = false;
    int restarts = 0;
    std::map<StatusPresentation::Key, Usage> rangeUsage;

    StatusPresentation make(std::optional<QColor> tint = std::nullopt) const {
        // The braces fill the input by position, so the order here matters.
        return StatusPresentation::make(
            {usage, display, aiSpend, rangeSpend, signInWarning, restarts, rangeUsage}, now,
            Calendar::utc(), tint, us);
    }
};

} // namespace

TEST(StatusPresentation, SpentTodayAddsOutsideSpendAndShowsSavingsInTheToolTip) {
    State s;
    s.usage = usage(12.5, 3.25);
    // The gateway's 12.50 is already in the usage and is counted once: 12.50 + 2 outside gives
    // $14.50.
    s.aiSpend = spend("monthly", 500, 100, 12.5, 2);
    const auto p = s.make();
    EXPECT_EQ(p.text, "$14.50");
    EXPECT_EQ(p.title, "$14.50");
    EXPECT_EQ(p.image, Image::none);
    EXPECT_EQ(p.accessibilityLabel, "Pelm Corvane spend");
    EXPECT_EQ(p.toolTip, "Pelm Corvane · $14.50 spent today · $3.25 saved today");

    s.display = StatusDisplay::saved;
    EXPECT_EQ(s.make().title, "$3.25");
}

TEST(StatusPresentation, MissingFiguresAreADashInTheTitleAndUnavailableInTheToolTip) {
    State s; // no usage yet
    const auto p = s.make();
    EXPECT_EQ(p.title, "—");
    EXPECT_EQ(p.image, Image::none);
    // Without usage the savings part is left out of the tool tip, not shown as unavailable.
    EXPECT_EQ(p.toolTip, "Pelm Corvane · Unavailable spent today");

    s.display = StatusDisplay::budgetPercent; // no spend limit
    EXPECT_EQ(s.make().title, "—");
}

// The figures are absent and not zero, though $5 was spent: used and budget come from the limit.
// The red tint is passed in to show that it is dropped.
TEST(StatusPresentation, FillModeWithoutALimitIsAnEmptyGauge) {
    State s;
    s.display = StatusDisplay::pelmFill;
    s.usage = usage(5, 0);
    const auto p = s.make(QColor(Qt::red));
    EXPECT_EQ(p.text, std::nullopt);
    EXPECT_EQ(p.title, "");
    EXPECT_EQ(p.image, Image::gauge);
    EXPECT_EQ(p.used, std::nullopt);
    EXPECT_EQ(p.budget, std::nullopt);
    EXPECT_EQ(p.tint, std::nullopt) << "nothing to tint without text";
}

TEST(StatusPresentation, SignInWarningWinsInEveryMode) {
    for (StatusDisplay mode : StatusDisplays::allCases) {
        State s;
        s.display = mode;
        s.usage = usage(12.5, 3);
        s.signInWarning = true;
        // Restarts are pending as well, to show that the sign-in warning hides the restart warning
        // and the figures.
        s.restarts = 2;
        const auto p = s.make();
        EXPECT_EQ(p.image, Image::signInWarning);
        EXPECT_EQ(p.title, "");
        EXPECT_FALSE(p.restartWarning);
        EXPECT_EQ(p.accessibilityLabel, "Pelm Corvane: sign in needed");
        EXPECT_EQ(p.toolTip, "Pelm Corvane · Signed out. Sign in to see today's spend.");
    }
}

TEST(StatusPresentation, RestartWarningCountsSessionsAndApps) {
    State s;
    s.display = StatusDisplay::saved;
    s.usage = usage(12.5, 3.25);
    s.restarts = 3;
    const auto p = s.make();
    EXPECT_EQ(p.image, Image::restartWarning);
    // The leading space sets the figure apart from the warning image. The display is saved, yet
    // the label still says spend and the tool tip still begins its second line with what was
    // spent.
    EXPECT_EQ(p.title, " $3.25");
    EXPECT_EQ(p.accessibilityLabel, "Pelm Corvane spend, 3 sessions need a restart");
    EXPECT_TRUE(p.toolTip.startsWith(
        "Pelm Corvane · 3 sessions need a restart to use new settings\n$12.50 spent today"))
        << p.toolTip.toStdString();

    s.restarts = 1;
    EXPECT_EQ(s.make().accessibilityLabel, "Pelm Corvane spend, 1 session needs a restart");
}

TEST(StatusPresentation, PendingSyncOfOneDollarOrMoreJoinsTheLimit) {
    // The read shows 12 or 10 of today's 12.50 through the gateway.
    const struct {
        double gateway;
        const char* percent;
    } cases[] = {{12, "40%"}, {10, "45%"}};
    for (const auto& c : cases) {
        State s;
        s.display = StatusDisplay::budgetPercent;
        s.usage = usage(12.5, 0);
        s.aiSpend = spend("daily", 50, 20, c.gateway, 0);
        EXPECT_EQ(s.make().title, c.percent) << c.gateway;
    }
}

TEST(StatusPresentation, PercentAndGaugeAreTheLimitsOwnPeriod) {
    // A week's usage that would be a prorated share of the month does not move them.
    State s;
    s.usage = usage(12.5, 0);
    s.aiSpend = spend("monthly", 310, 155, 12.5, 0);
    // Keyed with the same time and calendar that make passes on, so the $30 is that week's usage.
    // The result stays 155 / 310 = 50%.
    s.rangeUsage[HistoryRange::week().key(now, Calendar::utc())] = usage(30, 0);
    s.display = StatusDisplay::budgetPercent;
    EXPECT_EQ(s.make().title, "50%");
    s.display = StatusDisplay::pelmFill;
    const auto gauge = s.make();
    EXPECT_EQ(gauge.used, 155);
    EXPECT_EQ(gauge.budget, 310);
}

// mayResize compares a presentation with what was shown before: the title, then three flags. Any
// difference counts, even $12.00 against $12.50, which has as many characters.
TEST(StatusPresentation, SizeMayChangeWithTitleImageOrWarnings) {
    State s;
    s.usage = usage(12.5, 0);
    const auto plain = s.make();
    EXPECT_FALSE(plain.mayResize({"$12.50", false, false, false}));
    EXPECT_TRUE(plain.mayResize({"$12.00", false, false, false}));
    EXPECT_TRUE(plain.mayResize({"$12.50", true, false, false}));
    EXPECT_TRUE(plain.mayResize({"$12.50", false, true, false}));

    s.restarts = 1; // the shown title has the leading space: always a change
    const auto warned = s.make();
    EXPECT_TRUE(warned.mayResize({warned.title, true, false, true}));

    s.restarts = 0;
    s.display = StatusDisplay::pelmFill;
    const auto gauge = s.make();
    // A gauge has an empty title and matches a first flag of true, where the plain text above
    // matches false.
    EXPECT_FALSE(gauge.mayResize({"", true, false, false}));
    EXPECT_TRUE(gauge.mayResize({"", false, false, false}));
}

// Parsing ignores case; an unknown word such as purple gives no tint, just as no value does.
TEST(DevelopmentTint, ColourWordsInAnyCaseTintOnlyTheText) {
    EXPECT_EQ(DevelopmentTint::parse(QStringLiteral("ORANGE")), QColor(255, 149, 0));
    EXPECT_EQ(DevelopmentTint::parse(QStringLiteral("Orange")), QColor(255, 149, 0));
    EXPECT_EQ(DevelopmentTint::parse(QStringLiteral("gReen")), QColor(52, 199, 89));
    EXPECT_EQ(DevelopmentTint::parse(QStringLiteral("pink")), QColor(255, 45, 85));
    EXPECT_EQ(DevelopmentTint::parse(QStringLiteral("purple")), std::nullopt);
    EXPECT_EQ(DevelopmentTint::parse(std::nullopt), std::nullopt);

    State s;
    s.usage = usage(1, 0);
    // The fill mode is left out because it has no text, and so no tint.
    for (StatusDisplay mode :
         {StatusDisplay::spent, StatusDisplay::saved, StatusDisplay::budgetPercent}) {
        s.display = mode;
        EXPECT_EQ(s.make(QColor(255, 149, 0)).tint, QColor(255, 149, 0));
    }
}
