/*
 * Feeds one agent's row to QML: build() collects the state from the central model, lets
 * CleanHarnessRow::make() apply the rules, and copies the result into the value the view binds to.
 * Hover runs beside this, because the card and the power hint depend on both the row and the
 * pointer; they are computed when read and announced by hoverViewChanged. The panel has one active
 * hover shared by its rows, which a row claims by its agent id and releases only while it is still
 * the holder. User actions go straight to the central model, and no result is stored here.
 */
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

// Keeps three cases apart: no entry means no change runs, true means enabling, and false means
// disabling rather than idle.
std::optional<bool> wish(const std::map<QString, bool>& pending, const QString& id) {
    const auto found = pending.find(id);
    return found != pending.end() ? std::optional<bool>(found->second) : std::nullopt;
}

ClaudeCheckTargetValue target(const QString& label, const Harness& h, std::optional<bool> pending) {
    const ClaudeCheckRow look =
        ClaudeCheckRow::look(h, HarnessActions::canToggleHarness(h), pending);
    // The values are matched by position to the fields of ClaudeCheckTargetValue. Several
    // neighbours are bools, so reordering that struct would still compile but mix them up.
    return {label,        h.harness,      look.lit,       look.labelWhite, look.pillFill,
            look.pending, look.boxAccent, int(look.mark), look.disabled,   look.accessibilityValue,
            look.tooltip};
}

} // namespace

CleanHarnessRowModel::CleanHarnessRowModel(QObject* parent) : CompanionViewModel(parent) {
    connect(&hover_, &HarnessHover::claimRequested, this, [this] {
        if (const CompanionWatch* c = model())
            c->panel().setActiveHover(harness_);
    });
    // The claim is given up before the signal goes out, so views that read detailShown() in
    // response see the panel's hover already released.
    connect(&hover_, &HarnessHover::showingChanged, this, [this] {
        releaseHoverIfHidden();
        emit hoverViewChanged();
    });
    connect(&hover_, &HarnessHover::highlightedChanged, this,
            &CleanHarnessRowModel::hoverViewChanged);
    // powerHint() and detailShown() also read the row's state, such as `confirming`, so a changed
    // row must announce them too.
    connect(this, &CleanHarnessRowModel::viewChanged, this,
            &CleanHarnessRowModel::hoverViewChanged);
}

// The row left the panel: its tile stops beating where it is.
CleanHarnessRowModel::~CleanHarnessRowModel() {
    pulse_.stop();
}

