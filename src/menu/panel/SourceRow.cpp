/*
 * Turns one spend source, looked up by key in the menu body, into the texts of a row, and decides
 * when its hover card shows. The texts are worked out from the body when read; this code keeps no
 * copy of the source. Pointer events go into `hover_`, which asks for a claim and reports when its
 * showing state changes. A claim writes the row's key into the panel's `activeHover`, and the card
 * is presented only while that key is still this row's.
 */
#include "menu/panel/SourceRow.h"

#include "companion/Companion.h"
#include "companion/PanelState.h"
#include "companion/UsageReads.h"
#include "menu/panel/MenuBody.h"
#include "menu/panel/MenuPanelModel.h"
#include "usage/HarnessModelBreakdown.h"
#include "usage/NumberFormat.h"

#include <cmath>

QString SourceRow::detail(const AISpend::Source& source,
                          const std::vector<UsageHistory::Group>& chartGroups) {
    if (source.id == AISpend::Source::corvaneRestID)
        return QStringLiteral("Untagged requests and other keys");
    // Unclassified entries are passed over and the first other one names the line. With none left,
    // an amount of 0.005 gives "No model detail" and 0.004 gives "No usage".
    const HarnessModelBreakdown breakdown(source, chartGroups, 4);
    for (const HarnessModelBreakdown::Row& row : breakdown.rows)
        if (row.id != QLatin1String("unclassified"))
            return row.label;
    return source.amount >= 0.005 ? QStringLiteral("No model detail") : QStringLiteral("No usage");
}

QString SourceRow::amount(const AISpend::Source& source, bool loading) {
    return loading ? QStringLiteral("$0.00") : Wire::money(source.amount);
}

QString SourceRow::tokens(const AISpend::Source& source) {
    if (!(source.tokens >= 1))
        return {};
    return Wire::compactCount(source.tokens) + QStringLiteral(" tokens");
}

SourceRow::SourceRow(QObject* parent) : QObject(parent) {
    connect(&hover_, &HarnessHover::showingChanged, this, &SourceRow::showingChanged);
    connect(&hover_, &HarnessHover::claimRequested, this, [this] {
        if (Companion* c = body_ ? body_->companion() : nullptr)
            c->panel().setActiveHover(key_);
    });
}

void SourceRow::setBody(MenuBody* body) {
    if (!body_.set(body))
        return;
    body_.on(&MenuBody::changed, &SourceRow::changed);
    // A null body has no panel to listen to, but both signals below still go out so that bindings
    // drop the old body's values.
    if (body) {
        body_.on(body->panel(), &MenuPanelModel::activeHoverChanged, &SourceRow::presentedChanged);
        body_.on(body->panel(), &MenuPanelModel::extensionModeChanged,
                 &SourceRow::presentedChanged);
    }
    emit changed();
    emit presentedChanged();
}

void SourceRow::setKey(const QString& key) {
    key_ = key;
    emit changed();
}

std::optional<AISpend::Source> SourceRow::source() const {
    const auto* row = body_ ? body_->row(key_) : nullptr;
    if (!row || !row->source())
        return std::nullopt;
    return *row->source();
}

QString SourceRow::name() const {
    const auto s = source();
    return s ? s->name : QString();
}

QString SourceRow::tile() const {
    const auto s = source();
    return s ? s->tile : QString();
}

QString SourceRow::detail() const {
    const auto s = source();
    // source() finds nothing without a body, so `body_` is set whenever `s` is.
    return s ? detail(*s, body_->state().chartGroups) : QString();
}

bool SourceRow::loading() const {
    return body_ && body_->state().harnessesLoading;
}

QString SourceRow::amount() const {
    const auto s = source();
    return s ? amount(*s, loading()) : QString();
}

QString SourceRow::tokens() const {
    const auto s = source();
    // The count stays empty while loading, whereas amount() shows "$0.00" in that time.
    return s && !loading() ? tokens(*s) : QString();
}

bool SourceRow::isRest() const {
    return key_ == QStringLiteral("spend:") + AISpend::Source::corvaneRestID;
}

bool SourceRow::presented() const {
    const Companion* c = body_ ? body_->companion() : nullptr;
    return c && c->panel().activeHover() == key_ && hover_.showing() && !c->panel().extensionMode();
}

void SourceRow::entered() {
    hover_.rowEntered();
}

void SourceRow::left() {
    hover_.rowLeft();
}

void SourceRow::cardHovered(bool hovering) {
    hover_.setCardHovered(hovering);
}

void SourceRow::dismissed() {
    hover_.hide();
    release();
}

void SourceRow::release() {
    Companion* c = body_ ? body_->companion() : nullptr;
    // Another row may have claimed the panel since; clearing the key without this check would take
    // that row's card down.
    if (c && c->panel().activeHover() == key_)
        c->panel().setActiveHover(std::nullopt);
}

void SourceRow::showingChanged() {
    emit presentedChanged();
    Companion* c = body_ ? body_->companion() : nullptr;
    if (!c)
        return;
    // Hiding gives the claim back. Showing loads the key totals for the rest row alone, as no
    // other row's card needs them from here.
    if (!hover_.showing())
        release();
    else if (isRest())
        c->usage().loadKeyTotals(); // the card's key hint reads them
}
