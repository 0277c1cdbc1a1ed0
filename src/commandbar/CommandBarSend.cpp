/*
 * Drives sending from the command bar, with send_ holding the draft and its phase deciding which
 * calls act. enterSend() fills the draft, findPeople() and lookUp() list recipients, choose()
 * fixes one, and deliver() hands copies to deliverChat(), which ends the draft's phase as sent or
 * failed. The one query_ text is the people search while choosing and the note while writing, so
 * the phase changes before the text is cleared. peopleGeneration_ marks lookups as outdated, and
 * the coroutines test self after waiting because the model may be gone by then.
 */
#include "commandbar/CommandBarModel.h"
#include "commandbar/SharedChats.h"
#include "index/SessionSources.h"
#include "platform/Blocking.h"
#include "platform/SchedulerSleep.h"
#include "share/SessionShare.h"
#include "share/SlackShare.h"

#include <QDir>

// Send mode: choosing a Slack person or channel, the note, delivering the selected session as
// a chat (or, for a web session, a link), and what the result offers.

namespace {

using Phase = SendDraft::Phase;
constexpr std::chrono::milliseconds briefly{1600};
// A lookup waits this long before it asks Slack, so a burst of keys leads to one request.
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
    if (highlighted && std::any_of(people.begin(), people.end(), [&](const SlackPerson& person) {
            return person.id == *highlighted;
        }))
        return highlighted;
    // With b highlighted, a list of a and b keeps b, while a list of a and c moves to a. An empty
    // list gives no highlight.
    return people.empty() ? std::nullopt : std::optional(people.front().id);
}

} // namespace

void CommandBarModel::enterSend() {
    const auto row = selected();
    if (!row || mode_ == Mode::send || row->isOffer())
        return;
    // The message is for a session that cannot be sent at all; when the session could be sent but
    // the bar refuses, this returns silently.
    if (!canSendSelected()) {
        if (!row->session.canSend())
            flash(SessionShareFailure::unsupported(row->session.harness).message(), briefly);
        return;
    }
    if (!services_.bridgeSetUp()) {
        flash(ConnectorBridgeFailure::notSetUp().message(), briefly);
        return;
    }
    services_.prepareBridge();
    ++previewGeneration_;
    setPreview(std::nullopt);
    setCanPreview(false);
    // The mode and the search text are saved here because setMode() and setQuery() below overwrite
    // both.
    sendOrigin_ = mode_;
    searchBeforeSend_ = query_;
    SendDraft draft;
    draft.row = *row;
    draft.people = remembered();
    draft.highlighted = keptHighlight(draft.people, std::nullopt);
    send_ = draft;
    emit sendChanged();
    setMode(Mode::send);
    setQuery(QString());
}

void CommandBarModel::findPeople() {
    if (!send_ || send_->phase.kind != Phase::Kind::choosing)
        return;
    // Taken even when the term turns out empty, so clearing the text also retires a lookup still
    // waiting.
    const int generation = ++peopleGeneration_;
    const auto [term, kind] = SlackShare::parseQuery(query_);
    send_->problem.reset();
    send_->looking = !term.isEmpty();
    if (!term.isEmpty()) {
        // Narrows the entries already listed, so the list follows the typing before Slack answers.
        // It can only shrink here; lookUp() later replaces it with what was found.
        std::erase_if(send_->people,
                      [&](const SlackPerson& person) { return !person.matches(query_); });
        send_->highlighted = keptHighlight(send_->people, send_->highlighted);
    } else {
        // A typed kind without a term still filters the remembered people, and no lookup starts.
        send_->people = remembered(kind);
        send_->highlighted = keptHighlight(send_->people, std::nullopt);
    }
    emit sendChanged();
    if (!term.isEmpty())
        lookUp(QPointer<CommandBarModel>(this), generation, query_);
}

