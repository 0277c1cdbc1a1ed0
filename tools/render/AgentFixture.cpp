/*
 * Puts a companion model into the agent state a fixture describes: a toggle that asks for
 * confirmation, toggles under way, and a preview of restart prompts. Toggles come first and need
 * no restart data. The restart part is gathered into session, app and change lists, handed over in
 * one showPreview call, and only then given its note and its pending confirmation. Times are
 * reckoned back from the moment passed in, not from the system clock.
 */
#include "AgentFixture.h"

#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "sessions/RestartController.h"

namespace AgentFixture {

namespace {

// The contains checks leave AgentSession's own defaults in place for missing keys, while tty and
// the resume id get fallbacks here. The start time is 3600 s before now.
AgentSession session(const QVariantMap& m, const QDateTime& now) {
    AgentSession s;
    s.harness = m.value("harness").toString();
    s.pid = m.value("pid").toInt();
    s.started = double(now.toSecsSinceEpoch() - 3600);
    s.tty = m.value("tty", "ttys001").toString();
    if (m.contains("cwd"))
        s.cwd = m.value("cwd").toString();
    if (m.contains("terminal"))
        s.terminal = m.value("terminal").toString();
    if (m.value("tmux").toBool())
        s.tmux = QStringLiteral("/usr/bin/tmux");
    if (m.contains("busy"))
        s.busy = m.value("busy").toBool();
    s.resume = AgentSession::Resume::session(m.value("resume", "resume-id").toString());
    return s;
}

} // namespace

void apply(Companion& c, const QVariantMap& model, const QDateTime& now) {
    if (model.contains("confirmingHarness"))
        c.harnessActions().requestToggleHarness(model.value("confirmingHarness").toString());
    for (const QVariant& id : model.value("toggling").toList())
        c.harnessActions().toggleHarness(id.toString());

    const QVariantMap restart = model.value("restart").toMap();
    // Without restart data no prompts are shown; the toggles above have been requested by then.
    if (restart.isEmpty())
        return;
    std::vector<AgentSession> sessions;
    for (const QVariant& s : restart.value("sessions").toList())
        sessions.push_back(session(s.toMap(), now));
    std::vector<DesktopAppRestart> apps;
    for (const QVariant& a : restart.value("apps").toList()) {
        const QVariantMap m = a.toMap();
        apps.push_back(
            {m.value("name").toString(), m.value("harness").toString(), now.addSecs(-3600)});
    }
    SettingsChanges::State ledger;
    const QVariantMap changes = restart.value("changes").toMap();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const QVariantMap m = it.value().toMap();
        // Seconds since 1970: with now at 1000000 and "minutesAgo" 5 this is 999700. Without
        // "minutesAgo" it is now itself.
        const double at = double(now.toSecsSinceEpoch()) - 60 * m.value("minutesAgo").toDouble();
        SettingsChanges::Harness& entry = ledger.harnesses[it.key()];
        entry.terminal = entry.desktop = SettingsChanges::Stamp{at, m.value("reason").toString()};
        if (m.value("cliUpdate").toBool())
            entry.cliRestartAt = at;
    }
    c.restarts().showPreview(sessions, apps, ledger);
    if (restart.contains("note"))
        c.restarts().setRestartNote(restart.value("note").toString());
    // The restart waiting for its second click: a session by its pid, an app by its name.
    const QVariant confirming = restart.value("confirming");
    // Text is kept out of the pid test because toInt would turn "4242" into 4242 and match a
    // session; text is meant for the app names below.
    for (const AgentSession& s : sessions)
        if (confirming.typeId() != QMetaType::QString && s.pid == confirming.toInt())
            c.restarts().requestRestart(s);
    for (const DesktopAppRestart& a : apps)
        if (a.name == confirming.toString())
            c.restarts().requestRestart(a);
}

} // namespace AgentFixture