void CleanHarnessRowModel::setHarness(const QString& id) {
    if (id == harness_)
        return;
    harness_ = id;
    // The tile belongs to another agent now, so the next build sets it directly instead of easing
    // from the old agent's state.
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
void CleanHarnessRowModel::setShownOnScreen(bool on) {
    if (on == shownOnScreen_)
        return;
    shownOnScreen_ = on;
    if (!on) {
        pulse_.stop();
        shown_ = false;
    }
    invalidate();
    emit shownOnScreenChanged();
}

void CleanHarnessRowModel::rebuild(const CompanionWatch* c) {
    // The pointer took another row: a highlight the keyboard gave yields to it.
    if (c && litByFocus_ && c->panel().activeHover() && *c->panel().activeHover() != harness_) {
        litByFocus_ = false;
        hover_.setHighlighted(false);
    }
    dirty_ = true;
    ensure();
}

void CleanHarnessRowModel::ensure() {
    if (!dirty_)
        return;
    // Cleared before build(), which can emit hover signals: a view that reads the row in response
    // gets back here and must not start a second build.
    dirty_ = false;
    build();
}

const CleanHarnessRow& CleanHarnessRowModel::row() {
    ensure();
    return row_;
}

const CleanHarnessRowValue& CleanHarnessRowModel::view() {
    ensure();
    return view_;
}

bool CleanHarnessRowModel::known() {
    ensure();
    return record_.has_value();
}

// Takes a fresh copy of the agent's record each time; without a model or a matching entry it
// leaves an empty row, and known() is false.
void CleanHarnessRowModel::build() {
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
    // Only this agent gets a desktop entry, so other rows can never be split.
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
    // The control shows only while the app assigned to this row is among those waiting for a
    // restart; the id alone is not enough.
    for (const DesktopAppRestart& app : c->restarts().restartApps())
        in.hasInlineRestart = in.hasInlineRestart || app.id() == inlineApp_;
    row_ = CleanHarnessRow::make(in);

    // Starting from empty drops the targets of an earlier build, which are filled only while the
    // row shows them.
    view_ = {};
    view_.name = h.name;
    view_.rowName = h.rowName();
    view_.installed = h.installed;
    view_.connected = h.connected;
    view_.split = row_.split;
    view_.confirming = row_.confirming;
    view_.enabled = row_.enabled;
    view_.clickable = row_.clickable;
    view_.tileTooltip = row_.tileTooltip;
    view_.tileLabel = row_.tileLabel;
    view_.backgroundLabel = row_.backgroundLabel;
    view_.accessibilityValue = row_.accessibilityValue;
    view_.nameBadge = row_.nameBadge.value_or(QString());
    view_.showsInlineRestart = row_.showsInlineRestart;
    view_.secondLine = int(row_.secondLine);
    view_.secondText = row_.secondText;
    view_.secondPadded = row_.secondPadded;
    view_.modelWidth = row_.modelWidth;
    view_.modelTooltip = row_.modelTooltip;
    view_.trailing = int(row_.trailing);
    view_.question = row_.question;
    view_.checkLabel = row_.checkLabel;
    view_.checkHighlighted = row_.checkHighlighted;
    view_.cancelHighlighted = row_.cancelHighlighted;
    view_.wishText = row_.wishText.value_or(QString());
    view_.spendText = row_.spendText;
    view_.spendLabel = row_.spendLabel;
    view_.below = int(row_.below);
    view_.belowText = row_.belowText;
    view_.loading = in.loading;
    // Targets is chosen only for a split row, which requires in.desktop, so the dereference has a
    // value.
    if (row_.trailing == CleanHarnessRow::Trailing::Targets)
        view_.targets = {target("Claude CLI", h, in.ownWish),
                         target("Claude Desktop", *in.desktop, in.desktopPending)};

    // The tile takes its resting value (or beats) when the row first shows, and eases or
    // beats again whenever a wish or a connected state moves.
    const PulseInputs inputs{in.ownWish, in.desktopPending, h.connected,
                             in.desktop ? std::optional<bool>(in.desktop->connected)
                                        : std::nullopt};
    // A rebuild for another reason, such as new spend, leaves the inputs equal and does not
    // disturb a running beat. Enabling moves them when the wish appears and again when it ends.
    // Off screen the pulse is left alone, and the first build after the return goes through the
    // direct branch.
    if (shownOnScreen_) {
        if (!shown_)
            pulse_.update(row_.pulseWish, row_.enabled, false);
        else if (inputs != pulseInputs_)
            pulse_.update(row_.pulseWish, row_.enabled, true);
        shown_ = true;
    }
    pulseInputs_ = inputs;
    // Done last, because restartHoverMoved() reads the new row_ and may emit signals that make
    // views read it.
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

// Another row may have taken the hover already: when the pointer goes from row A to row B and B
// claims first, A's late release finds B's id and leaves it.
void CleanHarnessRowModel::releaseHoverIfHidden() {
    const CompanionWatch* c = model();
    if (c && !hover_.showing() && c->panel().activeHover() == harness_)
        c->panel().setActiveHover(std::nullopt);
}

// The card keeps away while the pointer is on the inline restart control and comes back when
// it returns to the row.
void CleanHarnessRowModel::restartHoverMoved() {
    // Nothing to do when the pointer has just reached this row's own control; detailShown() hides
    // the card in that case. Otherwise a row that is still highlighted is entered again, unless it
    // is asking.
    if (!row_.showsInlineRestart || hoveredRestart_ == inlineApp_)
        return;
    if (hover_.highlighted() && !row_.confirming)
        hover_.rowEntered();
}

// This only requests the switch, which may lead to a question that confirm() or cancel() answers.
// row() refreshes first, so a click during a running change is dropped.
void CleanHarnessRowModel::toggle() {
    if (const CompanionWatch* c = model(); c && row().clickable)
        c->harnessActions().requestToggleHarness(harness_);
}

void CleanHarnessRowModel::confirm() {
    if (const CompanionWatch* c = model())
        c->harnessActions().confirmToggleHarness(harness_);
}

// Dismisses only this row's question; one that has meanwhile opened on another row stays.
void CleanHarnessRowModel::cancel() {
    if (const CompanionWatch* c = model(); c && c->harnessActions().confirmingHarness() == harness_)
        c->harnessActions().dismissConfirmation();
}

// Switches without a question, and with the id of the clicked target, which for the desktop app
// differs from harness_.
void CleanHarnessRowModel::toggleTarget(const QString& id) {
    if (const CompanionWatch* c = model())
        c->harnessActions().toggleHarness(id);
}

void CleanHarnessRowModel::openModels() {
    if (const CompanionWatch* c = model())
        c->commands().openModels(harness_);
}

void CleanHarnessRowModel::pointerEntered() {
    // From here the highlight belongs to the pointer, so rebuild() no longer removes it when
    // another row becomes active.
    litByFocus_ = false;
    hover_.rowEntered();
}

void CleanHarnessRowModel::pointerLeft() {
    hover_.rowLeft();
}

// Keyboard focus stands in for the pointer, so the card is reached without hover too.
void CleanHarnessRowModel::focusChanged(bool focused) {
    // Remembers that the highlight came from the keyboard, which lets rebuild() drop it once
    // another row holds the hover.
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
    // Releases explicitly, so the claim also goes when the card was already hidden and hide()
    // reports no change.
    releaseHoverIfHidden();
}