QCoro::Task<void> CommandBarModel::lookUp(QPointer<CommandBarModel> self, int generation,
                                          QString query) {
    auto pause = self->services_.scheduler->sleep(typingPause);
    co_await std::move(pause);
    // Typing a second letter within 140 ms raises the generation from, say, 1 to 2; the first
    // lookup wakes holding 1 and ends without asking Slack.
    if (!self || self->peopleGeneration_ != generation)
        co_return;
    std::vector<SlackPerson> found;
    std::optional<QString> problem;
    try {
        auto search = self->services_.slack->people(query);
        found = co_await search;
    } catch (...) {
        problem = SlackShare::explain(std::current_exception());
    }
    // Waiting for the answer can outlast the model, the query, the draft or the choosing phase, so
    // all four are tested again before the draft is touched.
    if (!self || self->peopleGeneration_ != generation || !self->send_ ||
        self->send_->phase.kind != Phase::Kind::choosing)
        co_return;
    SendDraft& draft = *self->send_;
    draft.looking = false;
    draft.problem = problem;
    draft.people = found;
    // After a failure found is still empty and nothing is highlighted, so choose() without an
    // argument has no one to pick.
    draft.highlighted = problem ? std::nullopt : keptHighlight(found, draft.highlighted);
    emit self->sendChanged();
}

void CommandBarModel::movePerson(int step) {
    if (!send_ || send_->phase.kind != Phase::Kind::choosing || send_->people.empty())
        return;
    const auto& people = send_->people;
    // Stays 0 when nothing is highlighted, so a step of 1 then lands on the second entry.
    qsizetype at = 0;
    for (qsizetype i = 0; i < qsizetype(people.size()); ++i)
        if (send_->highlighted && people[size_t(i)].id == *send_->highlighted)
            at = i;
    // With three people, a step of 1 from index 2 gives 3 and is held at 2. The empty list was
    // turned away above, since its upper bound of -1 would be below the lower one.
    at = std::clamp<qsizetype>(at + step, 0, qsizetype(people.size()) - 1);
    send_->highlighted = people[size_t(at)].id;
    emit sendChanged();
}

void CommandBarModel::choose(const std::optional<SlackPerson>& given) {
    if (!send_ || send_->phase.kind != Phase::Kind::choosing)
        return;
    std::optional<SlackPerson> person = given;
    if (!person && send_->highlighted)
        for (const SlackPerson& candidate : send_->people)
            if (candidate.id == *send_->highlighted)
                person = candidate;
    if (!person)
        return;
    // Retires a lookup still running; otherwise its answer could land in the list if
    // changePerson() went back to choosing first.
    ++peopleGeneration_;
    send_->recipient = person;
    send_->phase = Phase::writing();
    send_->looking = false;
    emit sendChanged();
    // The phase is already writing, so findPeople() would return at once if this change runs it.
    // The emptied text now collects the note.
    setQuery(QString());
}

void CommandBarModel::changePerson() {
    if (!send_)
        return;
    const auto kind = send_->phase.kind;
    // While sending, the recipient stays fixed, because deliverChat() already works with its own
    // copy.
    if (kind != Phase::Kind::writing && kind != Phase::Kind::failed && kind != Phase::Kind::sent)
        return;
    ++peopleGeneration_;
    send_->recipient.reset();
    send_->slackLink.reset();
    send_->phase = Phase::choosing();
    send_->looking = false;
    send_->problem.reset();
    send_->people = remembered();
    send_->highlighted = keptHighlight(send_->people, std::nullopt);
    emit sendChanged();
    setQuery(QString());
}

void CommandBarModel::deliver() {
    // A second call while sending, or after success, does nothing, so the chat does not go out
    // twice. A failed draft passes and is tried again.
    if (!send_ || !send_->recipient || send_->phase.kind == Phase::Kind::sending ||
        send_->phase.kind == Phase::Kind::sent)
        return;
    // On a retry the phase is failed and the text was cleared by the first attempt, so the note
    // stored then is used again.
    if (send_->phase.kind == Phase::Kind::writing)
        send_->note = query_.trimmed();
    const SlackPerson& to = *send_->recipient;
    const bool web = send_->row.session.isWeb();
    QString line = QStringLiteral("Packing the chat");
    if (web)
        line =
            to.isChannel() ? "Sending to " + to.displayName() : "Opening a message to " + to.name;
    send_->phase = Phase::sending(line);
    emit sendChanged();
    setQuery(QString());
    // Row, recipient and note are passed by value and live in the coroutine, so the delivery does
    // not depend on the draft once it has started.
    deliverChat(QPointer<CommandBarModel>(this), send_->row, to, send_->note);
}

