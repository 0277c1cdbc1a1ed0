/*
 * Runs send mode as its own object, reaching the query, mode and messages through bar_ and keeping
 * its state in draft_. The draft moves from choosing to writing to sending, then to sent or
 * failed, and each method first checks that the current phase allows it. enter() remembers the
 * bar's mode and search, and leave() puts them back. Lookups and hover timers carry a number that
 * is compared with peopleGeneration_ or hovers_ when they wake, so outdated ones end quietly. A
 * delivery is not cancelled by leaving: it owns copies and merely finds no draft to update.
 */
#include "commandbar/CommandBarSendMode.h"

#include "commandbar/CommandBarSurface.h"
#include "commandbar/SharedChats.h"
#include "index/SessionSources.h"
#include "platform/Blocking.h"
#include "platform/Scheduler.h"
#include "platform/SchedulerSleep.h"
#include "share/SessionShare.h"
#include "share/SlackRecipients.h"
#include "share/SlackShare.h"

#include <QDir>
#include <algorithm>

namespace {

using Mode = CommandBarMode;
using Phase = SendDraft::Phase;
constexpr std::chrono::milliseconds briefly{1600};
// Counted from the latest query change, because each change retires the lookup that was waiting
// before it.
constexpr std::chrono::milliseconds typingPause{140};

// The remembered recipients, only the asked kind when one was typed.
std::vector<SlackPerson> remembered(std::optional<SlackPerson::Kind> kind = std::nullopt) {
    std::vector<SlackPerson> people = SharedChats::people();
    if (kind)
        std::erase_if(people, [&](const SlackPerson& person) { return person.kind != *kind; });
    return people;
}

// The highlight stays where it is while its entry is listed, else moves to the first.
std::optional<QString> keptHighlight(const std::vector<SlackPerson>& people,
                                     const std::optional<QString>& highlighted) {
    // Matches by id, so a person found again by a lookup keeps the highlight even if other fields
    // differ.
    if (highlighted && std::any_of(people.begin(), people.end(), [&](const SlackPerson& person) {
            return person.id == *highlighted;
        }))
        return highlighted;
    return people.empty() ? std::nullopt : std::optional(people.front().id);
}

} // namespace

// Both are held as references, so the bar and the services must outlive this object.
CommandBarSendMode::CommandBarSendMode(CommandBarSurface& bar, const CommandBarServices& services)
    : bar_(bar), services_(services) {}

bool CommandBarSendMode::sending() const {
    return draft_ && draft_->phase.kind == Phase::Kind::sending;
}

void CommandBarSendMode::enter() {
    const auto row = bar_.selected();
    // Entering again from send mode would overwrite origin_ with Send and lose the way back. An
    // offer is turned away too: it is a chat not yet received here.
    if (!row || bar_.mode() == Mode::Send || row->isOffer())
        return;
    if (!bar_.canSendSelected()) {
        if (!row->session.canSend())
            bar_.flash(SessionShareFailure::unsupported(row->session.harness).message(), briefly);
        return;
    }
    // Checked before anything changes, so without a bridge the bar keeps its mode and search and
    // just shows the message.
    if (!services_.bridgeSetUp()) {
        bar_.flash(ConnectorBridgeFailure::notSetUp().message(), briefly);
        return;
    }
    services_.prepareBridge();
    bar_.hidePreview();
    // Must come before setMode() and setQuery(), which replace the very values leave() needs to
    // restore.
    origin_ = bar_.mode();
    searchBefore_ = bar_.query();
    SendDraft draft;
    draft.row = *row;
    draft.people = remembered();
    draft.highlighted = keptHighlight(draft.people, std::nullopt);
    // The draft is in place before the bar switches to Send, so whatever reacts to the mode or the
    // emptied query finds it.
    draft_ = draft;
    emit draftChanged();
    bar_.setMode(Mode::Send);
    bar_.setQuery(QString());
}

