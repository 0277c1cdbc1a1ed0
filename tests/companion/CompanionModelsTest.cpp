#include "CompanionFixture.h"
#include "CompanionTestAccess.h"
#include "companion/HistorySelection.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "platform/Json.h"
#include "support/StandInLog.h"
#include "usage/ProductSpendChart.h"

#include <QFile>

// Per-model AI-spend reads of the maker's own products: batches, pacing and unsupported CLIs.

namespace {

using Access = CompanionTestAccess;

// Two products of the maker's own with four and three models, spend on today (15 January).
AISpend twoProducts() {
    auto series = [](const char* product, std::vector<const char*> models) {
        QString list;
        for (const char* m : models)
            list += QStringLiteral(R"(%1{"model_key":"%2","total_cost_usd":1})")
                        .arg(list.isEmpty() ? "" : ",", m);
        // Each model costs 1, so a product's total and its one day's point both equal its model
        // count: 4 and 3. The %2 stands twice and one arg() call fills both.
        return QStringLiteral(R"({"provider":"PELM","product":"%1","total_cost_usd":%2,
            "model_breakdown":[%3],"points":[{"bucket_date":"2025-01-15","cost_usd":%2}]})")
            .arg(product)
            .arg(models.size())
            .arg(list);
    };
    // Passing both series to one arg() call keeps their text from being searched for place markers
    // again.
    QString json = QStringLiteral(R"({"available":true,"start_date":"2024-12-17",
        "end_date":"2025-01-15","series":[%1,%2]})")
                       .arg(series("vistrel-cells", {"m1", "m2", "m3", "m4"}),
                            series("LUMETH", {"m5", "m6", "m7"}));
    return Wire::decode<AISpend>(json.toStdString());
}

// Start and finish events of the per-model runs of m1 to m7, in log order ("s" or "f").
QString modelRunEvents() {
    QString events;
    std::set<std::int64_t> ours;
    // The words are read from the start record, so the pid has to link a later record to its run.
    // Runs without a --model value beginning with m are left out, and value() yields an empty
    // string when --model is the last word. Two overlapping runs read "ssff", two in turn "sfsf".
    for (const Json& record : StandInLog::records(TestEnvironment::home() + "/standin")) {
        std::int64_t pid = record.find("pid")->toInteger();
        if (record.find("event")->toString() == "start") {
            QStringList words;
            for (const Json& word : record.find("argv")->toArray())
                words.append(word.toQString());
            int at = words.indexOf("--model");
            if (at >= 0 && words.value(at + 1).startsWith("m")) {
                ours.insert(pid);
                events += 's';
            }
        } else if (ours.count(pid)) {
            events += 'f';
        }
    }
    return events;
}

} // namespace

class CompanionModelsTest : public CompanionFixture {
protected:
    Companion& prepared() {
        Companion& model = start();
        EXPECT_TRUE(settle());
        // Reads still running could replace the sample spend set below, so they must end first.
        EXPECT_TRUE(waitUntil(
            [&] {
                return !Access::loadingBaseSpend(model) &&
                       model.spend().state().loadingRangeSpend.empty();
            },
            std::chrono::seconds(20)));
        model.selection().setHistoryRange(HistoryRange::today());
        Access::setAISpend(model, twoProducts());
        std::set<QString> ids;
        for (const AISpend::Source& s : model.charts().outsideCorvane(HistoryRange::today()))
            if (s.isFirstParty())
                ids.insert(s.id);
        EXPECT_EQ(ids.size(), 2u);
        Access::rememberSources(model, ids);
        return model;
    }
    // Also true at once when nothing was started, so it proves no read by itself.
    bool idle(Companion& model) {
        return waitUntil([&] { return model.spend().state().loadingModelSpend.empty(); },
                         std::chrono::seconds(30));
    }
};

TEST_F(CompanionModelsTest, SevenDueModelsAreReadAsFiveThenTwo) {
    // The delay keeps the first batch running long enough that a sixth run started too early would
    // show before the fifth finish.
    scenario(R"({"rules":[{"command":"account ai-spend","harness":"--model",
                           "delay_seconds":0.3}]})");
    Companion& model = prepared();
    // No product is named, so both are read: 4 + 3 = 7 models.
    model.spend().loadModelSpend(HistoryRange::today(), std::nullopt);
    ASSERT_EQ(model.spend().state().loadingModelSpend.size(), 7u);
    ASSERT_TRUE(idle(model));
    QString events = modelRunEvents();
    EXPECT_EQ(events.count('s'), 7);
    // The sixth run starts only after the first five have finished.
    int sixth = -1, seen = 0;
    // With the log "sssssfffffssff" the sixth start is at index 10 and five finishes lie left of
    // it. The index stays -1 when fewer than six runs started.
    for (int i = 0; i < events.size(); ++i)
        if (events[i] == 's' && ++seen == 6)
            sixth = i;
    ASSERT_GE(sixth, 0);
    EXPECT_EQ(events.left(sixth).count('f'), 5) << events.toStdString();
    EXPECT_EQ(model.spend().state().modelSpend.at(1).size(), 7u);
}

