/*
 * Decides what the command bar shows as plain functions over a State, which State::of copies out
 * of the model in one go. The functions change nothing and never go back to the model, so the same
 * State gives the same texts, marks and hints. Most of the rules are ordered chains of tests in
 * which the first match wins, so moving a test changes what the person sees. The headings, the
 * card height and the session facts take their few inputs directly instead of a State.
 */
#include "commandbar/CommandBarView.h"

#include "commandbar/CommandBarAge.h"
#include "commandbar/MarkedText.h"
#include "sessions/AgentSession.h"
#include "ui/KeyNames.h"
#include "ui/Metrics.h"

#include <QRegularExpression>

namespace CommandBarView {

namespace {

using Mode = CommandBarModel::Mode;
using Kind = SendDraft::Phase::Kind;

const QString enter = QStringLiteral("\u21b5");

} // namespace

// A snapshot: later changes of the model do not reach it, so it has to be taken again after each
// one.
State State::of(const CommandBarModel& m) {
    State s;
    s.mode = m.mode();
    s.send = m.sendMode()->draft();
    s.threadEmpty = m.deep()->thread().empty();
    s.deepWorking = m.deep()->working();
    s.canSend = m.canSend();
    s.canSendSelected = m.canSendSelected();
    s.canPreview = m.canPreview();
    s.previewShown = m.preview().has_value();
    s.deepSearchAvailable = m.deepSearchAvailable();
    s.hasTerms = !SessionIndex::terms(m.query()).isEmpty();
    s.notice = m.notice();
    s.selected = m.selected();
    s.sendHintKey = m.sendHintKey();
    s.rows = int(m.rows().size());
    s.total = m.total();
    s.progress = m.progress();
    return s;
}

// The draft is asked before the mode, since its phase decides the prompt while something is being
// sent. Sending and failed fall to the default and show no prompt, as does a sent chat without a
// Slack link.
QString prompt(const State& s) {
    if (!s.send) {
        if (s.mode != Mode::Deep)
            return QStringLiteral("Search sessions\u2026");
        return s.threadEmpty ? QStringLiteral("Ask about your sessions\u2026")
                             : QStringLiteral("Ask a follow-up\u2026");
    }
    switch (s.send->phase.kind) {
    case Kind::choosing:
        return QStringLiteral("@person or #channel");
    case Kind::writing:
        return QStringLiteral("Add a note\u2026");
    case Kind::sent:
        return s.send->slackLink ? QStringLiteral("Press enter to go to Slack chat") : QString();
    default:
        return {};
    }
}

double fieldSize(const State& s) {
    return s.mode == Mode::Quick ? 18 : 15;
}

// The link is tested first because the bar can still be in send mode when the chat has reached
// Slack, and Slack's mark has to win then.
Mark leadingMark(const State& s) {
    if (s.send && s.send->slackLink)
        return Mark::Slack;
    if (s.mode == Mode::Send)
        return Mark::Send;
    if (s.mode == Mode::Deep)
        return Mark::Deep;
    return Mark::Search;
}

bool sendPrefix(const State& s) {
    return s.mode == Mode::Send && s.send && !s.send->slackLink;
}

std::optional<Hint> trailingHint(const State& s) {
    // While the message is on its way there is no Back hint; the other phases, failed and sent
    // included, offer it.
    if (s.mode == Mode::Send) {
        if (s.send && s.send->phase.kind == Kind::sending)
            return std::nullopt;
        return Hint{QStringLiteral("esc"), QStringLiteral("Back")};
    }
    if (s.mode == Mode::Deep)
        return Hint{QStringLiteral("esc"),
                    s.deepWorking ? QStringLiteral("Stop") : QStringLiteral("Back")};
    if (s.deepSearchAvailable)
        return Hint{QStringLiteral("\u21e5"), QStringLiteral("Deep Search")};
    return std::nullopt;
}

// With nothing selected the label is "Resume". Running and web sessions say "Open", as there is
// nothing to start again.
QString openLabel(const std::optional<CommandBarRow>& selected) {
    return selected && (selected->running || selected->session.isWeb()) ? QStringLiteral("Open")
                                                                        : QStringLiteral("Resume");
}

// The order is the priority: a notice hides the key hints, an open preview comes before the draft,
// and the draft before the selected row. An empty list means the footer has no hints at the
// moment.
std::vector<Hint> footer(const State& s) {
    if (s.notice)
        return {{QString(), *s.notice}};
    if (s.previewShown)
        return {{QStringLiteral("space"), QStringLiteral("Close")},
                {enter, openLabel(s.selected)},
                {QStringLiteral("\u2191\u2193"), QStringLiteral("Next")}};
    if (s.send) {
        const SendDraft& d = *s.send;
        switch (d.phase.kind) {
        case Kind::sending:
            return {};
        case Kind::failed:
            return {{enter, QStringLiteral("Try again")}};
        case Kind::choosing: {
            std::vector<Hint> out;
            // Nobody found gives no hints, one person gives only enter, and two or more add the
            // arrows, since with one there is nowhere to move.
            if (!d.people.empty())
                out.push_back({enter, QStringLiteral("Choose")});
            if (d.people.size() >= 2)
                out.push_back({QStringLiteral("\u2191\u2193"), QStringLiteral("Next")});
            return out;
        }
        case Kind::writing:
            return {{enter, QStringLiteral("Send")},
                    {QStringLiteral("\u232b"), QStringLiteral("Change")}};
        case Kind::sent:
            return {
                {enter, d.slackLink ? QStringLiteral("Open in Slack") : QStringLiteral("Done")}};
        }
    }
    // Reached without a draft, as the phases above all return. A question being worked on then
    // hides the row hints, and the tests after it may read s.selected because an empty selection
    // has returned.
    if (s.canSend)
        return {{enter, QStringLiteral("Send")}};
    if (s.deepWorking)
        return {};
    if (!s.selected)
        return {};
    if (s.selected->isOffer())
        return {{enter, QStringLiteral("Continue here")}};
    // These hints are independent of one another: a session that can be forked but not resumed
    // shows Fork without an enter hint.
    std::vector<Hint> out;
    if (s.selected->session.canResume())
        out.push_back({enter, openLabel(s.selected)});
    if (s.canPreview)
        out.push_back({QStringLiteral("space"), QStringLiteral("Preview")});
    if (s.selected->session.canFork())
        out.push_back({KeyNames::combination(Qt::MetaModifier, enter), QStringLiteral("Fork")});
    if (s.canSendSelected)
        out.push_back({s.sendHintKey,
                       s.selected->session.isWeb() ? QStringLiteral("Send Link")
                                                   : QStringLiteral("Send Chat"),
                       true});
    return out;
}

QString countText(const State& s) {
    // Small batches are not announced: with a total of 8 the usual text stays, while 3 done of 9
    // reads "Indexing 3 of 9". This comes before the modes, so it shows in send mode and Deep
    // Search too.
    if (s.progress.indexing && s.progress.total > 8)
        return QStringLiteral("Indexing %1 of %2").arg(s.progress.done).arg(s.progress.total);
    if (s.mode == Mode::Send)
        return QStringLiteral("Slack");
    if (s.mode == Mode::Deep)
        return QStringLiteral("Deep Search");
    // With search words the count sets the rows on show against the whole index, as in "5 of 120".
    if (s.hasTerms)
        return QStringLiteral("%1 of %2").arg(s.rows).arg(s.total);
    return QStringLiteral("%1 sessions").arg(s.total);
}

Empty empty(const State& s) {
    // Asked first, so that a first indexing run does not claim that there are no sessions. Once
    // one session is in the index, the texts below apply.
    if (s.progress.indexing && s.total == 0)
        return {QStringLiteral("Reading your sessions\u2026"),
                QStringLiteral("%1 of %2").arg(s.progress.done).arg(s.progress.total)};
    // Only this case can carry the tab hint, and only if Deep Search is available.
    if (s.hasTerms)
        return {QStringLiteral("No session mentions that"), QString(), s.deepSearchAvailable};
    return {
        QStringLiteral("No sessions yet"),
        QStringLiteral("Sessions from Claude Code, Codex, OpenCode, Pi and Vistrel appear here.")};
}

// Without search words a heading appears where the section changes: offer, offer, running, recent,
// recent has headings at 0, 2 and 3. With words, running and recent are not told apart: offer,
// match, match has headings at 0 and 1, and a list without offers has none. The rows must come
// already grouped, or a section's heading would repeat.
std::optional<QString> heading(const std::vector<CommandBarRow>& rows, size_t at, bool hasTerms) {
    auto section = [&](size_t i) {
        if (rows[i].isOffer())
            return QStringLiteral("SHARED WITH YOU");
        return rows[i].running ? QStringLiteral("RUNNING") : QStringLiteral("RECENT");
    };
    // Stops an index past the end, and any index into an empty list, before section reads the row.
    if (at >= rows.size())
        return std::nullopt;
    if (!hasTerms) {
        if (at == 0 || section(at) != section(at - 1))
            return section(at);
        return std::nullopt;
    }
    if (rows[at].isOffer())
        return at == 0 ? std::optional<QString>(QStringLiteral("SHARED WITH YOU")) : std::nullopt;
    if (at > 0 && rows[at - 1].isOffer())
        return QStringLiteral("ON THIS COMPUTER");
    return std::nullopt;
}

double conversationHeight(bool hasDraft, CommandBarModel::Mode sendOrigin, double threadHeight) {
    // A draft that did not start from Deep Search has no thread to show, so the card keeps the
    // list's height whatever the thread measures.
    if (hasDraft && sendOrigin != Mode::Deep)
        return Metrics::commandBarListStageHeight();
    const double natural = threadHeight + Metrics::commandBarFrameHeight();
    // std::clamp needs its lower bound to be no greater than its upper one, so the list stage must
    // not be made taller than the maximum height.
    return std::clamp(natural, Metrics::commandBarListStageHeight(),
                      Metrics::commandBarMaxHeight());
}

// Each break character becomes its own space, so "a\r\nb" comes out with two spaces. The
// expression is static and thus built once, and the copy is needed because replace changes the
// string in place.
QString oneLineName(const QString& name) {
    static const QRegularExpression breaks("[\n\v\f\r\u0085\u2028\u2029]");
    return QString(name).replace(breaks, QStringLiteral(" "));
}

QString facts(const IndexedSession& session, const QDateTime& now) {
    QStringList parts{AgentSession::displayName(session.harness)};
    // A session without a folder adds no part, and as the parts are joined at the end, no doubled
    // dot is left behind.
    if (const auto folder = session.shortDirectory())
        parts << oneLineName(*folder);
    parts << commandBarAge(session.updated, now);
    // One turn reads "1 turn"; zero and the rest take the plural, as in "0 turns".
    parts << QStringLiteral("%1 turn%2").arg(session.turns).arg(session.turns == 1 ? "" : "s");
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString openingLine(const CommandBarModel::OpeningChat& chat) {
    // A failure replaces the whole line, so its text has to make sense alone.
    if (chat.failure)
        return *chat.failure;
    const QString app = chat.harness == QStringLiteral("claude-code")
                            ? QStringLiteral("Claude")
                            : AgentSession::displayName(chat.harness);
    const QString title = SessionIndex::oneLine(chat.title, 48);
    // An empty title would leave a bare pair of quotes, so the line then reads "Opening the chat
    // in Claude…".
    const QString what = title.isEmpty()
                             ? QStringLiteral("the chat")
                             : QStringLiteral("\u201c") + title + QStringLiteral("\u201d");
    return QStringLiteral("Opening ") + what + QStringLiteral(" in ") + app +
           QStringLiteral("\u2026");
}

} // namespace CommandBarView
