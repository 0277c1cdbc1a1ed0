#include "menu/agents/CleanHarnessRowModel.h"

#include "companion/Account.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/WorkloadReads.h"
#include "menu/agents/ClaudeCheckRow.h"
#include "sessions/RestartController.h"

namespace {

std::optional<bool> wish(const std::map<QString, bool>& pending, const QString& id) {
    const auto found = pending.find(id);
    return found != pending.end() ? std::optional<bool>(found->second) : std::nullopt;
}

QVariantMap target(const QString& label, const Harness& h, std::optional<bool> pending) {
    const ClaudeCheckRow look =
        ClaudeCheckRow::look(h, HarnessActions::canToggleHarness(h), pending);
    return {{"label", label},
            {"id", h.harness},
            {"lit", look.lit},
            {"labelWhite", look.labelWhite},
            {"pillFill", look.pillFill},
            {"pending", look.pending},
            {"boxAccent", look.boxAccent},
            {"mark", int(look.mark)},
            {"disabled", look.disabled},
            {"accessibilityValue", look.accessibilityValue},
            {"tooltip", look.tooltip}};
}

} // namespace

CleanHarnessRowModel::CleanHarnessRowModel(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, &CleanHarnessRowModel::invalidate);
    connect(&hover_, &HarnessHover::claimRequested, this, [this] {
        if (const CompanionWatch* c = model())
            c->panel().setActiveHover(harness_);
    });
    connect(&hover_, &HarnessHover::showingChanged, this, [this] {
        releaseHoverIfHidden();
        emit hoverViewChanged();
    });
    connect(&hover_, &HarnessHover::highlightedChanged, this,
            &CleanHarnessRowModel::hoverViewChanged);
    connect(this, &CleanHarnessRowModel::viewChanged, this,
            &CleanHarnessRowModel::hoverViewChanged);
}

// The row left the panel: its tile stops beating where it is.
CleanHarnessRowModel::~CleanHarnessRowModel() {
    pulse_.stop();
}

const CompanionWatch* CleanHarnessRowModel::model() const {
    return watch_.model();
}

QObject* CleanHarnessRowModel::companionObject() const {
    return watch_.companionObject();
}

void CleanHarnessRowModel::setCompanion(QObject* companion) {
    watch_.watchObject(companion);
    invalidate();
}

void CleanHarnessRowModel::setHarness(const QString& id) {
    if (id == harness_)
        return;
    harness_ = id;
    shown_ = false;
    invalidate();
}

void CleanHarnessRowModel::setInlineRestartApp(const QString& id) {
    if (id == inlineApp_)
        return;
    inlineApp_ = id;
    invalidate();
}

// Off the screen the tile stops where it is; back on it, it starts from the row's state at once.
void CleanHarnessRowModel::setOnScreen(bool on) {
    if (on == onScreen_)
        return;
    onScreen_ = on;
    if (!on) {
        pulse_.stop();
        shown_ = false;
    }
    invalidate();
    emit onScreenChanged();
}

void CleanHarnessRowModel::invalidate() {
    // The pointer took another row: a highlight the keyboard gave yields to it.
    if (const CompanionWatch* c = model();
        c && litByFocus_ && c->panel().activeHover() && *c->panel().activeHover() != harness_) {
        litByFocus_ = false;
        hover_.setHighlighted(false);
    }
    dirty_ = true;
    ensure();
    emit viewChanged();
}

void CleanHarnessRowModel::ensure() {
    if (!dirty_)
        return;
    dirty_ = false;
    rebuild();
}

const CleanHarnessRow& CleanHarnessRowModel::row() {
    ensure();
    return row_;
}

QVariantMap CleanHarnessRowModel::view() {
    ensure();
    return view_;
}

bool CleanHarnessRowModel::known() {
    ensure();
    return record_.has_value();
}

