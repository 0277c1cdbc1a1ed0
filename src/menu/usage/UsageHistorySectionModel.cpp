/*
 * Feeds the usage history section from the companion. `refresh` compares the current range, metric
 * and grouping with the last pass, resets the view flags that belonged to the old ones, rebuilds
 * the header and signals only the groups that moved. The getters answer from the inputs, header
 * and range stored by that pass, so they agree with each other. Choices made in the view go out to
 * the companion's history and do not touch the stored range directly.
 */
#include "menu/usage/UsageHistorySectionModel.h"

#include "charts/HoverHold.h"
#include "charts/UsageHistoryChartModel.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/usage/PillRowFit.h"
#include "ui/Flag.h"
#include "ui/Metrics.h"
#include "ui/Typeface.h"
#include "ui/ViewEnvironment.h"
#include "usage/NumberFormat.h"

#include <QColor>
#include <QFontMetricsF>
#include <bit>
#include <cstdint>

namespace {

const QString rangeMode = QStringLiteral("range");

// One running hash; markers tell an absent value from any present one. Every step goes through
// a 64-bit finalizer, so that a change anywhere in a value reaches the 31 bits kept.
class Mixer {
public:
    // Each step starts from the previous result, so the order of the adds counts. The xor, the
    // addition, the shifts and the odd multipliers can all be undone, so two different numbers
    // added to the same state never give the same 64-bit state; collisions come only from hashing
    // text and from the final cut.
    void add(std::uint64_t v) {
        std::uint64_t z = h_ ^ v;
        z += 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        h_ = z ^ (z >> 31);
    }
    void add(const QString& text) { add(std::uint64_t(qHash(text))); }
    // Minus zero equals zero but has other bits; mapping both to 0.0 keeps equal values at equal
    // hashes.
    void add(double v) { add(std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v)); }
    void add(const std::optional<double>& v) {
        // The cast picks the integer overload; a plain int would convert equally well to the
        // integer and the double one and not compile.
        add(std::uint64_t(v ? 1 : 0));
        if (v)
            add(*v);
    }
    void add(const std::optional<QString>& v) {
        add(std::uint64_t(v ? 1 : 0));
        if (v)
            add(*v);
    }
    // Dropping the sign bit and everything above it keeps the result a non-negative int.
    int value() const { return int(h_ & 0x7fffffff); }

private:
    std::uint64_t h_ = 0;
};

UsageHeader::Coverage coverageOf(SpendReads::Coverage coverage) {
    switch (coverage) {
    case SpendReads::Coverage::complete:
        return UsageHeader::Coverage::complete;
    case SpendReads::Coverage::loading:
        return UsageHeader::Coverage::loading;
    case SpendReads::Coverage::partial:
        return UsageHeader::Coverage::partial;
    }
    // Reached only by a value outside the three cases above.
    return UsageHeader::Coverage::complete;
}

} // namespace

// The flags and holds are children of this object, so Qt deletes them with it. Only `rateHover_`
// and `split_` are connected to `refresh`, because they are the two that `read` passes into the
// header.
UsageHistorySectionModel::UsageHistorySectionModel(QObject* parent)
    : CompanionViewModel(parent), other_(new Flag(false, this)), split_(new Flag(false, this)),
      reveal_(new Flag(false, this)), budgetHover_(new HoverHold(this)),
      rateHover_(new HoverHold(this)), rightRateHover_(new HoverHold(this)) {
    // The left token-rate card keeps the left side enabled while it shows; the split switch
    // folds the list.
    connect(rateHover_, &HoverHold::showingChanged, this, &UsageHistorySectionModel::refresh);
    connect(split_, &Flag::valueChanged, this, &UsageHistorySectionModel::refresh);
}

UsageHistorySectionModel::~UsageHistorySectionModel() = default;

// Time and calendar come from the companion while there is one, so labels, day counts and range
// keys share its clock; otherwise the view environment's time and the local calendar serve.
QDateTime UsageHistorySectionModel::now() const {
    return model() ? model()->currentTime() : ViewEnvironment::now();
}

Calendar UsageHistorySectionModel::calendar() const {
    return model() ? model()->localCalendar() : Calendar::local();
}

void UsageHistorySectionModel::setPanel(MenuPanelModel* panel) {
    if (panel_ == panel)
        return;
    // Stored before the companion is switched, so handlers of the signals sent there already see
    // the new panel. A null panel clears the companion too.
    panel_ = panel;
    setCompanion(panel ? panel->companionObject() : nullptr);
    emit panelChanged();
}

