/*
 * Holds the card's inputs, the figures derived from them and the pointer state, and reports every
 * change through the one changed() signal. New inputs, from the section or setInputs, go through
 * rebuild(), which derives points, history, lines and scale. Hover and focus only alter their own
 * fields; the getters combine these with the stored figures each time they are read. An index or
 * model id left over from older data is filtered on reading, so rebuild() need not clear it.
 */
#include "menu/usage/TokenRateCardModel.h"

#include "charts/Haptics.h"
#include "menu/usage/UsageHistorySectionModel.h"
#include "ui/Colors.h"
#include "ui/ViewEnvironment.h"

#include <QColor>

namespace {

// The uncached part of the mix: white 0.72, opaque.
const QColor uncachedColor = QColor::fromRgbF(0.72f, 0.72f, 0.72f);

} // namespace

TokenRateCardModel::TokenRateCardModel(QObject* parent) : QObject(parent) {}

void TokenRateCardModel::setSection(UsageHistorySectionModel* section) {
    if (!section_.set(section))
        return;
    const auto take = [this] {
        if (!section_)
            return;
        const UsageHeader& header = section_->header();
        rate_ = header.rate;
        usage_ = section_->inputs().usage;
        range_ = section_->range();
        loading_ = header.rateLoading;
        rebuild();
    };
    // The signal tells only of later changes, so take also runs once directly to load the
    // section's present figures.
    section_.on(&UsageHistorySectionModel::headerChanged, take);
    take();
}

void TokenRateCardModel::setInputs(std::optional<QString> rate, std::optional<Usage> usage,
                                   HistoryRange range, bool loading) {
    rate_ = std::move(rate);
    usage_ = std::move(usage);
    range_ = std::move(range);
    loading_ = loading;
    rebuild();
}

// The order matters: the lines need the points and the history, and the scale needs the points and
// the lines.
void TokenRateCardModel::rebuild() {
    const Usage* usage = usage_ ? &*usage_ : nullptr;
    points_ = TokenRateCard::dailyPoints(usage);
    history_.reset();
    fallback_.clear();
    if (usage) {
        // The section's clock and calendar are used when there is one, so that the range's days
        // are counted as the section counts them.
        const QDateTime now = section_ ? section_->now() : ViewEnvironment::now();
        const Calendar calendar = section_ ? section_->calendar() : Calendar::local();
        // The flag is true when the range covers exactly one day. The estimated basis matches the
        // estimated cost that dailyPoints uses, so model lines and the total line are comparable.
        history_ = UsageHistory(*usage, range_.days(now, calendar) == 1,
                                UsageHistory::CostBasis::estimated());
        fallback_ = TokenRateCard::fallbackBreakdownRows(*usage);
    }
    lines_ = TokenRatePlot::lines(points_, history_ ? &*history_ : nullptr);
    scale_ = TokenRatePlot::scale(points_, lines_);
    emit changed();
}

std::vector<QString> TokenRateCardModel::dates() const {
    std::vector<QString> out;
    for (const auto& p : points_)
        out.push_back(p.date);
    return out;
}

QStringList TokenRateCardModel::dateKeys() const {
    QStringList out;
    for (const auto& p : points_)
        out.append(p.date);
    return out;
}

std::optional<int> TokenRateCardModel::shownIndex() const {
    return TokenRateCard::shownIndex(hoverIndex_, points_.size());
}

std::optional<QString> TokenRateCardModel::focusedLine() const {
    return TokenRatePlot::focused(lines_, focusedModel_);
}

HistoryPlotModel TokenRateCardModel::plotModel() const {
    return TokenRatePlot::plotModel(points_, lines_, scale_, focusedLine());
}

// A finished load without a rate text still shows the skeleton.
bool TokenRateCardModel::skeleton() const {
    return loading_ || !rate_;
}

QString TokenRateCardModel::headlineRate() const {
    return TokenRateCard::headlineRate(rate_, points_, hoverIndex_);
}

