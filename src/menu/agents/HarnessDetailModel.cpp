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

namespace {

QVariant optional(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

} // namespace

void HarnessDetailModel::setHarness(const QString& id) {
    if (id == harness_)
        return;
    harness_ = id;
    invalidate();
}

QVariantMap HarnessDetailModel::build(const CompanionWatch& c) {
    std::optional<Harness> harness;
    for (const Harness& h : c.harnessActions().harnesses())
        if (h.harness == harness_)
            harness = h;
    if (!harness)
        return {};
    HarnessDetail::Input in;
    in.id = harness_;
    in.rowName = harness->rowName();
    in.range = c.selection().historyRange();
    in.cardUsage = c.rows().harnessCardUsage(harness_);
    in.cardUsageIsCurrent = in.cardUsage && in.cardUsage->second.key() == in.range.key();
    in.cardLoading = c.rows().harnessCardLoading(harness_);
    in.cardError = c.rows().harnessCardError(harness_);
    in.spendLoading = c.spend().loading(in.range);
    in.direct = c.rows().directSpend(harness_);
    if (const Usage* usage = c.usage().of(in.range))
        in.spendBasis = usage->summary.prefersBilled();
    in.rowSpend = c.rows().rowSpend(harness_);
    in.metric = c.selection().historyMetric();
    in.chartGroups = c.charts().chartGroups();
    in.now = ViewEnvironment::current().clock->now();
    const HarnessDetail d = HarnessDetail::make(in);

    std::optional<UsageHistory> history;
    if (c.charts().harnessChartAvailable(harness_, in.range))
        history = c.charts().harnessHistory(harness_, in.range);

    std::optional<QDateTime> staleSince;
    if (const auto spend = c.spend().spendData(in.range))
        staleSince = spend->staleSince();
    const QString freshness = SourceDetailModel::freshness(staleSince, in.now);

    QVariantList strategies;
    for (const HarnessDetail::Strategy& s : d.strategies)
        strategies.push_back(
            QVariantMap{{"id", s.id}, {"label", s.label}, {"amount", s.amount}, {"time", s.time}});
    QVariantList parts;
    for (const HarnessDetail::DirectPart& p : d.directParts)
        parts.push_back(
            QVariantMap{{"name", p.name},
                        {"amount", p.amount},
                        {"lines", ModelBreakdownListModel::lines(p.models, HistoryMetric::cost)}});
    return {
        {"name", d.name},
        {"width", RowLayout::detailCardWidth(history, in.metric, d.breakdowns)},
        {"header", int(d.header)},
        {"headerTotal", d.headerTotal},
        {"through", d.through},
        {"throughValue", optional(d.throughValue)},
        {"throughLoading", d.throughLoading},
        {"block", int(d.block)},
        {"error", d.error},
        {"tokens", d.tokens},
        {"figure", d.figure},
        {"figureIsSavings", d.figureIsSavings},
        {"window", d.window},
        {"caption", d.caption},
        {"models",
         d.models ? ModelBreakdownListModel::lines(*d.models, in.metric) : QVariantList()},
        {"modelsTitle", ModelBreakdownListModel::title(QString(), in.metric).value_or(QString())},
        {"strategiesShown", d.strategiesShown},
        {"strategies", strategies},
        {"unattributed", optional(d.unattributed)},
        {"noStrategies", optional(d.noStrategies)},
        {"direct", int(d.direct)},
        {"directAmount", d.directAmount},
        {"directWindow", d.directWindow},
        {"directFreshness", freshness},
        {"directParts", parts},
        {"directModels", d.directModels
                             ? ModelBreakdownListModel::lines(*d.directModels, HistoryMetric::cost)
                             : QVariantList()},
        {"directEstimated", d.directEstimated}};
}