void CommandBarSendMode::findPeople() {
    if (!draft_ || draft_->phase.kind != Phase::Kind::choosing)
        return;
    const QString& query = bar_.query();
    // Outdates earlier lookups at once, including when the new term is empty and no lookup
    // follows.
    const int generation = ++peopleGeneration_;
    const auto [term, kind] = SlackRecipients::parseQuery(query);
    draft_->problem.reset();
    draft_->looking = !term.isEmpty();
    if (!term.isEmpty()) {
        // Filters what is listed while the lookup is pending. Deleting a letter does not bring
        // people back here; they return with the lookup's answer.
        std::erase_if(draft_->people,
                      [&](const SlackPerson& person) { return !person.matches(query); });
        draft_->highlighted = keptHighlight(draft_->people, draft_->highlighted);
    } else {
        draft_->people = remembered(kind);
        // No earlier highlight is passed, so going back to the remembered people starts at the
        // first one.
        draft_->highlighted = keptHighlight(draft_->people, std::nullopt);
    }
    emit draftChanged();
    if (!term.isEmpty())
        lookUp(QPointer<CommandBarSendMode>(this), generation, query);
}

QCoro::Task<void> CommandBarSendMode::lookUp(QPointer<CommandBarSendMode> self, int generation,
                                             QString query) {
    auto pause = self->services_.scheduler->sleep(typingPause);
    co_await std::move(pause);
    // The object may have been destroyed during the pause, so self is tested before it is used. A
    // newer query has raised the generation, and this lookup then ends before it asks Slack.
    if (!self || self->peopleGeneration_ != generation)
        co_return;
    std::vector<SlackPerson> found;
    std::optional<QString> problem;
    try {
        auto search = self->services_.slack->people(query);
        found = co_await search;
    } catch (...) {
        // The error becomes text on the draft, so a failed lookup shows as a problem and does not
        // leave the coroutine as an exception.
        problem = SlackShare::explain(std::current_exception());
    }
    // Tested again because the request is a second wait: choose(), changePerson() and leave() all
    // raise the generation meanwhile.
    if (!self || self->peopleGeneration_ != generation || !self->draft_ ||
        self->draft_->phase.kind != Phase::Kind::choosing)
        co_return;
    SendDraft& draft = *self->draft_;
    draft.looking = false;
    draft.problem = problem;
    draft.people = found;
    draft.highlighted = problem ? std::nullopt : keptHighlight(found, draft.highlighted);
    emit self->draftChanged();
}

void CommandBarSendMode::movePerson(int step) {
    if (!draft_ || draft_->phase.kind != Phase::Kind::choosing || draft_->people.empty())
        return;
    const auto& people = draft_->people;
    // Index 0 is also the starting point when no entry is highlighted.
    qsizetype at = 0;
    for (qsizetype i = 0; i < qsizetype(people.size()); ++i)
        if (draft_->highlighted && people[size_t(i)].id == *draft_->highlighted)
            at = i;
    // The ends hold and do not wrap: from index 0 a step of -1 gives -1, which becomes 0.
    at = std::clamp<qsizetype>(at + step, 0, qsizetype(people.size()) - 1);
    draft_->highlighted = people[size_t(at)].id;
    emit draftChanged();
}

void CommandBarSendMode::choose(const std::optional<SlackPerson>& given) {
    if (!draft_ || draft_->phase.kind != Phase::Kind::choosing)
        return;
    std::optional<SlackPerson> person = given;
    // Used when no person was given. The highlight is an id, so it is looked up among the people
    // listed; if it is not there, nothing is chosen.
    if (!person && draft_->highlighted)
        for (const SlackPerson& candidate : draft_->people)
            if (candidate.id == *draft_->highlighted)
                person = candidate;
    if (!person)
        return;
    ++peopleGeneration_;
    draft_->recipient = person;
    // Set before the query is cleared, so that a findPeople() run by that change returns early and
    // the list stays as it was.
    draft_->phase = Phase::writing();
    draft_->looking = false;
    emit draftChanged();
    bar_.setQuery(QString());
}

