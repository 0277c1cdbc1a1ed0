/*
 * Builds a source's detail card in two steps. read() gathers an Input from the followed body and
 * its companion model, and the static content() turns that into finished texts, lines and a width
 * without looking at anything else. The result is stored, so the getters return parts of one
 * consistent snapshot. A new body, a new key or a change of the body starts the whole pass again.
 */
#include "menu/panel/SourceDetailModel.h"

#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "menu/panel/MenuBody.h"
#include "menu/panel/ModelBreakdownListModel.h"
#include "platform/Clock.h"
#include "ui/ViewEnvironment.h"
#include "usage/NumberFormat.h"
#include "usage/RowLayout.h"

QString SourceDetailModel::freshness(const std::optional<QDateTime>& date, const QDateTime& now) {
    if (!date)
        return QStringLiteral("Up to 3 hours delayed");
    // Both moments are compared as local dates, so 23:50 yesterday gets its date even if only
    // minutes have passed.
    const bool today = date->toLocalTime().date() == now.toLocalTime().date();
    return QStringLiteral("As of ") + Wire::time(*date, !today);
}

SourceDetailModel::Content SourceDetailModel::content(const Input& in) {
    const AISpend::Source& s = in.source;
    const bool rest = s.id == AISpend::Source::corvaneRestID;
    Content c;
    c.name = s.name;
    c.amount = Wire::money(s.amount);
    // The source with the rest id never counts as loading, and its detail line shows tokens
    // instead of freshness.
    c.loading = !rest && in.spendLoading;
    c.window = in.window;
    c.windowDetail = rest ? Wire::compactCount(s.tokens) + QStringLiteral(" tokens")
                          : freshness(in.staleSince, in.now);
    c.showsChart = s.isFirstParty();

    const HarnessModelBreakdown breakdown(s, in.chartGroups, 4);
    std::vector<std::pair<HarnessModelBreakdown, HistoryMetric>> sizing;
    if (s.own) {
        // The own part leads the copied list, and each part gets its own breakdown, for its lines
        // and for the width.
        std::vector<AISpend::Source::Part> parts{*s.own};
        parts.insert(parts.end(), s.parts.begin(), s.parts.end());
        for (const AISpend::Source::Part& part : parts) {
            const HarnessModelBreakdown models(part.models, in.chartGroups, 4);
            sizing.emplace_back(models, HistoryMetric::cost);
            c.parts.push_back({part.name, Wire::money(part.amount),
                               ModelBreakdownListModel::lines(models, HistoryMetric::cost)});
        }
    } else {
        sizing.emplace_back(breakdown, HistoryMetric::cost);
    }
    // Loading wins over the others. The parts are already filled by then, so the section, not an
    // empty list, tells which block applies.
    if (c.loading) {
        c.section = Section::Loading;
    } else if (s.own) {
        c.section = Section::Parts;
        c.estimated = s.modelsEstimated;
    } else if (!breakdown.isEmpty()) {
        // Used only for a source without an own part; if its breakdown is empty too, the section
        // stays None.
        c.section = Section::Models;
        c.models = ModelBreakdownListModel::lines(breakdown, HistoryMetric::cost);
        c.modelsTitle =
            ModelBreakdownListModel::title(QString(), HistoryMetric::cost).value_or(QString());
        c.estimated = s.modelsEstimated;
    }
    if (rest && in.keyHint)
        c.keyHint = *in.keyHint;
    // Sized from the same breakdowns as the lines, with the chart taken into account when there is
    // one.
    c.width = RowLayout::detailCardWidth(in.chart, HistoryMetric::cost, sizing);
    return c;
}

void SourceDetailModel::setBody(MenuBody* body) {
    if (!body_.set(body))
        return;
    body_.on(&MenuBody::changed, &SourceDetailModel::read);
    read();
}

void SourceDetailModel::setKey(const QString& key) {
    // Even an unchanged key leads to a fresh read and a signal.
    key_ = key;
    read();
}

void SourceDetailModel::read() {
    const auto* row = body_ ? body_->row(key_) : nullptr;
    const CompanionWatch* companion = body_ ? body_->model() : nullptr;
    // When the row, its source or the model is gone, the previous content and source id stay in
    // place, yet the signal is still sent because the key or body may have changed.
    if (!row || !row->source() || !companion) {
        emit changed();
        return;
    }
    Input in;
    in.source = *row->source();
    sourceID_ = in.source.id;
    in.chartGroups = body_->state().chartGroups;
    const HistoryRange range = companion->selection().historyRange();
    in.spendLoading = companion->spend().loading(range);
    // Taken once, so that the window label and the freshness agree on which day is today.
    in.now = ViewEnvironment::current().clock->now();
    in.window = range.windowLabel(in.now);
    if (const auto spend = companion->spend().spendData(range))
        in.staleSince = spend->staleSince();
    in.keyHint = companion->rows().restKeyHint(in.source);
    // The history is fetched only for a first-party source with a chart available in this range.
    // showsChart depends on the source alone, so it can be true while this stays empty.
    if (in.source.isFirstParty() && companion->charts().productChartAvailable(in.source, range))
        in.chart = companion->charts().productHistory(in.source.id, in.source.name, range);
    content_ = content(in);
    emit changed();
}