TEST_F(CompanionModelsTest, ExitStatusTwoMarksPerModelSpendUnsupportedAndOneMarksFailed) {
    for (int status : {1, 2}) {
        scenario(QStringLiteral(R"({"rules":[{"command":"account ai-spend","harness":"--model",
                 "status":%1,"message":"%2"}]})")
                     .arg(status)
                     .arg(status == 2 ? "No such option: --model" : "Spend service unavailable")
                     .toStdString());
        Companion& model = prepared();
        model.spend().loadModelSpend(HistoryRange::today(), std::nullopt);
        ASSERT_TRUE(idle(model));
        EXPECT_EQ(model.spend().state().modelSpendUnsupported, status == 2) << status;
        if (status == 1) {
            for (const auto& [id, read] : model.spend().state().modelSpend.at(1))
                EXPECT_TRUE(read.failed()) << id.toStdString();
            EXPECT_EQ(model.spend().state().modelSpend.at(1).size(), 7u);
            // A failed read waits 60 s before it is read again.
            const int before = int(modelRunEvents().count('s'));
            // 59 s is still within the wait, so nothing is read; 2 s more makes 61 and all seven
            // are due again.
            clock.advance(std::chrono::seconds(59));
            model.spend().loadModelSpend(HistoryRange::today(), std::nullopt);
            EXPECT_EQ(modelRunEvents().count('s'), before);
            clock.advance(std::chrono::seconds(2));
            model.spend().loadModelSpend(HistoryRange::today(), std::nullopt);
            ASSERT_TRUE(idle(model));
            EXPECT_EQ(int(modelRunEvents().count('s')), before + 7);
        } else {
            EXPECT_TRUE(model.spend().state().modelSpend.empty());
        }
        // Ends this pass's model so that the next one starts fresh, and the log goes too so that
        // its runs are not counted in the next pass. The framework's own TearDown afterwards finds
        // no model and returns.
        TearDown();
        QFile::remove(TestEnvironment::home() + "/standin/invocations.jsonl");
    }
}

TEST_F(CompanionModelsTest, AProductChartShowsItsTotalUntilItsModelReadsArrive) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(waitUntil(
        [&] {
            return !Access::loadingBaseSpend(model) &&
                   model.spend().state().loadingRangeSpend.empty();
        },
        std::chrono::seconds(20)));
    const HistoryRange today = HistoryRange::today();
    model.selection().setHistoryRange(today);
    // The last match wins; a product without models would have nothing to split its total into.
    std::optional<AISpend::Source> product;
    for (const AISpend::Source& s : model.charts().outsideCorvane(today))
        if (s.isFirstParty() && !ProductSpendChart::topModels(&s).empty())
            product = s;
    ASSERT_TRUE(product);

    auto before = model.charts().productHistory(product->id, product->name, today);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->groups.size(), 1u);
    EXPECT_EQ(before->groups[0].id, "total");
    EXPECT_EQ(before->groups[0].label, product->name + " total");
    EXPECT_TRUE(model.charts().productModelsPending(product->id, today));
    EXPECT_TRUE(model.charts().productChartAvailable(*product, today));

    model.spend().loadModelSpend(today, product->id);
    ASSERT_TRUE(idle(model));
    EXPECT_FALSE(model.charts().productModelsPending(product->id, today));
    auto after = model.charts().productHistory(product->id, product->name, today);
    ASSERT_TRUE(after);
    const std::vector<QString> top = ProductSpendChart::topModels(&*product);
    ASSERT_FALSE(after->groups.empty());
    double sum = 0;
    for (const UsageHistory::Group& group : after->groups) {
        sum += group.spend;
        // The catch-all group stands for no single model, so its id is not looked for.
        if (!group.isOther) {
            EXPECT_NE(std::find(top.begin(), top.end(), group.id), top.end())
                << group.id.toStdString();
        }
    }
    EXPECT_NE(after->groups[0].id, "total");
    // The split moves no spend: the groups, the catch-all included, add up to the former total,
    // within rounding.
    EXPECT_NEAR(sum, before->groups[0].spend, 1e-6);
}
