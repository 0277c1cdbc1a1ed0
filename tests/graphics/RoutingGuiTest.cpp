/*
 * Checks the texts shown on the destination cards and the widths of the strategy chip. A reading
 * is a function of strategy, destination, phase, time and whether the card is picked, so the table
 * can test each case directly, without running the schedule. Speeds waver with time, so they are
 * checked against a range, while fixed parts of the text are checked by pattern.
 */
#include "graphics/RouteSchedule.h"
#include "graphics/Routing.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The number at the start of a reading ("131 tok/s", "$0.37").
double figure(const QString& reading) {
    // Takes the first number wherever it stands, so "hard · $0.37" gives 0.37, but a reading with
    // both speed and price gives the speed. Without a number the result is 0.
    const auto match = QRegularExpression(QStringLiteral("([0-9]+(\\.[0-9]+)?)")).match(reading);
    return match.captured(1).toDouble();
}

} // namespace

TEST(Routing, TheFallbackSwapsItsPairHalfWay) {
    EXPECT_EQ(Routing::destinations(2, 0.49), Routing::strategies()[2].destinations);
    // The swap includes phase 0.5 itself, the moment at which the schedule moves the fallback's
    // choice back to 0. The primary thus returns as a different model.
    const auto second = Routing::destinations(2, 0.5);
    EXPECT_EQ(second[0].model, "Haiku 5.5");
    EXPECT_EQ(second[1].model, "GPT-6 Luna");
    EXPECT_EQ(Routing::destinations(3, 0.7), Routing::strategies()[3].destinations);
}

TEST(Routing, ReadingsFollowThePick) {
    // Low and high bound the first number of the reading. In the Flex rows that is the speed, so
    // only the pattern checks the price. A high of 0 marks a reading without a number.
    const struct {
        int strategy, destination;
        double phase;
        bool picked;
        const char* pattern;
        double low, high;
    } table[] = {
        // The picked host streams faster (wave 1 while destination 0 is picked).
        {0, 0, 0.125, true, "^\\d+ tok/s$", 127, 133},
        {0, 1, 0.125, false, "^\\d+ tok/s$", 57, 63},
        // Flex costs half the standard tier.
        {1, 0, 0.3, false, "^\\d+ tok/s · \\$0\\.02\\d$", 78, 82},
        {1, 1, 0.375, true, "^\\d+ tok/s · \\$0\\.01[01]$", 78, 82},
        // The primary is down exactly while the backup serves.
        {2, 0, 0.19, true, "^\\d+ tok/s$", 92, 98},
        {2, 0, 0.2, false, "^Down$", 0, 0},
        {2, 0, 0.5, true, "^\\d+ tok/s$", 157, 163},
        {2, 0, 0.71, true, "^\\d+ tok/s$", 157, 163},
        {2, 0, 0.72, false, "^Down$", 0, 0},
        {2, 1, 0.6, false, "^\\d+ tok/s$", 137, 143},
        // Hard requests cost more; the label only on the picked card.
        {3, 0, 0.1, true, "^hard · \\$0\\.\\d\\d$", 0.35, 0.41},
        {3, 1, 0.1, false, "^\\$0\\.0\\d$", 0.04, 0.06},
        {3, 1, 0.3, true, "^easy · \\$0\\.0\\d$", 0.04, 0.06},
        {4, 0, 0.3, true, "^80\\.0% · \\$50/M$", 80, 80},
        {9, 1, 0.3, true, "^89\\.9% · \\$20/M$", 89.9, 89.9},
    };
    for (const auto& c : table)
        for (const double now : {0.0, 3.31, 7 * 86400.0 + 0.4}) {
            const QString r = Routing::reading(c.strategy, c.destination, c.phase, now, c.picked);
            // The patterns contain a middle dot outside ASCII, so they are decoded as UTF-8.
            EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.pattern)).match(r).hasMatch())
                << c.strategy << "/" << c.destination << " at " << c.phase << ": "
                << r.toStdString();
            if (c.high > 0) {
                EXPECT_GE(figure(r), c.low) << r.toStdString();
                EXPECT_LE(figure(r), c.high) << r.toStdString();
            }
        }
}

TEST(Routing, ReadingsChangeOnlyEveryThreeTenths) {
    int changes = 0;
    QString previous;
    for (int slot = 0; slot < 40; ++slot) {
        // Sampling 1 ms inside both ends of a slot keeps rounding at the boundary from picking the
        // neighbouring slot.
        const QString first = Routing::reading(0, 1, 0.4, slot * 0.3 + 0.001, true);
        EXPECT_EQ(Routing::reading(0, 1, 0.4, slot * 0.3 + 0.299, true), first) << slot;
        changes += first != previous;
        previous = first;
    }
    // Not all 40 slots need differ, since neighbouring slots may round to the same figure.
    EXPECT_GT(changes, 20);
}

TEST(Routing, ChipWidthsFitTheirWords) {
    const auto& widths = Routing::chipWidths();
    ASSERT_EQ(widths.size(), 5u);
    // Without words, 54 is left as the fixed part of the chip. The loop below asks for more than
    // 60 on top of it for each strategy's text.
    EXPECT_EQ(Routing::chipWidth({}, {}), 54);
    for (double w : widths)
        EXPECT_GT(w, 54 + 60);
    // The fallback's summary is the longest line of the table.
    EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), widths[2]);
    EXPECT_EQ(Routing::chipWidth("Fallback models", "Failover when a provider goes down"),
              widths[2]);
}