void UsageHistorySectionModel::setCompanion(QObject* companion) {
    // A new model's first pass sets the window's metric and grouping without resetting.
    metric_.reset();
    // `refresh` tests only `metric_` before it dereferences both, so the two must be cleared and
    // set together.
    grouping_.reset();
    CompanionViewModel::setCompanion(companion);
    // Sent without a comparison, since a refresh without a model stops before it signals anything.
    emit headerChanged();
    emit rangesChanged();
    emit chartChanged();
}

UsageHeader::Inputs UsageHistorySectionModel::read(const CompanionWatch& c) const {
    UsageHeader::Inputs in;
    in.range = c.selection().historyRange();
    in.settled = c.rangeSettled();
    // Even a settled range may have no usage; the field then stays empty, and the header stays
    // pending unless the range failed.
    if (in.settled)
        if (const Usage* usage = c.usage().of(in.range))
            in.usage = *usage;
    in.limit = c.charts().effectiveLimit();
    in.pendingSync = c.charts().effectiveLimitPendingSync();
    in.totalSpend = c.charts().totalSpend(in.range);
    in.totalTokens = c.charts().totalTokens(in.range);
    // Sources of 2.50 and 1.25 add up to 3.75; no sources leave both sums at 0.
    for (const AISpend::Source& source : c.charts().outsideCorvane(in.range)) {
        in.outsideAmount += source.amount;
        in.outsideTokens += source.tokens;
    }
    in.coverage = coverageOf(c.spend().coverage(in.range));
    in.rangeFailed = c.usage().state().rangeFailed.count(in.range.key(now(), calendar())) > 0;
    in.spendLoading = c.spend().loading(in.range);
    in.headerStale = c.charts().headerStale(in.range);
    in.usageStale = c.usage().stale(in.range);
    in.rateHoverShowing = rateHover_->showing();
    in.splitOpen = split_->value().toBool();
    return in;
}

// Runs one pass, and another for as long as something called back in meanwhile. Closing
// `rateHover_` on a range change, for example, can send `showingChanged`, which lands here again:
// the inner call only sets `again_` and returns, and the outer loop then rebuilds the header with
// the card closed. A nested caller therefore must not expect the new state on return.
void UsageHistorySectionModel::refresh() {
    // Resets below close holds and clear flags, which call back in: one pass at a time.
    if (refreshing_) {
        again_ = true;
        return;
    }
    refreshing_ = true;
    do {
        again_ = false;
        // Leaves the loop, not the function: `refreshing_` has to be cleared at the end, or every
        // later refresh would be turned away.
        if (!model())
            break;
        const CompanionWatch& c = *model();
        const HistoryRange range = c.selection().historyRange();
        const HistoryMetric metric = c.charts().chartMetric(range);
        const UsageGrouping grouping = c.charts().chartGrouping(range);
        const bool known = metric_.has_value();
        const bool rangeMoved = known && !(range == range_);
        const bool metricMoved = known && metric != *metric_;
        const bool groupingMoved = known && !(grouping == *grouping_);
        // Stored before the resets below, so a second pass finds nothing moved, does not reset
        // again and lets the loop end.
        range_ = range;
        metric_ = metric;
        grouping_ = grouping;
        if (rangeMoved || metricMoved || groupingMoved)
            other_->setValue(false);
        if (rangeMoved || groupingMoved)
            reveal_->setValue(false);
        // Only a range the user picked closes the token-rate cards, not the default deciding.
        if (rangeMoved && c.selection().pickedRange()) {
            rateHover_->close();
            rightRateHover_->close();
        }

        const UsageHeader::Inputs inputs = read(c);
        const UsageHeader header = UsageHeader::make(inputs, now(), calendar());
        // The revisions are computed from `inputs_` and `header_`, so the old ones must be taken
        // before both are overwritten. They catch changes that leave the header equal, such as
        // tokens moving from one day to another under the same totals.
        const int oldRate = rateRevision();
        const int oldBudget = budgetRevision();
        const bool wasSettled = inputs_.settled;
        inputs_ = inputs;
        const bool headerMoved = !(header == header_);
        header_ = header;
        if (headerMoved || oldRate != rateRevision() || oldBudget != budgetRevision() ||
            wasSettled != inputs_.settled)
            emit headerChanged();

        // The spinner until the header is settled, then the frame's choice of chart.
        UsageHistoryChartModel::Choice choice;
        // Until the range is settled the default choice stands, and no chart data is read for it.
        if (inputs_.settled) {
            const ChartData data = c.charts().chartData(range);
            choice = UsageHistoryChartModel::choose(data.history, data.failed,
                                                    range.days(now(), calendar()) == 1);
        }
        const UsageHistoryChartModel::State kind = choice.state;
        const double height = choice.height;
        if (kind != chartKind_ || height != chartHeight_) {
            chartKind_ = kind;
            chartHeight_ = height;
            emit chartChanged();
        }
        const std::optional<QString> mode = c.panel().extensionMode();
        // `rangeSelection` depends on the range, the mode and the settled state, so a move in one
        // of them has to be signalled.
        if (rangeMoved || mode != extensionMode_ || wasSettled != inputs_.settled) {
            extensionMode_ = mode;
            emit rangesChanged();
        }
    } while (again_);
    refreshing_ = false;
}

