#include "menu/panel/MenuBodyLayout.h"

#include <algorithm>

namespace MenuBodyLayout {

QString name(Kind kind) {
    switch (kind) {
    case Kind::cliProblem:
        return QStringLiteral("cliProblem");
    case Kind::accountFailed:
        return QStringLiteral("accountFailed");
    case Kind::usageFailed:
        return QStringLiteral("usageFailed");
    case Kind::usageSection:
        return QStringLiteral("usageSection");
    case Kind::signingIn:
        return QStringLiteral("signingIn");
    case Kind::signIn:
        return QStringLiteral("signIn");
    case Kind::signInError:
        return QStringLiteral("signInError");
    case Kind::separator:
        return QStringLiteral("separator");
    case Kind::restartNote:
        return QStringLiteral("restartNote");
    case Kind::restartAll:
        return QStringLiteral("restartAll");
    case Kind::harness:
        return QStringLiteral("harness");
    case Kind::source:
        return QStringLiteral("source");
    case Kind::otherHarnesses:
        return QStringLiteral("otherHarnesses");
    case Kind::restartGroup:
        return QStringLiteral("restartGroup");
    case Kind::message:
        return QStringLiteral("message");
    case Kind::account:
        return QStringLiteral("account");
    case Kind::connectors:
        return QStringLiteral("connectors");
    case Kind::settings:
        return QStringLiteral("settings");
    case Kind::quit:
        return QStringLiteral("quit");
    }
    return {};
}

namespace {

Element element(Kind kind, double top = 0, double bottom = 0) {
    Element e;
    e.kind = kind;
    e.key = name(kind);
    e.top = top;
    e.bottom = bottom;
    return e;
}

void topArea(const Input& in, std::vector<Element>& out) {
    if (in.cliProblem) {
        Element card = element(Kind::cliProblem);
        card.problem = in.cliProblem;
        out.push_back(card);
        return;
    }
    if (in.connected) {
        out.push_back(element(in.usageUnavailable ? Kind::usageFailed : Kind::usageSection));
        return;
    }
    out.push_back(element(in.signingIn       ? Kind::signingIn
                          : in.accountUnread ? Kind::accountFailed
                                             : Kind::signIn));
    if (in.signInError) {
        Element error = element(Kind::signInError, 4);
        error.text = *in.signInError;
        out.push_back(error);
    }
}

double separatorTop(const Input& in) {
    if (in.connected)
        return 16;
    return in.cliProblem || (in.accountUnread && !in.signingIn) ? 12 : 6;
}

} // namespace

AgentGroup agentGroup(const Harness& harness, const Input& in) {
    AgentGroup g;
    for (const AgentSession& s : in.restartSessions)
        if (s.harness == harness.harness)
            g.sessions.push_back(s);
    for (const DesktopAppRestart& a : in.restartApps)
        if (a.harness == harness.harness)
            g.apps.push_back(a);
    if (g.sessions.empty() && g.apps.size() == 1 && g.apps.front().name == harness.rowName())
        g.inlineApp = g.apps.front();
    g.pendingUpdate =
        in.settingsChanges.pendingUpdate(harness.harness, g.sessions, g.apps).has_value();
    g.rowBottom = g.inlineApp && g.pendingUpdate ? 4 : 8;
    if (g.inlineApp) {
        g.note = g.pendingUpdate ? AgentGroup::Note::dotted : AgentGroup::Note::none;
    } else if (!g.sessions.empty() || !g.apps.empty()) {
        g.note = g.pendingUpdate ? AgentGroup::Note::plain : AgentGroup::Note::none;
        g.restartRows = true;
    }
    return g;
}

Column layout(const Input& in) {
    Column column;
    column.top = in.connected ? 17 : 10;
    std::vector<Element>& out = column.elements;

    topArea(in, out);
    out.push_back(element(Kind::separator, separatorTop(in), 9));

    if (in.restartNote) {
        Element note = element(Kind::restartNote, 0, 10);
        note.text = *in.restartNote;
        out.push_back(note);
    }
    if (in.restartableSessions >= 2) {
        Element all = element(Kind::restartAll, 0, 8);
        all.count = in.restartableSessions;
        out.push_back(all);
    }

    for (const Row& row : in.shown) {
        Element e;
        e.key = row.id();
        e.row = row;
        if (const Harness* h = row.harness()) {
            e.kind = Kind::harness;
            e.group = agentGroup(*h, in);
        } else {
            // The spend row view gives its row the 8 points below.
            e.kind = Kind::source;
        }
        out.push_back(e);
    }
    if (in.folded) {
        Element other = element(Kind::otherHarnesses);
        other.folded = *in.folded;
        out.push_back(other);
    }

    // Restarts of agents that have no row of their own.
    Element group = element(Kind::restartGroup, 0, 10);
    const auto listed = [&](const QString& harness) {
        return std::find(in.displayHarnesses.begin(), in.displayHarnesses.end(), harness) !=
               in.displayHarnesses.end();
    };
    for (const AgentSession& s : in.restartSessions)
        if (!listed(s.harness))
            group.sessions.push_back(s);
    for (const DesktopAppRestart& a : in.restartApps)
        if (!listed(a.harness))
            group.apps.push_back(a);
    if (!group.sessions.empty() || !group.apps.empty())
        out.push_back(group);

    // The last message, which a CLI problem keeps back; a failed sign-out wins.
    std::optional<QString> message = in.signOutError ? in.signOutError : in.message;
    const bool messageShown = !in.cliProblem && message;
    if (messageShown) {
        Element line = element(Kind::message, 0, 8);
        line.text = *message;
        out.push_back(line);
    }
    if (messageShown || !in.shown.empty()) {
        Element second = element(Kind::separator, 2, 2);
        second.key = QStringLiteral("separator.bottom");
        out.push_back(second);
    }

    out.push_back(element(Kind::account));
    if (in.connected)
        out.push_back(element(Kind::connectors));
    out.push_back(element(Kind::settings));
    Element quit = element(Kind::quit);
    quit.shortcut = !in.isPreview;
    out.push_back(quit);
    return column;
}

} // namespace MenuBodyLayout
