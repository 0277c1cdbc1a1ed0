/*
 * Builds the menu body's list of elements from the companion's state, and rebuilds it when that
 * state, the panel or the pinned values change. All of these go through refresh(): it reads a
 * MenuBodyState snapshot, lays the pinned values over it, runs the layout and hands the elements
 * to the keyed list model, with a plain copy kept in dump_. The action methods at the end only
 * forward to the companion's parts and do nothing without a model.
 */
#include "menu/panel/MenuBody.h"

#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/MenuSignIn.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "menu/panel/MenuPanelModel.h"
#include "sessions/RestartController.h"

#include <QStringList>

namespace {

using MenuBodyLayout::Element;
using MenuBodyLayout::Kind;

// These names have to match the keys of the map that refresh() builds for each row.
const QStringList roles{"kind", "above", "below", "text", "count", "problem", "shortcut", "info"};

// No problem gives a null string. MenuBodyState::pin() reads the same two words back.
QString problemName(const std::optional<CLIProblem>& problem) {
    if (!problem)
        return {};
    return *problem == CLIProblem::missing ? QStringLiteral("missing") : QStringLiteral("outdated");
}

QStringList sessionIDs(const std::vector<AgentSession>& sessions) {
    QStringList ids;
    for (const AgentSession& s : sessions)
        ids << s.id();
    return ids;
}

QStringList appIDs(const std::vector<DesktopAppRestart>& apps) {
    QStringList ids;
    for (const DesktopAppRestart& a : apps)
        ids << a.id();
    return ids;
}

// What a row's view needs beyond its kind: ids to find its values by.
MenuBodyElementInfoValue info(const Element& e) {
    MenuBodyElementInfoValue d;
    if (e.row)
        d.row = e.row->id();
    switch (e.kind) {
    // The layout has to give a Harness element a row that holds a harness, since both are
    // dereferenced here.
    case Kind::Harness: {
        const MenuBodyLayout::AgentGroup& g = e.group;
        d.harness = e.row->harness()->harness;
        d.sessions = sessionIDs(g.sessions);
        d.apps = appIDs(g.apps);
        d.inlineApp = g.inlineApp ? g.inlineApp->id() : QString();
        d.pendingUpdate = g.pendingUpdate;
        d.rowBottom = g.rowBottom;
        d.note = g.note == MenuBodyLayout::AgentGroup::Note::dotted  ? QStringLiteral("dotted")
                 : g.note == MenuBodyLayout::AgentGroup::Note::plain ? QStringLiteral("plain")
                                                                     : QString();
        d.restartRows = g.restartRows;
        break;
    }
    case Kind::OtherHarnesses:
        // Folded rows travel as ids only; MenuBody::row() finds the row again by its id.
        for (const auto& row : e.folded)
            d.rows << row.id();
        break;
    case Kind::RestartGroup:
        d.sessions = sessionIDs(e.sessions);
        d.apps = appIDs(e.apps);
        break;
    default:
        break;
    }
    return d;
}

// Tells three cases apart: an absent key leaves the slot as read, a null value clears it, and
// anything else replaces it with its text. Pinning message to null therefore hides a live message,
// while leaving the key out keeps it.
template <typename T> void pinText(const QVariantMap& values, const char* key, T& slot) {
    const auto found = values.find(QString::fromLatin1(key));
    if (found == values.end())
        return;
    if (found->isNull())
        slot = std::nullopt;
    else
        slot = found->toString();
}

// A flag has no cleared state, so a null value pins it to false.
void pinFlag(const QVariantMap& values, const char* key, bool& slot) {
    const auto found = values.find(QString::fromLatin1(key));
    if (found != values.end())
        slot = found->toBool();
}

} // namespace

MenuBodyState MenuBodyState::read(const CompanionWatch& c) {
    MenuBodyState s;
    MenuBodyLayout::Input& in = s.layout;
    in.cliProblem = c.gateway().cliProblem();
    in.connected = c.account().connected();
    in.accountUnread = c.account().statusUnread();
    in.usageUnavailable = c.usage().state().usageUnavailable;
    in.signingIn = c.menuSignIn().signingIn();
    in.signInError = c.menuSignIn().signInError();
    in.restartNote = c.restarts().restartNote();
    in.restartableSessions = int(c.restarts().restartableSessions().size());
    // Called once, so that the shown and folded rows come from the same answer.
    const SpendRows rows = c.rows().spendRows();
    in.shown = rows.shown;
    in.folded = rows.folded;
    for (const Harness& h : c.harnessActions().displayed())
        in.displayHarnesses.push_back(h.harness);
    in.restartSessions = c.restarts().restartSessions();
    in.restartApps = c.restarts().restartApps();
    in.settingsChanges = c.restarts().settingsChanges();
    in.signOutError = c.account().signOutError();
    in.message = c.panel().message();
    in.isPreview = c.isPreview();

    s.cliInstall = c.gateway().cliInstall();
    s.accountLabel = c.account().label();
    s.confirmingSignOut = c.panel().confirmingSignOut();
    s.signingOut = c.account().signingOut();
    s.refreshing = c.refreshLoop().refreshing();
    s.signInProgress = c.menuSignIn().signInProgress();
    s.otherHarnessesExpanded = c.panel().otherHarnessesExpanded();
    s.harnessesLoading = c.rows().harnessesLoading();
    // Spend is read for folded rows only, keyed by row id; with nothing folded the map stays
    // empty.
    if (rows.folded)
        for (const auto& row : *rows.folded)
            s.spend[row.id()] = c.rows().spend(row);
    s.chartGroups = c.charts().chartGroups();
    return s;
}

