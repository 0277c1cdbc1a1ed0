/*
 * Builds the page that offers to restart running agent sessions, and passes its presses on to the
 * flow's restarts object. row() picks the control for one session and make() the titles and
 * buttons for the whole list, both from a State copied out of the model. The press handlers derive
 * the row or content again before acting, so a press is judged by the state at that moment and not
 * by what was last drawn.
 */
#include "onboarding/agents/RestartSessionsPageModel.h"

#include <algorithm>

namespace {

bool listed(const std::vector<AgentSession>& sessions, const QString& id) {
    return std::any_of(sessions.begin(), sessions.end(),
                       [&](const AgentSession& s) { return s.id() == id; });
}

} // namespace

RestartSessionsPageModel::Row RestartSessionsPageModel::row(const AgentSession& session,
                                                            const State& s) {
    Row r;
    r.id = session.id();
    r.harness = session.harness;
    r.name = AgentSession::displayName(session.harness);
    // tmux wins over a known terminal name, so a session with both reads "in tmux".
    const QString where = session.tmux       ? QStringLiteral("tmux")
                          : session.terminal ? *session.terminal
                                             : QStringLiteral("a terminal");
    r.title = r.name + QStringLiteral(" in ") + where;
    // Without a short directory the row gets no folder text. A bare "~" is spelled out as the home
    // folder, and the tip prefers the full path, falling back to the short one.
    if (const std::optional<QString> folder = session.shortDirectory(s.home)) {
        r.folder = QStringLiteral("Working in ") +
                   (*folder == QLatin1String("~") ? QStringLiteral("your home folder") : *folder);
        r.folderTip = session.cwd.value_or(*folder);
    }
    r.confirming = s.confirming == r.id;
    // The order decides. A restart in progress hides everything else, and a busy session is caught
    // before the last branch, so it is not offered a restart.
    if (s.restarting.count(r.id)) {
        r.control = Control::Restarting;
    } else if (!session.busy && session.resumesOnItsOwn()) {
        r.control = Control::Copy;
        r.tooltip = session.unknownStateHelp();
    } else if (session.busy == true) {
        r.control = Control::Working;
    } else if (s.sessions.size() <= 1 && listed(s.restartable, r.id)) {
        // The only session on the page, if restartable, needs no control of its own because the
        // primary button already restarts it. With two sessions each row keeps its own.
        r.control = Control::None;
    } else {
        r.control = Control::Restart;
        r.tooltip = session.restartEffect();
    }
    return r;
}

RestartSessionsPageModel::Content RestartSessionsPageModel::make(const State& s) {
    Content c;
    // An empty list takes the plural wording.
    const bool one = s.sessions.size() == 1;
    c.title =
        one ? QStringLiteral("Restart your session") : QStringLiteral("Restart your sessions");
    c.subtitle = one ? QStringLiteral("Restart it to apply your Corvane changes.")
                     : QStringLiteral("Restart them to apply your Corvane changes.");
    for (const AgentSession& session : s.sessions)
        c.rows.push_back(row(session, s));
    const std::size_t m = s.restartable.size();
    // Both conditions are needed: during a restart of all sessions the restartable list may be
    // empty, and the page must keep its busy button then. Otherwise nothing is left to restart,
    // and the page offers Continue without a secondary button.
    if (m == 0 && !s.restartingAll) {
        c.primaryTitle = QStringLiteral("Continue");
        return c;
    }
    // The count is of restartable sessions, not of rows: five rows with three restartable read
    // "Restart all 3", and exactly one reads "Restart".
    c.primaryTitle = s.restartingAll ? QStringLiteral("Restarting\u2026")
                     : m == 1        ? QStringLiteral("Restart")
                                     : QStringLiteral("Restart all ") + QString::number(m);
    c.primaryBusy = s.restartingAll;
    c.primaryRestarts = true;
    c.secondaryTitle = QStringLiteral("Skip for now");
    c.secondaryEnabled = !s.restartingAll;
    return c;
}

RestartSessionsPageModel::State RestartSessionsPageModel::state(const OnboardingModel& m) {
    State s;
    const OnboardingRestarts& r = m.restarts();
    s.sessions = r.sessions();
    s.restartable = r.restartable();
    s.restarting = r.restarting();
    s.confirming = r.confirming();
    s.restartingAll = r.restartingAll();
    s.notice = r.notice();
    s.home = m.homeFolder();
    return s;
}

RestartSessionsPageModel::Content RestartSessionsPageModel::content() const {
    const OnboardingModel* m = model();
    return m ? make(state(*m)) : Content();
}

QString RestartSessionsPageModel::note() const {
    const OnboardingModel* m = model();
    return m ? m->restarts().notice().value_or(QString()) : QString();
}

QList<RestartSessionsRow> RestartSessionsPageModel::rows() const {
    const OnboardingModel* m = model();
    if (!m)
        return {};
    // All rows share one snapshot, since a row's control also depends on the number of sessions
    // and on the restartable list.
    const State s = state(*m);
    QList<RestartSessionsRow> out;
    for (const AgentSession& session : s.sessions)
        out.append(row(session, s));
    return out;
}

void RestartSessionsPageModel::primary() {
    OnboardingModel* m = model();
    if (!m)
        return;
    const Content c = make(state(*m));
    // A second press during a running restart is dropped here, before either action.
    if (c.primaryBusy)
        return;
    if (c.primaryRestarts)
        m->restarts().restartAll();
    else
        m->restarts().finish();
}

void RestartSessionsPageModel::secondary() {
    OnboardingModel* m = model();
    // The title is unset when the primary button is Continue, so a call in that state does
    // nothing.
    if (m && content().secondaryTitle && content().secondaryEnabled)
        m->restarts().finish();
}

// Returns a copy, which stays valid for the caller if the flow's session list changes afterwards.
std::optional<AgentSession> RestartSessionsPageModel::session(const QString& id) const {
    const OnboardingModel* m = model();
    if (!m)
        return std::nullopt;
    for (const AgentSession& s : m->restarts().sessions())
        if (s.id() == id)
            return s;
    return std::nullopt;
}

void RestartSessionsPageModel::pressRow(const QString& id) {
    OnboardingModel* m = model();
    const std::optional<AgentSession> found = session(id);
    if (!m || !found)
        return;
    // Only Copy and Restart act. A row that has meanwhile become Working or Restarting, or has no
    // control, ignores the press, as does an id no longer in the list.
    const Row r = row(*found, state(*m));
    if (r.control == Control::Copy)
        m->restarts().copyResumeCommand(*found);
    else if (r.control == Control::Restart)
        m->restarts().request(*found);
}