// Built on demand from the last pass. The figure exists only when limit and total spend were both
// there, so a limit alone gives no card.
std::optional<BudgetCard> UsageHistorySectionModel::budgetCard() const {
    if (!inputs_.limit || !header_.figure)
        return std::nullopt;
    return BudgetCard::make(*inputs_.limit, *header_.figure, inputs_.pendingSync, range_, now(),
                            calendar());
}

BudgetCardValue UsageHistorySectionModel::budgetCardValue() const {
    const std::optional<BudgetCard> card = budgetCard();
    return card ? BudgetCardValue::of(*card) : BudgetCardValue();
}

UsageHeaderValue UsageHistorySectionModel::headerValue() const {
    return UsageHeaderValue::of(header_);
}

// One row per part in the split's order, and none without a split. The share goes out twice, as
// percent text and as the raw number.
QList<CostSplitPartValue> UsageHistorySectionModel::splitParts() const {
    QList<CostSplitPartValue> parts;
    if (!header_.split)
        return parts;
    const QLocale locale;
    for (const CostSplit::Part& part : header_.split->parts) {
        CostSplitPartValue line;
        line.id = part.id();
        line.label = part.label();
        line.amount = Wire::money(part.amount, locale);
        line.share = Wire::percent(part.share, locale);
        line.fraction = part.share;
        line.color = QColor(QRgb(part.fillHex()));
        parts.append(line);
    }
    // The unbilled amount comes last as a row marked `note`; it gets no share, as it is not part
    // of the total.
    if (header_.split->unbilledNote) {
        CostSplitPartValue note;
        note.id = QStringLiteral("note");
        note.label = QStringLiteral("Unbilled shared keys (not counted)");
        note.amount = Wire::money(*header_.split->unbilledNote, locale);
        note.note = true;
        parts.append(note);
    }
    return parts;
}

// Condenses the figures the budget card is made from into one int, so that a change in them can be
// noticed without comparing cards. Different contents can in rare cases share a number, since only
// 31 bits remain.
int UsageHistorySectionModel::budgetRevision() const {
    Mixer m;
    m.add(std::uint64_t(qHash(range_)));
    if (inputs_.limit) {
        m.add(inputs_.limit->spent);
        m.add(inputs_.limit->amount);
    }
    if (const auto& f = header_.figure) {
        m.add(f->value);
        m.add(f->detail);
        m.add(std::uint64_t(f->enforced));
        m.add(f->share);
        m.add(f->used);
        m.add(f->pendingSync);
    }
    m.add(inputs_.pendingSync);
    return m.value();
}

int UsageHistorySectionModel::rateRevision() const {
    return rateRevision(header_.rate, inputs_.usage ? &*inputs_.usage : nullptr, range_,
                        header_.rateLoading);
}

// Works from its arguments alone; `usage` may be null and then counts as absent token figures and
// no days. The days go in one by one: if two days with 10 and 20 tokens swap their counts, the
// totals stay the same but the days are mixed in differently.
int UsageHistorySectionModel::rateRevision(const std::optional<QString>& rate, const Usage* usage,
                                           const HistoryRange& range, bool loading) {
    Mixer m;
    m.add(std::uint64_t(qHash(range)));
    m.add(rate);
    m.add(std::uint64_t(loading));
    m.add(usage ? valueOf(usage->inputTokens) : std::nullopt);
    m.add(usage ? valueOf(usage->cachedInputTokens) : std::nullopt);
    if (usage)
        for (const Usage::Day& day : usage->days()) {
            m.add(day.date);
            m.add(valueOf(day.estimatedCostUsd()));
            m.add(valueOf(day.totalTokens));
        }
    return m.value();
}

