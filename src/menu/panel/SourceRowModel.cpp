/*
 * Supplies the texts of one spend row and the state of its hover card, reading the body and,
 * through its model, the panel and usage objects. A change of body or key emits `changed`, on
 * which the getters look the source up again. For the card, `hover_` tracks the pointer while the
 * panel's `activeHover` names the row that holds the claim. Both must agree before presented() is
 * true, and the row gives the claim back when its hover ends.
 */
#include "menu/panel/SourceRowModel.h"

#include "companion/PanelState.h"
#include "companion/UsageReads.h"
#include "menu/panel/MenuBody.h"
#include "menu/panel/MenuPanelModel.h"
#include "usage/HarnessModelBreakdown.h"
#include "usage/NumberFormat.h"

#include <cmath>

QString SourceRowModel::detail(const AISpend::Source& source,
                               const std::vector<UsageHistory::Group>& chartGroups) {
    if (source.id == AISpend::Source::corvaneRestID)
        return QStringLiteral("Untagged requests and other keys");
    // The loop below takes the first entry that is not "unclassified", so the order of
    // `breakdown.rows` decides which label is shown.
    const HarnessModelBreakdown breakdown(source, chartGroups, 4);
    for (const HarnessModelBreakdown::Row& row : breakdown.rows)
        if (row.id != QLatin1String("unclassified"))
            return row.label;
    return source.amount >= 0.005 ? QStringLiteral("No model detail") : QStringLiteral("No usage");
}

QString SourceRowModel::amount(const AISpend::Source& source, bool loading) {
    return loading ? QStringLiteral("$0.00") : Wire::money(source.amount);
}

QString SourceRowModel::tokens(const AISpend::Source& source) {
    // Written as a negated comparison, so a NaN would also end in the empty text; `tokens < 1`
    // would let it through.
    if (!(source.tokens >= 1))
        return {};
    return Wire::compactCount(source.tokens) + QStringLiteral(" tokens");
}

SourceRowModel::SourceRowModel(QObject* parent) : QObject(parent) {
    connect(&hover_, &HarnessHover::showingChanged, this, &SourceRowModel::showingChanged);
    connect(&hover_, &HarnessHover::claimRequested, this, [this] {
        if (const CompanionWatch* c = body_ ? body_->model() : nullptr)
            c->panel().setActiveHover(key_);
    });
}

void SourceRowModel::setBody(MenuBody* body) {
    // When set() reports no change, the connections stay as they are and nothing is emitted.
    if (!body_.set(body))
        return;
    body_.on(&MenuBody::changed, &SourceRowModel::changed);
    if (body) {
        body_.on(body->panel(), &MenuPanelModel::activeHoverChanged,
                 &SourceRowModel::presentedChanged);
        body_.on(body->panel(), &MenuPanelModel::extensionModeChanged,
                 &SourceRowModel::presentedChanged);
    }
    emit changed();
    emit presentedChanged();
}

void SourceRowModel::setKey(const QString& key) {
    key_ = key;
    emit changed();
}

std::optional<AISpend::Source> SourceRowModel::source() const {
    const auto* row = body_ ? body_->row(key_) : nullptr;
    // Two cases end here: no body row has this key, or the row found carries no source. The text
    // getters then return empty strings.
    if (!row || !row->source())
        return std::nullopt;
    return *row->source();
}

QString SourceRowModel::name() const {
    const auto s = source();
    return s ? s->name : QString();
}

QString SourceRowModel::tile() const {
    const auto s = source();
    return s ? s->tile : QString();
}

QString SourceRowModel::detail() const {
    const auto s = source();
    return s ? detail(*s, body_->state().chartGroups) : QString();
}

bool SourceRowModel::loading() const {
    return body_ && body_->state().harnessesLoading;
}

QString SourceRowModel::amount() const {
    const auto s = source();
    // Without a source the amount is empty even while loading; the "$0.00" placeholder needs a
    // source too.
    return s ? amount(*s, loading()) : QString();
}

QString SourceRowModel::tokens() const {
    const auto s = source();
    return s && !loading() ? tokens(*s) : QString();
}

bool SourceRowModel::isRest() const {
    return key_ == QStringLiteral("spend:") + AISpend::Source::corvaneRestID;
}

bool SourceRowModel::presented() const {
    const CompanionWatch* c = body_ ? body_->model() : nullptr;
    // The claim alone is not enough: the pointer state must still be showing, and an open
    // extension mode suppresses the card.
    return c && c->panel().activeHover() == key_ && hover_.showing() && !c->panel().extensionMode();
}

void SourceRowModel::entered() {
    hover_.rowEntered();
}

void SourceRowModel::left() {
    hover_.rowLeft();
}

void SourceRowModel::cardHovered(bool hovering) {
    hover_.setCardHovered(hovering);
}

void SourceRowModel::dismissed() {
    hover_.hide();
    // If hide() has already led to showingChanged(), the claim is gone and the key check in
    // release() makes this second call do nothing.
    release();
}

void SourceRowModel::release() {
    const CompanionWatch* c = body_ ? body_->model() : nullptr;
    if (c && c->panel().activeHover() == key_)
        c->panel().setActiveHover(std::nullopt);
}

void SourceRowModel::showingChanged() {
    emit presentedChanged();
    const CompanionWatch* c = body_ ? body_->model() : nullptr;
    if (!c)
        return;
    if (!hover_.showing())
        release();
    else if (isRest())
        c->usage().loadKeyTotals(); // the card's key hint reads them
}
