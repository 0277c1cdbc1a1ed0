/*
 * Turns one Input into the ordered rows of the panel body, reading nothing else and keeping no
 * state between calls. layout() lets topArea() push the leading row first, then appends
 * separators, restart rows, spend rows, the message line and the footer in screen order.
 * agentGroup() collects the restarts that belong to one agent's row, and nextStep() rewrites a
 * message's refresh hint to suit the leading row. That row has to come first, because the message
 * line later reads its kind from the front of the list.
 */
#include "menu/panel/MenuBodyLayout.h"

#include "cli/CLIError.h"

#include <algorithm>

namespace MenuBodyLayout {

// element() uses these words as row keys, so no two kinds may share one. A value outside the enum
// skips the switch and gives an empty string.
QString name(Kind kind) {
    switch (kind) {
    case Kind::CLIProblem:
        return QStringLiteral("cliProblem");
    case Kind::AccountFailed:
        return QStringLiteral("accountFailed");
    case Kind::UsageFailed:
        return QStringLiteral("usageFailed");
    case Kind::UsageSection:
        return QStringLiteral("usageSection");
    case Kind::SigningIn:
        return QStringLiteral("signingIn");
    case Kind::SignIn:
        return QStringLiteral("signIn");
    case Kind::SignInError:
        return QStringLiteral("signInError");
    case Kind::Separator:
        return QStringLiteral("separator");
    case Kind::RestartNote:
        return QStringLiteral("restartNote");
    case Kind::RestartAll:
        return QStringLiteral("restartAll");
    case Kind::Harness:
        return QStringLiteral("harness");
    case Kind::Source:
        return QStringLiteral("source");
    case Kind::OtherHarnesses:
        return QStringLiteral("otherHarnesses");
    case Kind::RestartGroup:
        return QStringLiteral("restartGroup");
    case Kind::Message:
        return QStringLiteral("message");
    case Kind::Account:
        return QStringLiteral("account");
    case Kind::Connectors:
        return QStringLiteral("connectors");
    case Kind::Settings:
        return QStringLiteral("settings");
    case Kind::Quit:
        return QStringLiteral("quit");
    }
    return {};
}

namespace {

// The key is just the kind's name, so this fits kinds that occur once in a column. Rows that can
// repeat need a key of their own.
Element element(Kind kind, double top = 0, double bottom = 0) {
    Element e;
    e.kind = kind;
    e.key = name(kind);
    e.top = top;
    e.bottom = bottom;
    return e;
}

// Each path pushes one leading row, so the list is never empty afterwards. A CLI problem replaces
// everything else here, even for a connected account; a sign-in error is added only while not
// connected.
void topArea(const Input& in, std::vector<Element>& out) {
    if (in.cliProblem) {
        Element card = element(Kind::CLIProblem);
        card.problem = in.cliProblem;
        out.push_back(card);
        return;
    }
    if (in.connected) {
        out.push_back(element(in.usageUnavailable ? Kind::UsageFailed : Kind::UsageSection));
        return;
    }
    // A running sign-in wins over an unread account: with both set, the row is SigningIn.
    out.push_back(element(in.signingIn       ? Kind::SigningIn
                          : in.accountUnread ? Kind::AccountFailed
                                             : Kind::SignIn));
    if (in.signInError) {
        Element error = element(Kind::SignInError, 4);
        // out.back() is still the leading row at this point, because the error is pushed only
        // afterwards.
        error.text = nextStep(*in.signInError, Kind::SignInError, out.back().kind);
        out.push_back(error);
    }
}

// While not connected, the gap follows the row topArea() picked: 12 under a problem or
// failed-account row, 6 under the sign-in rows. An unread account during a sign-in gives 6, since
// SigningIn is what shows then.
double separatorTop(const Input& in) {
    if (in.connected)
        return 16;
    return in.cliProblem || (in.accountUnread && !in.signingIn) ? 12 : 6;
}

} // namespace

QString nextStep(const QString& text, Kind shownAs, Kind top) {
    const qsizetype at = text.indexOf(CLIError::refreshHint);
    if (at < 0)
        return text;
    // Only the error directly under the sign-in row may name that button; a message line further
    // down gets the Settings route. Length tells whether advice follows the hint: a 12-character
    // hint at index 20 ends a text of 32, so the button is named, while in a longer text the step
    // stays empty.
    const bool signIn = top == Kind::SignIn && shownAs == Kind::SignInError;
    QString step;
    if (top == Kind::AccountFailed || top == Kind::UsageFailed)
        step = QStringLiteral("Click Retry.");
    else if (signIn && at + CLIError::refreshHint.size() < text.size())
        step = QString(); // what follows already says to sign in again
    else if (signIn)
        step = QStringLiteral("Click Sign in to Pelm Corvane to try again.");
    else
        step = QStringLiteral("Try again: Settings \u2192 Refresh.");
    return CLIError::nextStep(text, step);
}

// Example with a pending update: one app bearing the row's name and no sessions becomes inlineApp,
// with a dotted note, 4 points below and no restart rows. Add one session and inlineApp stays
// empty, the note is plain, restartRows is true and the gap is 8. Without sessions or apps the
// note stays none, even if an update is pending.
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
    // Needs the sessions and apps collected above, as it is asked about this agent's restarts
    // only.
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
    out.push_back(element(Kind::Separator, separatorTop(in), 9));

    if (in.restartNote) {
        Element note = element(Kind::RestartNote, 0, 10);
        note.text = *in.restartNote;
        out.push_back(note);
    }
    // A single restartable session gets no restart-all row; the row starts at two.
    if (in.restartableSessions >= 2) {
        Element all = element(Kind::RestartAll, 0, 8);
        all.count = in.restartableSessions;
        out.push_back(all);
    }

    for (const Row& row : in.shown) {
        Element e;
        e.key = row.id();
        e.row = row;
        if (const Harness* h = row.harness()) {
            e.kind = Kind::Harness;
            e.group = agentGroup(*h, in);
        } else {
            // The spend row view gives its row the 8 points below.
            e.kind = Kind::Source;
        }
        out.push_back(e);
    }
    if (in.folded) {
        Element other = element(Kind::OtherHarnesses);
        other.folded = *in.folded;
        out.push_back(other);
    }

    // Restarts of agents that have no row of their own.
    Element group = element(Kind::RestartGroup, 0, 10);
    // Looks in displayHarnesses, not in the shown rows, so an agent listed there whose row is
    // folded stays out of this group.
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
        Element line = element(Kind::Message, 0, 8);
        // out.front() is the leading row from topArea(), so under a failed usage or account row
        // the line says to click Retry.
        line.text = nextStep(*message, Kind::Message, out.front().kind);
        out.push_back(line);
    }
    if (messageShown || !in.shown.empty()) {
        Element second = element(Kind::Separator, 2, 2);
        // element() gave this the same key as the first separator. Keys must differ within the
        // column, because the list is diffed by them.
        second.key = QStringLiteral("separator.bottom");
        out.push_back(second);
    }

    out.push_back(element(Kind::Account));
    if (in.connected)
        out.push_back(element(Kind::Connectors));
    out.push_back(element(Kind::Settings));
    Element quit = element(Kind::Quit);
    quit.shortcut = !in.isPreview;
    out.push_back(quit);
    return column;
}

} // namespace MenuBodyLayout
