/*
 * Works out what the send pane shows from the draft alone, keeping no state. describe() picks the
 * content by the draft's phase and takes the longer sentences from the helpers above it, which
 * vary by two questions: is the recipient a channel, and is the session a web one. lately() tells
 * the caller's query apart from a real search, and its answer can be passed to describe() to
 * choose the heading and the hint.
 */
#include "commandbar/SendChatPaneRules.h"

#include "sessions/AgentSession.h"

#include <algorithm>

namespace SendChatPaneRules {

namespace {

Row row(const SlackPerson& person, bool selected) {
    // A channel has "#" where a person has initials.
    return {person, person.isChannel() ? QStringLiteral("#") : person.initials(), selected};
}

QString label(const std::vector<SlackPerson>& people, bool lately) {
    // Comes first, so a list of recent recipients has this heading whatever mix of people and
    // channels it holds.
    if (lately)
        return QStringLiteral("SENT TO LATELY");
    const bool channels = std::any_of(people.begin(), people.end(),
                                      [](const SlackPerson& p) { return p.isChannel(); });
    const bool persons = std::any_of(people.begin(), people.end(),
                                     [](const SlackPerson& p) { return !p.isChannel(); });
    // What is left after this is both kinds or people alone, which the next line tells apart by
    // channels.
    if (channels && !persons)
        return QStringLiteral("CHANNELS");
    return channels ? QStringLiteral("PEOPLE & CHANNELS") : QStringLiteral("PEOPLE");
}

QString sentSentence(const Draft& draft, const QString& name) {
    // A draft without a recipient counts as a person here, which goes with the name "them" that
    // describe() gives it.
    const bool channel = draft.recipient && draft.recipient->isChannel();
    const QString agent = AgentSession::displayName(draft.session.harness);
    // A web session is sent as a link, so it returns here and the line about images left out is
    // not reached.
    if (draft.session.isWeb())
        return channel ? QStringLiteral("It\u2019s in ") + name +
                             " with a link that opens this session in " + agent + "."
                       : QStringLiteral("It\u2019s in their Slack with a link that opens this "
                                        "session in ") +
                             agent + ".";
    QString sentence =
        channel
            ? QStringLiteral("It\u2019s in ") + name + " with a button that opens it in Corvane."
            : QStringLiteral("It\u2019s in their Slack with a button that opens it, and in "
                             "their Corvane under Shared with you, ready to continue.");
    // The line break puts this on a line of its own under the main sentence.
    if (draft.imagesLeftOut)
        sentence += QStringLiteral("\nIts images were left out so it would fit.");
    return sentence;
}

QString explanation(const Draft& draft, const QString& name) {
    // The same two choices as in sentSentence(), worded for the time before sending: what the
    // recipient will get, not what has arrived.
    const bool channel = draft.recipient && draft.recipient->isChannel();
    const QString agent = AgentSession::displayName(draft.session.harness);
    if (draft.session.isWeb())
        return channel ? "Posted to " + name +
                             " in Slack from you with a link that opens this session in " + agent +
                             " on the web."
                       : "They get it as a Slack message from you with a link that opens this "
                         "session in " +
                             agent + " on the web.";
    return channel
               ? "Posted to " + name +
                     " in Slack from you, with a button that opens the chat: anyone in the "
                     "channel with Corvane on their computer can continue it."
               : QStringLiteral("They get it as a Slack message from you, with a button that "
                                "opens the chat: Corvane on their computer continues it from where "
                                "you left off.");
}

} // namespace

bool lately(const QString& query) {
    // True for an empty query as well, since there is no character to fail the test. "@" and "# "
    // are true because they name nobody yet; "#dev" is false.
    return std::all_of(query.begin(), query.end(), [](QChar c) {
        return c == QLatin1Char('@') || c == QLatin1Char('#') || c == QLatin1Char(' ');
    });
}

Pane describe(const Draft& draft, bool lately) {
    Pane pane;
    // Stands in for a missing recipient, so the sent title would read "Sent to them".
    const QString name = draft.recipient ? draft.recipient->displayName() : QStringLiteral("them");
    switch (draft.phase) {
    case Phase::choosing:
        // The order matters: a problem hides any people found, and people found are shown even
        // while a look-up runs. The hints further down are for an empty list.
        if (draft.problem) {
            pane.hint = *draft.problem;
            pane.warning = true;
        } else if (!draft.people.empty()) {
            pane.content = Content::People;
            pane.label = label(draft.people, lately);
            // While a look-up runs, the rows on show may belong to the earlier query, so they stay
            // in place but dimmed.
            pane.dimmed = draft.looking;
            for (const SlackPerson& person : draft.people)
                pane.rows.push_back(row(person, draft.highlighted == person.id));
        } else {
            // A running look-up is tested first, so "No matching" appears just when none is
            // running and the query holds something to search for.
            pane.hint = draft.looking ? QStringLiteral("Looking in Slack\u2026")
                        : lately      ? QStringLiteral("Type a name or #channel in Slack")
                                      : QStringLiteral("No matching person or channel in Slack");
        }
        break;
    case Phase::writing:
        pane.content = Content::Recipient;
        pane.label = QStringLiteral("TO");
        // The recipient is already chosen, so its row is drawn without the selection.
        if (draft.recipient)
            pane.recipient = row(*draft.recipient, false);
        pane.explanation = explanation(draft, name);
        // Shown while writing, when the person can still make the session public before sending.
        if (draft.session.isPrivateWebSession())
            pane.privateNote = QStringLiteral("This session is private in Vistrel \u2014 "
                                              "they\u2019ll only be able to view it if you make "
                                              "it public.");
        break;
    case Phase::sending:
        pane.content = Content::Outcome;
        pane.mark = Mark::Working;
        // The draft supplies the progress text, so the title can change while the phase stays the
        // same.
        pane.title = draft.phaseText;
        break;
    case Phase::sent:
        pane.content = Content::Outcome;
        pane.mark = Mark::Sent;
        pane.title = "Sent to " + name;
        pane.detail = sentSentence(draft, name);
        break;
    case Phase::failed:
        pane.content = Content::Outcome;
        pane.mark = Mark::Failed;
        // In this phase the draft's text is the title, and the fixed line below it tells how to
        // retry.
        pane.title = draft.phaseText;
        pane.detail = QStringLiteral("Nothing was sent. Press Enter to try again.");
        break;
    }
    return pane;
}

} // namespace SendChatPaneRules