// The presets plus exactly one more entry, the current custom range or the empty slot.
// `rangeSelection` relies on that entry being last, and the ids, labels, icons and reselect flags
// are all built from this list, so they match by index.
std::vector<HistoryRange> UsageHistorySectionModel::items() const {
    std::vector<HistoryRange> list = HistoryRange::presets();
    list.push_back(range_.isCustom() ? range_ : HistoryRange::customSlot());
    return list;
}

QVariantList UsageHistorySectionModel::rangeItems() const {
    QVariantList ids;
    for (const HistoryRange& r : items())
        ids.append(r.id());
    return ids;
}

QStringList UsageHistorySectionModel::rangeLabels() const {
    QStringList labels;
    const HistoryRange slot = HistoryRange::customSlot();
    for (const HistoryRange& r : items())
        labels.append(r == slot ? QStringLiteral("Custom range") : r.shortLabel(now(), calendar()));
    return labels;
}

QStringList UsageHistorySectionModel::rangeIcons() const {
    QStringList icons;
    // Only the empty slot is an icon; a range picked there shows its dates.
    const HistoryRange slot = HistoryRange::customSlot();
    for (const HistoryRange& r : items())
        icons.append(r == slot ? QStringLiteral("calendar") : QString());
    return icons;
}

namespace {

// The pills and the group-by button share one font.
QFontMetricsF rowFont() {
    return QFontMetricsF(Typeface::font(Metrics::detailSize(), QFont::DemiBold));
}

// `value(i)` gives an empty string past the end, so an icon list shorter than the labels counts as
// pills without icons.
std::vector<PillRowFit::Pill> pillsOf(const QStringList& labels, const QStringList& icons) {
    const QFontMetricsF metrics = rowFont();
    std::vector<PillRowFit::Pill> pills;
    for (int i = 0; i < labels.size(); ++i)
        pills.push_back({metrics.horizontalAdvance(labels[i]), !icons.value(i).isEmpty()});
    return pills;
}

} // namespace

double UsageHistorySectionModel::pillPadding(double rowWidth, const QStringList& labels,
                                             const QStringList& icons, const QString& grouping) {
    return PillRowFit::padding(pillsOf(labels, icons), rowFont().horizontalAdvance(grouping),
                               rowWidth);
}

// Measures the same pills in the same font as `pillPadding`; both must keep doing so, or the
// padding would be worked out for a different row than the wrapping.
bool UsageHistorySectionModel::groupByWraps(double rowWidth, const QStringList& labels,
                                            const QStringList& icons, const QString& grouping) {
    return PillRowFit::wraps(pillsOf(labels, icons), rowFont().horizontalAdvance(grouping),
                             rowWidth);
}

// Uses the same `isCustom` test by which `chooseRange` opens the picker, so the flagged pill is
// the one where a repeated click still has something to do.
QList<bool> UsageHistorySectionModel::rangeReselects() const {
    QList<bool> flags;
    for (const HistoryRange& r : items())
        flags.append(r.isCustom());
    return flags;
}

// An invalid variant until the range is settled, so no pill is named too early. In range mode the
// last pill is named even while a preset is still the current range.
QVariant UsageHistorySectionModel::rangeSelection() const {
    if (!inputs_.settled)
        return {};
    if (extensionMode_ == rangeMode)
        return items().back().id();
    return range_.id();
}

// Does nothing for an unknown id. The loop walks its own copy of the list, so a refresh set off by
// the selection cannot change it midway.
void UsageHistorySectionModel::chooseRange(const QString& id) {
    if (!model())
        return;
    for (const HistoryRange& r : items()) {
        if (r.id() != id)
            continue;
        if (r.isCustom())
            model()->history().openRangePicker();
        else
            model()->history().selectRange(r);
        return;
    }
}

// Flips only the flag; its `valueChanged` signal runs `refresh`, which carries the new state into
// the chevron and the list. While the header waits, the list stays folded whatever the flag says.
void UsageHistorySectionModel::toggleSplit() {
    if (header_.split)
        split_->setValue(!split_->value().toBool());
}

void UsageHistorySectionModel::retryChart() {
    if (model())
        model()->history().retryChart();
}

// Stays set until the range or grouping moves or the section disappears; a metric change alone
// keeps it.
void UsageHistorySectionModel::spinnerShown() {
    reveal_->setValue(true);
}

// Puts the view state back so that the section starts folded next time. A change to `split_` or
// `rateHover_` here runs `refresh`, so the header follows at once.
void UsageHistorySectionModel::disappeared() {
    other_->setValue(false);
    split_->setValue(false);
    reveal_->setValue(false);
    rateHover_->close();
    rightRateHover_->close();
}