void CleanHarnessRowModel::rebuild() {
    const CompanionWatch* c = model();
    record_.reset();
    if (c)
        for (const Harness& h : c->harnessActions().harnesses())
            if (h.harness == harness_)
                record_ = h;
    if (!record_) {
        // The row is off the panel while its agent is not listed: its tile stops beating, and
        // shows afresh when the agent comes back.
        pulse_.stop();
        shown_ = false;
        row_ = {};
        view_ = {};
        return;
    }
    const Harness& h = *record_;
    CleanHarnessRow::Input in;
    in.harness = h;
    if (h.harness == QLatin1String("claude-code"))
        in.desktop = c->rows().claudeDesktopHarness();
    in.ownWish = wish(c->harnessActions().pendingHarnessChanges(), h.harness);
    if (in.desktop)
        in.desktopPending = wish(c->harnessActions().pendingHarnessChanges(), in.desktop->harness);
    in.confirmingHarness = c->harnessActions().confirmingHarness();
    in.signedIn = c->account().connected();
    in.loading = c->rows().harnessesLoading();
    in.spend = c->rows().rowSpend(h.harness);
    in.tokens = c->rows().rowTokens(h.harness);
    in.modelName = c->workloadReads().modelName(h);
    in.modelHelp = c->workloadReads().modelHelp(h);
    in.routingName = c->workloadReads().routingName(h);
    for (const DesktopAppRestart& app : c->restarts().restartApps())
        in.hasInlineRestart = in.hasInlineRestart || app.id() == inlineApp_;
    row_ = CleanHarnessRow::make(in);

    view_ = {{"name", h.name},
             {"rowName", h.rowName()},
             {"installed", h.installed},
             {"connected", h.connected},
             {"split", row_.split},
             {"confirming", row_.confirming},
             {"enabled", row_.enabled},
             {"clickable", row_.clickable},
             {"tileTooltip", row_.tileTooltip},
             {"tileLabel", row_.tileLabel},
             {"backgroundLabel", row_.backgroundLabel},
             {"accessibilityValue", row_.accessibilityValue},
             {"nameBadge", row_.nameBadge.value_or(QString())},
             {"showsInlineRestart", row_.showsInlineRestart},
             {"secondLine", int(row_.secondLine)},
             {"secondText", row_.secondText},
             {"secondPadded", row_.secondPadded},
             {"modelWidth", row_.modelWidth},
             {"modelTooltip", row_.modelTooltip},
             {"trailing", int(row_.trailing)},
             {"question", row_.question},
             {"checkLabel", row_.checkLabel},
             {"checkHighlighted", row_.checkHighlighted},
             {"cancelHighlighted", row_.cancelHighlighted},
             {"wishText", row_.wishText.value_or(QString())},
             {"spendText", row_.spendText},
             {"spendLabel", row_.spendLabel},
             {"below", int(row_.below)},
             {"belowText", row_.belowText},
             {"loading", in.loading}};
    if (row_.trailing == CleanHarnessRow::Trailing::targets)
        view_.insert("targets",
                     QVariantList{target("Claude CLI", h, in.ownWish),
                                  target("Claude Desktop", *in.desktop, in.desktopPending)});

    // The tile takes its resting value (or beats) when the row first shows, and eases or
    // beats again whenever a wish or a connected state moves.
    const PulseInputs inputs{in.ownWish, in.desktopPending, h.connected,
                             in.desktop ? std::optional<bool>(in.desktop->connected)
                                        : std::nullopt};
    if (onScreen_) {
        if (!shown_)
            pulse_.update(row_.pulseWish, row_.enabled, false);
        else if (inputs != pulseInputs_)
            pulse_.update(row_.pulseWish, row_.enabled, true);
        shown_ = true;
    }
    pulseInputs_ = inputs;
    const auto hovered = c->restarts().hoveredRestart();
    if (hovered != hoveredRestart_) {
        hoveredRestart_ = hovered;
        restartHoverMoved();
    }
}

bool CleanHarnessRowModel::powerHint() {
    ensure();
    return record_ && row_.powerHintOnHover && hover_.highlighted();
}

bool CleanHarnessRowModel::detailShown() {
    ensure();
    const CompanionWatch* c = model();
    if (!c || !record_)
        return false;
    return CleanHarnessRow::detailPresented(
        c->panel().activeHover() == harness_, hover_.showing(),
        c->panel().extensionMode().has_value(), row_.confirming,
        row_.showsInlineRestart ? std::optional<QString>(inlineApp_) : std::nullopt,
        c->restarts().hoveredRestart());
}

void CleanHarnessRowModel::releaseHoverIfHidden() {
    const CompanionWatch* c = model();
    if (c && !hover_.showing() && c->panel().activeHover() == harness_)
        c->panel().setActiveHover(std::nullopt);
}

// The card keeps away while the pointer is on the inline restart control and comes back when
// it returns to the row.
void CleanHarnessRowModel::restartHoverMoved() {
    if (!row_.showsInlineRestart || hoveredRestart_ == inlineApp_)
        return;
    if (hover_.highlighted() && !row_.confirming)
        hover_.rowEntered();
}

void CleanHarnessRowModel::toggle() {
    if (const CompanionWatch* c = model(); c && row().clickable)
        c->harnessActions().requestToggleHarness(harness_);
}

void CleanHarnessRowModel::confirm() {
    if (const CompanionWatch* c = model())
        c->harnessActions().confirmToggleHarness(harness_);
}

void CleanHarnessRowModel::cancel() {
    if (const CompanionWatch* c = model(); c && c->harnessActions().confirmingHarness() == harness_)
        c->harnessActions().dismissConfirmation();
}

void CleanHarnessRowModel::toggleTarget(const QString& id) {
    if (const CompanionWatch* c = model())
        c->harnessActions().toggleHarness(id);
}

void CleanHarnessRowModel::openModels() {
    if (const CompanionWatch* c = model())
        c->commands().openModels(harness_);
}

void CleanHarnessRowModel::pointerEntered() {
    litByFocus_ = false;
    hover_.rowEntered();
}

void CleanHarnessRowModel::pointerLeft() {
    hover_.rowLeft();
}

// Keyboard focus stands in for the pointer, so the card is reached without hover too.
void CleanHarnessRowModel::focusChanged(bool focused) {
    litByFocus_ = focused;
    if (!focused) {
        hover_.rowLeft();
        return;
    }
    hover_.setHighlighted(true);
    if (const CompanionWatch* c = model())
        c->panel().setActiveHover(harness_);
}

void CleanHarnessRowModel::cardHovered(bool on) {
    hover_.setCardHovered(on);
}

void CleanHarnessRowModel::cardDismissed() {
    hover_.hide();
    releaseHoverIfHidden();
}