void CommandBarSendMode::changePerson() {
    if (!draft_)
        return;
    const auto kind = draft_->phase.kind;
    if (kind != Phase::Kind::writing && kind != Phase::Kind::failed && kind != Phase::Kind::sent)
        return;
    ++peopleGeneration_;
    draft_->recipient.reset();
    // The link belongs to the message just sent, so it must not be offered for the next recipient.
    draft_->slackLink.reset();
    draft_->phase = Phase::choosing();
    draft_->looking = false;
    draft_->problem.reset();
    draft_->people = remembered();
    draft_->highlighted = keptHighlight(draft_->people, std::nullopt);
    emit draftChanged();
    // The phase is choosing again by now, so the text typed next searches for people. A note still
    // being written is cleared with it.
    bar_.setQuery(QString());
}

void CommandBarSendMode::deliver() {
    // Going back through changePerson() also clears the recipient, so nothing can be sent until
    // choose() sets one.
    if (!draft_ || !draft_->recipient || draft_->phase.kind == Phase::Kind::sending ||
        draft_->phase.kind == Phase::Kind::sent)
        return;
    // Read before setQuery() empties the text below. After a failure the query no longer holds the
    // note, and the one in the draft is reused.
    if (draft_->phase.kind == Phase::Kind::writing)
        draft_->note = bar_.query().trimmed();
    const SlackPerson& to = *draft_->recipient;
    const bool web = draft_->row.session.isWeb();
    QString line = QStringLiteral("Packing the chat");
    if (web)
        line =
            to.isChannel() ? "Sending to " + to.displayName() : "Opening a message to " + to.name;
    draft_->phase = Phase::sending(line);
    emit draftChanged();
    bar_.setQuery(QString());
    deliverChat(QPointer<CommandBarSendMode>(this), draft_->row, to, draft_->note);
}

QCoro::Task<void> CommandBarSendMode::deliverChat(QPointer<CommandBarSendMode> self,
                                                  CommandBarRow row, SlackPerson to, QString note) {
    // Fetched while self is still known to exist; after the first wait the object may be gone, yet
    // the delivery goes on using this pointer.
    SlackShare* slack = self->services_.slack;
    const IndexedSession session = row.session;
    // The draft still sending this row, if any.
    const auto current = [self, id = row.id()]() -> SendDraft* {
        if (!self)
            return nullptr;
        std::optional<SendDraft>& draft = self->draft_;
        return draft && draft->phase.kind == Phase::Kind::sending && draft->row.id() == id
                   ? &*draft
                   : nullptr;
    };
    const auto progress = [self, current](const QString& line) {
        if (SendDraft* draft = current()) {
            draft->phase = Phase::sending(line);
            emit self->draftChanged();
        }
    };
    std::optional<QUrl> link;
    std::optional<QString> failure;
    bool imagesLeftOut = false;
    try {
        auto asking = slack->me();
        const SlackPerson sender = co_await asking;
        if (const auto url = session.webURL()) {
            auto posting = slack->sendLink(session, *url, sender.name, to, note, progress);
            link = co_await posting;
        } else {
            const QString name = sender.name;
            // Stays a null time if this object is gone by now; the chat is still packed and sent.
            const QDateTime sent = self ? self->bar_.now() : QDateTime();
            auto packing = Blocking::run([session, name, sent] {
                const auto [chat, transcript] = SessionShare::exportSession(
                    session, name, QDir::homePath(), SessionSources::shellEnvironment(), sent);
                return SessionShare::packToFit(chat, transcript);
            });
            const std::pair<SharedChat, QByteArray> packed = co_await packing;
            // Unset counts as false. A web session never gets here, so its result keeps the false
            // set above.
            imagesLeftOut = packed.first.imagesLeftOut.value_or(false);
            auto sending = slack->send(packed.second, packed.first, to, note, progress);
            link = co_await sending;
        }
    } catch (...) {
        failure = SlackShare::explain(std::current_exception());
    }
    // From here on there is only bookkeeping and display, and both need the object.
    if (!self)
        co_return;
    if (self->bar_.acts())
        self->services_.record(
            QStringLiteral("chat_sent"),
            {{QStringLiteral("harness"), session.harness},
             {QStringLiteral("kind"),
              session.isWeb() ? QStringLiteral("link") : QStringLiteral("transcript")},
             {QStringLiteral("target"),
              to.isChannel() ? QStringLiteral("channel") : QStringLiteral("dm")},
             {QStringLiteral("has_note"), !note.isEmpty()},
             {QStringLiteral("outcome"),
              failure ? QStringLiteral("failed") : QStringLiteral("ok")}},
            failure ? TelemetryLevel::error : TelemetryLevel::info);
    if (!failure) {
        SharedChats::sentTo(to);
        // Offers are refreshed only after a transcript went to a person; a link or a channel
        // message skips this.
        if (!session.isWeb() && !to.isChannel())
            self->bar_.refreshOffers(true);
    }
    // Nothing matches if the person left send mode or the draft changed meanwhile; the delivery is
    // then remembered and recorded but not shown.
    if (SendDraft* draft = current()) {
        draft->imagesLeftOut = imagesLeftOut;
        draft->slackLink = failure ? std::nullopt : link;
        draft->phase = failure ? Phase::failed(*failure) : Phase::sent();
        emit self->draftChanged();
    }
    // Outside the check above, so it runs for a successful delivery even when its draft is gone.
    if (!failure)
        self->services_.commitFeedback();
}

