/*
 * Gathers what the central model holds about one agent for the chosen range, lets
 * HarnessDetail::make decide the card, and flattens the result into the value its view binds. The
 * rules of the card stay in HarnessDetail; added here are the width, the models' title and the
 * freshness text. Each rebuild starts from an empty value, so nothing of the agent shown before
 * can remain.
 */
#include "menu/agents/HarnessDetailModel.h"

#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "menu/agents/HarnessDetail.h"
#include "menu/panel/ModelBreakdownListModel.h"
#include "menu/panel/SourceDetailModel.h"
#include "platform/Clock.h"
#include "ui/ViewEnvironment.h"
#include "usage/RowLayout.h"

void HarnessDetailModel::setHarness(const QString& id) {
    if (id == harness_)
        return;
    harness_ = id;
    invalidate();
}

void HarnessDetailModel::rebuild(const CompanionWatch* model) {
    // Cleared before the lookup, so a missing model or an unknown agent leaves the default value,
    // with header and block at -1.
    view_ = {};
    const Harness* harness = model ? model->harnessActions().harness(harness_) : nullptr;
    if (!harness)
        return;
    const CompanionWatch& c = *model;
    HarnessDetail::Input in;
    in.id = harness_;
    in.rowName = harness->rowName();
    in.range = c.selection().historyRange();
    in.cardUsage = c.rows().harnessCardUsage(harness_);
    // The card usage may cover another range than the chosen one, so the keys are compared:
    // today's usage under a longer range gives false, and no usage at all gives false too.
    in.cardUsageIsCurrent = in.cardUsage && in.cardUsage->second.key() == in.range.key();
    // The onboarding's preview reads no agent's range: what it holds is all that comes.
    in.cardLoading = !c.isPreview() && c.rows().harnessCardLoading(harness_);
    in.cardError = c.rows().harnessCardError(harness_);
    in.spendLoading = c.spend().loading(in.range);
    in.direct = c.rows().directSpend(harness_);
    // Without usage for the range the basis stays empty, and make then asks the usage for its
    // spend without one.
    if (const Usage* usage = c.usage().of(in.range))
        in.spendBasis = usage->summary.prefersBilled();
    in.rowSpend = c.rows().rowSpend(harness_);
    in.metric = c.selection().historyMetric();
    in.chartGroups = c.charts().chartGroups();
    // Read once, so the window labels and the freshness text are measured from the same moment.
    in.now = ViewEnvironment::current().clock->now();
    const HarnessDetail d = HarnessDetail::make(in);

    // Needed only for the card's width; it stays empty when the agent has no chart for the range.
    std::optional<UsageHistory> history;
    if (c.charts().harnessChartAvailable(harness_, in.range))
        history = c.charts().harnessHistory(harness_, in.range);

    std::optional<QDateTime> staleSince;
    if (const auto spend = c.spend().spendData(in.range))
        staleSince = spend->staleSince();
    const QString freshness = SourceDetailModel::freshness(staleSince, in.now);

    HarnessDetailValue& v = view_;
    v.name = d.name;
    v.width = RowLayout::detailCardWidth(history, in.metric, d.breakdowns);
    // The view gets the enum's position: bar 0, total 1, dash 2. Reordering the enum changes these
    // numbers.
    v.header = int(d.header);
    v.headerTotal = d.headerTotal;
    v.through = d.through;
    // An optional becomes a flag and a text, since the text alone could not tell an absent value
    // from an empty one.
    v.hasThroughValue = d.throughValue.has_value();
    v.throughValue = d.throughValue.value_or(QString());
    v.throughLoading = d.throughLoading;
    v.block = int(d.block);
    v.error = d.error;
    v.tokens = d.tokens;
    v.figure = d.figure;
    v.figureIsSavings = d.figureIsSavings;
    v.window = d.window;
    v.caption = d.caption;
    if (d.models)
        v.models = ModelBreakdownListModel::lines(*d.models, in.metric);
    v.modelsTitle = ModelBreakdownListModel::title(QString(), in.metric).value_or(QString());
    v.strategiesShown = d.strategiesShown;
    for (const HarnessDetail::Strategy& s : d.strategies)
        v.strategies.push_back({s.id, s.label, s.amount, s.time});
    v.hasUnattributed = d.unattributed.has_value();
    v.unattributed = d.unattributed.value_or(QString());
    v.hasNoStrategies = d.noStrategies.has_value();
    v.noStrategies = d.noStrategies.value_or(QString());
    v.direct = int(d.direct);
    v.directAmount = d.directAmount;
    v.directWindow = d.directWindow;
    v.directFreshness = freshness;
    for (const HarnessDetail::DirectPart& p : d.directParts)
        v.directParts.push_back(
            {p.name, p.amount, ModelBreakdownListModel::lines(p.models, HistoryMetric::cost)});
    if (d.directModels)
        v.directModels = ModelBreakdownListModel::lines(*d.directModels, HistoryMetric::cost);
    v.directEstimated = d.directEstimated;
}