QCoro::Task<void> CommandBarModel::deliverChat(QPointer<CommandBarModel> self, CommandBarRow row,
                                               SlackPerson to, QString note) {
    SlackShare* slack = self->services_.slack;
    const IndexedSession session = row.session;
    // Progress reaches the draft only while it is still sending this same row; a late line must
    // not change a draft that has moved on.
    const auto progress = [self, id = row.id()](const QString& line) {
        if (self && self->send_ && self->send_->phase.kind == Phase::Kind::sending &&
            self->send_->row.id() == id) {
            self->send_->phase = Phase::sending(line);
            emit self->sendChanged();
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
            // The work handed to Blocking::run() captures copies of the session, name and time, so
            // it never reaches back into the model.
            const QDateTime sent = self ? self->now() : QDateTime();
            auto packing = Blocking::run([session, name, sent] {
                const auto [chat, transcript] = SessionShare::exportSession(
                    session, name, QDir::homePath(), SessionSources::shellEnvironment(), sent);
                return SessionShare::packToFit(chat, transcript);
            });
            const std::pair<SharedChat, QByteArray> packed = co_await packing;
            imagesLeftOut = packed.first.imagesLeftOut.value_or(false);
            auto sending = slack->send(packed.second, packed.first, to, note, progress);
            link = co_await sending;
        }
    } catch (...) {
        failure = SlackShare::explain(std::current_exception());
    }
    // The message may have gone out by now even so; without the model there is just nothing left
    // to update.
    if (!self)
        co_return;
    // Recorded for success and failure alike, with whether there was a note but not its text.
    if (self->opensSessions)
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
        if (!session.isWeb() && !to.isChannel())
            self->refreshOffers(true);
    }
    // The draft may have been dropped or replaced during the waits, so the result is stored only
    // where this row is still being sent.
    if (self->send_ && self->send_->phase.kind == Phase::Kind::sending &&
        self->send_->row.id() == row.id()) {
        self->send_->imagesLeftOut = imagesLeftOut;
        self->send_->slackLink = failure ? std::nullopt : link;
        self->send_->phase = failure ? Phase::failed(*failure) : Phase::sent();
        emit self->sendChanged();
    }
    if (!failure)
        self->services_.commitFeedback();
}

void CommandBarModel::openInSlack() {
    if (!send_ || send_->phase.kind != Phase::Kind::sent)
        return;
    // A delivery can succeed without a link to show; the action then simply ends send mode.
    if (!send_->slackLink) {
        leaveSend();
        return;
    }
    if (!opensSessions) {
        flash(QStringLiteral("Would open Slack at the message"), briefly);
        return;
    }
    // Copied out first, so opening the link does not depend on the draft outliving close().
    const QUrl link = *send_->slackLink;
    record(QStringLiteral("chat_opened_in_slack"));
    close();
    services_.openLink(link);
}

void CommandBarModel::hoverChat(bool over, std::chrono::milliseconds after) {
    // Each enter or leave takes a new number. Entering takes 1 and leaving takes 2, so the timer
    // started at 1 finds 2 and shows nothing.
    const int hover = ++chatHovers_;
    if (!over) {
        setChatDetailsShown(false);
        return;
    }
    QPointer<CommandBarModel> self(this);
    services_.scheduler->after(after, [self, hover] {
        if (self && self->chatHovers_ == hover && self->mode_ == Mode::send)
            self->setChatDetailsShown(true);
    });
}

void CommandBarModel::setChatDetailsShown(bool shown) {
    chatDetailsShown_ = shown;
    emit sendChanged();
}
