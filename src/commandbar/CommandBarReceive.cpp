/*
 * Keeps the list of chats offered through Slack and turns a chosen one into a local session.
 * receive() either reopens the session an offer became earlier or goes through fetch() to
 * receiveChat(), which downloads, unpacks, installs and opens it. Slow steps run in coroutines
 * that hold a QPointer and check it after each wait before using the object again. receiving_ lets
 * one offer through at a time, so each path that ends while the object lives has to clear it.
 */
#include "commandbar/CommandBarReceive.h"

#include "commandbar/CommandBarJobs.h"
#include "commandbar/CommandBarSurface.h"
#include "commandbar/SharedChats.h"
#include "index/SessionSources.h"
#include "platform/Blocking.h"
#include "platform/Scheduler.h"
#include "sessions/AgentSession.h"
#include "share/SessionShare.h"
#include "share/SlackShare.h"

#include <QDir>
#include <QScopeGuard>

namespace {

constexpr std::chrono::milliseconds failureNotice{6000};
constexpr std::chrono::milliseconds snapshotNotice{1600};

} // namespace

CommandBarReceive::CommandBarReceive(CommandBarSurface& bar, SessionIndex& index,
                                     const CommandBarServices& services,
                                     std::shared_ptr<CommandBarJobs> jobs)
    : bar_(bar), index_(index), services_(services), jobs_(std::move(jobs)),
      offers_(SharedChats::offers()) {}

void CommandBarReceive::fetchInbox() {
    readInbox(QPointer<CommandBarReceive>(this));
}

// Replaces the offers with the inbox, less the chats already continued here. Static with a
// QPointer, because the object may be destroyed while the inbox loads.
QCoro::Task<void> CommandBarReceive::readInbox(QPointer<CommandBarReceive> self) {
    std::vector<SharedChatOffer> offers;
    try {
        auto reading = self->services_.slack->inbox();
        offers = co_await reading;
    } catch (...) {
        co_return; // the offers on show stay
    }
    if (!self)
        co_return;
    const QStringList continued = SharedChats::continued();
    std::erase_if(offers,
                  [&](const SharedChatOffer& offer) { return continued.contains(offer.fileID); });
    self->setOffers(std::move(offers));
}

void CommandBarReceive::setOffers(std::vector<SharedChatOffer> offers) {
    // An unchanged list is neither stored nor signalled, so repeated fetches cause no needless
    // updates.
    if (offers == offers_)
        return;
    offers_ = std::move(offers);
    SharedChats::setOffers(offers_);
    emit offersChanged();
}

// A request made while another is under way is dropped, not queued.
void CommandBarReceive::receive(const SharedChatOffer& offer, bool inApp) {
    if (receiving_)
        return;
    // Only a request from inside the app, with a bar that acts, takes the shortcut to a known
    // session; others download again.
    if (inApp && bar_.acts()) {
        const auto sessions = SharedChats::sessions();
        const auto known = sessions.find(offer.fileID);
        if (known != sessions.end()) {
            receiving_ = true;
            reopen(QPointer<CommandBarReceive>(this), offer, known->second);
            return;
        }
    }
    fetch(offer, inApp);
}

QCoro::Task<void> CommandBarReceive::reopen(QPointer<CommandBarReceive> self, SharedChatOffer offer,
                                            QString key) {
    // A chat received before opens the session it became, looked up off the main thread.
    SessionIndex* index = &self->index_;
    // Held as a shared pointer so that the worker can still call end() if this object goes away
    // first.
    std::shared_ptr<CommandBarJobs> jobs = self->jobs_;
    jobs->begin();
    auto lookUp = Blocking::run([index, jobs, key] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        return index->session(key);
    });
    jobs->awaiting();
    const std::optional<IndexedSession> session = co_await lookUp;
    jobs->arrived();
    if (!self)
        co_return;
    // Cleared before either outcome; fetch() sets it again for its own run.
    self->receiving_ = false;
    // The remembered session is no longer in the index, so the chat is downloaded as if it were
    // new.
    if (!session) {
        self->fetch(offer, true);
        co_return;
    }
    self->services_.record(QStringLiteral("chat_received"),
                           {{QStringLiteral("harness"), session->harness},
                            {QStringLiteral("source"), QStringLiteral("slack_link")},
                            {QStringLiteral("reopened"), true},
                            {QStringLiteral("outcome"), QStringLiteral("ok")}},
                           TelemetryLevel::info);
    self->services_.openSession(*session, false, true);
}

// Shows progress in one of two places: an opening card for a request from inside the app, a notice
// in the bar otherwise. receiveChat() reports a failure in the same place.
void CommandBarReceive::fetch(const SharedChatOffer& offer, bool inApp) {
    receiving_ = true;
    QString source = QStringLiteral("command_bar");
    if (inApp) {
        source = QStringLiteral("slack_link");
        bar_.setOpening(OpeningChat{offer.harness, offer.title, std::nullopt});
    } else {
        bar_.announce(QStringLiteral("Fetching \u201c") + SessionIndex::oneLine(offer.title, 50) +
                      QStringLiteral("\u201d from Slack\u2026"));
    }
    receiveChat(QPointer<CommandBarReceive>(this), offer, source, inApp);
}

