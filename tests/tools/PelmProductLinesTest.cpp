#include "PelmRun.h"
#include "cli/Wire.h"
#include "usage/AISpend.h"
#include "usage/GroupedHistory.h"
#include "usage/Usage.h"

#include <QDate>
#include <gtest/gtest.h>
#include <map>

// The demo account's replies through the app's "Product" grouping: an agent whose spend went
// through the gateway and the same agent billed by its maker directly are one product, one line;
// the maker's other products keep lines of their own.

namespace {

TEST(PelmProductLines, AnAgentBilledTwoWaysIsOneLine) {
    const std::map<QString, QString> today{{"PELM_STANDIN_TODAY", "2026-12-21"}};
    const PelmResult usage = runPelm({"account", "usage", "--days", "7"}, today);
    const PelmResult byHarness =
        runPelm({"account", "usage", "--days", "7", "--by", "harness"}, today);
    const PelmResult spend = runPelm(
        {"account", "ai-spend", "--max-age", "600", "--start", "2026-12-15", "--end", "2026-12-21"},
        today);
    ASSERT_EQ(usage.status, 0) << usage.err.toStdString();
    ASSERT_EQ(byHarness.status, 0) << byHarness.err.toStdString();
    ASSERT_EQ(spend.status, 0) << spend.err.toStdString();

    QSet<QString> days;
    for (QDate d(2026, 12, 15); d <= QDate(2026, 12, 21); d = d.addDays(1))
        days.insert(d.toString(Qt::ISODate));
    const UsageHistory chart =
        GroupedHistory::outside(Wire::decode<AISpend>(spend.out.toStdString()),
                                Wire::decode<Usage>(usage.out.toStdString()),
                                Wire::decode<Usage>(byHarness.out.toStdString()),
                                GroupedHistory::OutsideKey::product, days, false);

    // The gateway's split by agent and the spend made elsewhere, each product once: Claude Code
    // and Codex, also billed by their makers, have no line of their own beside the agent's.
    std::map<QString, QString> idOfLabel;
    int agents = 0, elsewhere = 0;
    std::vector<UsageHistory::Member> lines(chart.members);
    for (const UsageHistory::Group& group : chart.groups)
        if (!group.isOther)
            lines.push_back({group.id, group.label, group.spend, group.tokens});
    for (const UsageHistory::Member& line : lines) {
        (line.id.startsWith("product:corvane:") ? agents : elsewhere) += 1;
        EXPECT_FALSE(line.label.endsWith("Claude Code") && !line.id.startsWith("product:corvane:"))
            << line.label.toStdString();
        EXPECT_FALSE(line.label.endsWith("Codex") && !line.id.startsWith("product:corvane:"))
            << line.label.toStdString();
        const auto [at, fresh] = idOfLabel.emplace(line.label, line.id);
        EXPECT_TRUE(fresh) << line.label.toStdString() << " names both " << at->second.toStdString()
                           << " and " << line.id.toStdString();
    }
    EXPECT_GT(agents, 0);
    EXPECT_GT(elsewhere, 0);
}

} // namespace