// Overrides only the values whose keys are present. It has to run before the layout, because most
// of what it changes is the layout's input.
void MenuBodyState::pin(const QVariantMap& v) {
    MenuBodyLayout::Input& in = layout;
    pinFlag(v, "connected", in.connected);
    pinFlag(v, "accountUnread", in.accountUnread);
    pinFlag(v, "signingIn", in.signingIn);
    pinText(v, "signInError", in.signInError);
    pinText(v, "message", in.message);
    pinText(v, "signOutError", in.signOutError);
    pinFlag(v, "confirmingSignOut", confirmingSignOut);
    pinFlag(v, "refreshing", refreshing);
    pinFlag(v, "signingOut", signingOut);
    pinFlag(v, "otherHarnessesExpanded", otherHarnessesExpanded);
    if (v.contains("signInProgress"))
        signInProgress = SignInProgress::fromRaw(v.value("signInProgress").toInt());
    if (v.contains("cliProblem")) {
        const QString problem = v.value("cliProblem").toString();
        // Any other text clears the problem: "outdated" pins that problem, while "none" removes
        // even one the gateway reported.
        in.cliProblem = problem == "missing"    ? std::optional(CLIProblem::missing)
                        : problem == "outdated" ? std::optional(CLIProblem::outdated)
                                                : std::nullopt;
    }
    if (v.contains("cliInstall")) {
        const QString install = v.value("cliInstall").toString();
        // Any word but these two pins the idle state.
        cliInstall.which = install == "working"  ? CLIGateway::InstallState::Case::working
                           : install == "failed" ? CLIGateway::InstallState::Case::failed
                                                 : CLIGateway::InstallState::Case::idle;
        // The failure text is pinned only together with cliInstall; without a cliFailure key it
        // becomes empty, whatever the gateway reported.
        cliInstall.failure = v.value("cliFailure").toString();
    }
}

MenuBody::MenuBody(QObject* parent) : QObject(parent), elements_(roles) {
    connect(&watch_, &CompanionWatch::changed, this, &MenuBody::refresh);
}

Companion* MenuBody::companion() const {
    return panel_ ? panel_->companion() : nullptr;
}

void MenuBody::setPanel(MenuPanelModel* panel) {
    if (panel_ == panel)
        return;
    // Has to come before watch(), because companion() reads panel_.
    panel_ = panel;
    watch_.watch(companion());
    emit panelChanged();
    refresh();
}

void MenuBody::setPinned(const QVariantMap& values) {
    // The map is replaced, not merged: a key left out of the new one goes back to its live value
    // in the refresh below.
    pinned_ = values;
    refresh();
}

void MenuBody::refresh() {
    const CompanionWatch* c = model();
    // Without a model a default state still passes through pin() and the layout, so pinned values
    // take effect even with no companion.
    state_ = c ? MenuBodyState::read(*c) : MenuBodyState();
    state_.pin(pinned_);
    column_ = MenuBodyLayout::layout(state_.layout);
    std::vector<KeyedListModel::Row> rows;
    rows.reserve(column_.elements.size());
    dump_ = {column_.top, {}};
    for (const Element& e : column_.elements) {
        MenuBodyElementValue v{
            e.key,      int(e.kind), e.top, e.bottom, e.text, e.count, problemName(e.problem),
            e.shortcut, info(e)};
        // Copies the fields out of v, so it has to come before v is moved into dump_.
        rows.push_back({e.key,
                        {{"kind", v.kind},
                         {"above", v.above},
                         {"below", v.below},
                         {"text", v.text},
                         {"count", v.count},
                         {"problem", v.problem},
                         {"shortcut", v.shortcut},
                         {"info", QVariant::fromValue(v.info)}}});
        dump_.elements.push_back(std::move(v));
    }
    // Applied before changed is emitted, so listeners find the state, column, list and dump all
    // from the same refresh.
    elements_.apply(std::move(rows));
    emit changed();
}

// Looks through the shown rows first, then the folded ones, and gives null when neither has the
// key. The pointer leads into state_, which the next refresh() replaces, so it must not be kept
// beyond that.
const MenuBodyLayout::Row* MenuBody::row(const QString& key) const {
    for (const auto& row : state_.layout.shown)
        if (row.id() == key)
            return &row;
    if (state_.layout.folded)
        for (const auto& row : *state_.layout.folded)
            if (row.id() == key)
                return &row;
    return nullptr;
}

void MenuBody::signIn() {
    if (const CompanionWatch* c = model())
        c->menuSignIn().signIn();
}

// Only asks the refresh loop to run; the list is rebuilt when the watch reports a change.
void MenuBody::retry() {
    if (const CompanionWatch* c = model())
        c->refreshLoop().refresh();
}

void MenuBody::editConnectors() {
    if (const CompanionWatch* c = model())
        c->commands().editConnectors();
}

void MenuBody::quit() {
    if (const CompanionWatch* c = model())
        c->commands().quit();
}