QString TokenRateCardModel::headlineDate() const {
    return TokenRateCard::headlineDate(points_, hoverIndex_, range_,
                                       section_ ? section_->now() : ViewEnvironment::now(),
                                       section_ ? section_->calendar() : Calendar::local());
}

std::optional<TokenRateCard::TokenMix> TokenRateCardModel::mix() const {
    return TokenRateCard::tokenMix(points_, usage_ ? &*usage_ : nullptr, hoverIndex_);
}

QString TokenRateCardModel::mixCaption() const {
    const auto m = mix();
    return m ? TokenRateCard::mixCaption(*m) : QString();
}

QString TokenRateCardModel::mixShare() const {
    const auto m = mix();
    return m ? TokenRateCard::mixShare(*m) : QString();
}

// Zero parts are left out, so a fully cached mix gives one value. mixColors repeats the same tests
// in the same order; change both together, or values and colors no longer pair up by index.
QList<double> TokenRateCardModel::mixValues() const {
    QList<double> values;
    if (const auto m = mix()) {
        if (m->cached > 0)
            values.append(m->cached);
        if (m->uncached > 0)
            values.append(m->uncached);
    }
    return values;
}

QList<QColor> TokenRateCardModel::mixColors() const {
    QList<QColor> colors;
    if (const auto m = mix()) {
        if (m->cached > 0)
            colors.append(Colors::corvaneAccent());
        if (m->uncached > 0)
            colors.append(uncachedColor);
    }
    return colors;
}

double TokenRateCardModel::mixTotal() const {
    const auto m = mix();
    return m ? m->cached + m->uncached : 0;
}

// The history's rows depend on the hovered day and are built on each call. The fallback is used
// when there is no history or none of its groups has tokens, and it ignores the hover.
std::vector<TokenRateCard::BreakdownRow> TokenRateCardModel::rows() const {
    if (history_) {
        auto rows = TokenRateCard::breakdownRows(*history_, hoverIndex_);
        if (!rows.empty())
            return rows;
    }
    return fallback_;
}

QList<TokenRateRowValue> TokenRateCardModel::rowValues() const {
    QList<TokenRateRowValue> out;
    for (const auto& row : rows()) {
        TokenRateRowValue line;
        line.id = row.id;
        line.label = row.label;
        // QColor built from a QRgb ignores the alpha bits, so a plain RGB value comes out opaque.
        line.color = QColor(QRgb(row.hex));
        line.cacheText = row.cacheText;
        line.rateText = row.rateText;
        line.opacity = TokenRateCard::rowOpacity(row, interactive(), focusedModel_);
        out.append(line);
    }
    return out;
}

void TokenRateCardModel::hoverAt(double x, double width) {
    const std::optional<int> index = TokenRatePlot::nearest(x, int(points_.size()), width);
    // Pointer moves within the same day stop here and cause no repaint.
    if (index == hoverIndex_)
        return;
    // This has to run before hoverIndex_ is overwritten, since the tick is judged on the step from
    // the old day to the new one.
    if (index && Haptics::enabled() && TokenRatePlot::ticks(hoverIndex_, *index, dates(), width))
        Haptics::snap();
    hoverIndex_ = index;
    emit changed();
}

void TokenRateCardModel::hoverEnded() {
    if (!hoverIndex_)
        return;
    hoverIndex_.reset();
    emit changed();
}

void TokenRateCardModel::rowEntered(const QString& id) {
    if (!interactive())
        return;
    focusedModel_ = id;
    emit changed();
}

void TokenRateCardModel::rowLeft(const QString& id) {
    // Entering the next row may be reported before leaving the last one. Comparing the ids keeps
    // that late leave from clearing the new row's focus.
    if (!interactive() || focusedModel_ != id)
        return;
    focusedModel_.reset();
    emit changed();
}

void TokenRateCardModel::appear() {
    if (appeared_)
        return;
    appeared_ = true;
    emit changed();
}

// Clears the pointer state but leaves appeared_ set, so a later appear() on the same model does
// nothing.
void TokenRateCardModel::disappear() {
    hoverIndex_.reset();
    focusedModel_.reset();
    emit changed();
}