void CommandBarSendMode::openInSlack() {
    if (!draft_ || draft_->phase.kind != Phase::Kind::sent)
        return;
    if (!draft_->slackLink) {
        leave();
        return;
    }
    if (!bar_.acts()) {
        bar_.flash(QStringLiteral("Would open Slack at the message"), briefly);
        return;
    }
    // A copy, because dismissing the bar may end the draft that holds the link.
    const QUrl link = *draft_->slackLink;
    bar_.record(QStringLiteral("chat_opened_in_slack"));
    bar_.dismiss();
    services_.openLink(link);
}

void CommandBarSendMode::leave() {
    if (bar_.mode() != Mode::Send)
        return;
    // Retires the pending lookup and hover timer, so neither acts on a draft made by a later
    // enter().
    ++peopleGeneration_;
    ++hovers_;
    detailsShown_ = false;
    draft_.reset();
    emit draftChanged();
    // The mode goes back before the text, so the restored search is not taken for a search for
    // people.
    bar_.setMode(origin_);
    bar_.setQuery(searchBefore_);
    if (bar_.mode() == Mode::Quick)
        bar_.search(true);
}

void CommandBarSendMode::choosePerson(const QString& id) {
    if (!draft_)
        return;
    // An id no longer in the list does nothing, as can happen when the list was replaced before
    // the click arrived.
    for (const SlackPerson& person : draft_->people)
        if (person.id == id) {
            choose(person);
            return;
        }
}

void CommandBarSendMode::hoverChat(bool over, std::chrono::milliseconds after) {
    // Raised on leaving as well, which is what cancels the delayed show. Crossing the chat in 100
    // ms with a delay of 250 ms therefore shows nothing.
    const int hover = ++hovers_;
    if (!over) {
        setDetailsShown(false);
        return;
    }
    QPointer<CommandBarSendMode> self(this);
    services_.scheduler->after(after, [self, hover] {
        // The mode is tested too, since the bar can change it without going through leave().
        if (self && self->hovers_ == hover && self->bar_.mode() == Mode::Send)
            self->setDetailsShown(true);
    });
}

void CommandBarSendMode::setDetailsShown(bool shown) {
    detailsShown_ = shown;
    // Shares the draft's signal, so its listeners update for the details as well.
    emit draftChanged();
}