// Exceptions from the download, unpacking and installing all end up as one message in failure,
// which is dealt with after the try block. Past that block, no failure means that installed holds
// a session.
QCoro::Task<void> CommandBarReceive::receiveChat(QPointer<CommandBarReceive> self,
                                                 SharedChatOffer offer, QString source,
                                                 bool inApp) {
    SlackShare* slack = self->services_.slack;
    SessionIndex* index = &self->index_;
    std::optional<QString> failure;
    QString harness = offer.harness;
    std::optional<IndexedSession> installed;
    try {
        auto downloading = slack->download(offer);
        const QByteArray file = co_await downloading;
        if (!self)
            co_return;
        const QString home = QDir::homePath();
        const QDateTime now = self->bar_.now();
        // Unpacking and choosing the folder run off the main thread, on copies of the file, home
        // and time. The folder found among the index's folders wins; otherwise the chat gets its
        // own.
        auto unpacking = Blocking::run([file, index, home, now] {
            auto [chat, transcript] = SessionShare::unpack(file);
            const QString folder = SessionShare::folder(chat, home, index->folders())
                                       .value_or(SessionShare::ownFolder(
                                           chat, home, SessionSources::shellEnvironment(), now));
            return std::tuple(chat, transcript, folder);
        });
        const auto [chat, transcript, folder] = co_await unpacking;
        if (!self)
            co_return;
        // The unpacked chat's harness replaces the offer's, so a failure while installing is
        // recorded with it.
        harness = chat.harness;
        // A bar that doesn't act stops here: it says where the chat would continue, and nothing is
        // installed or recorded.
        if (!self->bar_.acts()) {
            self->bar_.setOpening(std::nullopt);
            self->bar_.flash(
                QStringLiteral("Would continue \u201c") + SessionIndex::oneLine(chat.title, 40) +
                    QStringLiteral("\u201d in ") + AgentSession::shortPath(folder, home),
                snapshotNotice);
            self->receiving_ = false;
            co_return;
        }
        auto installing = Blocking::run([chat, transcript, folder, home, now = self->bar_.now()] {
            const auto environment = SessionSources::shellEnvironment();
            IndexedSession session =
                SessionShare::install(chat, transcript, folder, home, environment, now);
            SessionShare::nameInCodex(session, environment);
            return session;
        });
        installed = co_await installing;
    } catch (...) {
        failure = SlackShare::explain(std::current_exception());
    }
    if (!self)
        co_return;
    CommandBarSurface& bar = self->bar_;
    if (!bar.acts()) {
        self->receiving_ = false; // a picture is being taken: nothing is counted
        if (failure)
            bar.flash(*failure, failureNotice);
        co_return;
    }
    TelemetryFields fields{
        {QStringLiteral("source"), source},
        {QStringLiteral("reopened"), false},
        {QStringLiteral("outcome"), failure ? QStringLiteral("failed") : QStringLiteral("ok")}};
    // An unknown harness is left out of the record instead of being sent empty. The installed
    // session's value is preferred when there is one.
    if (!harness.isEmpty())
        fields.insert_or_assign(QStringLiteral("harness"),
                                TelemetryValue(installed ? installed->harness : harness));
    self->services_.record(QStringLiteral("chat_received"), fields,
                           failure ? TelemetryLevel::error : TelemetryLevel::info);
    if (failure) {
        if (!inApp) {
            bar.flash(*failure, failureNotice);
        } else if (bar.opening()) {
            // The failure goes onto the card already on show. If that card has gone in the
            // meantime, no message appears.
            OpeningChat failed = *bar.opening();
            failed.failure = failure;
            bar.setOpening(failed);
            self->services_.scheduler->after(failureNotice, [self, failed] {
                // The card is removed only if it is still this failed one; an opening that began
                // during the six seconds stays.
                if (self && self->bar_.opening() == failed)
                    self->bar_.setOpening(std::nullopt);
            });
        }
        // Cleared at once, so the person can try again while the failure is still on show.
        self->receiving_ = false;
        co_return;
    }
    bar.dismiss();
    SharedChats::received(offer.fileID, installed->key);
    // Works on a copy because setOffers() compares with offers_: erasing there directly would make
    // the lists equal, and the change would be neither stored nor signalled.
    std::vector<SharedChatOffer> rest = self->offers_;
    std::erase_if(rest, [&](const SharedChatOffer& o) { return o.fileID == offer.fileID; });
    self->setOffers(std::move(rest));
    bar.clearNotice();
    bar.setOpening(std::nullopt);
    self->services_.commitFeedback();
    self->services_.refreshIndex(self->index_);
    // Passes the installed session itself, so opening it needs no lookup in the index being
    // refreshed.
    self->services_.openSession(*installed, false, inApp);
    // Cleared last, so a request that comes in during the steps above is still dropped.
    self->receiving_ = false;
}
