/*
 * Keeps the agent sessions that need a restart, restarts them singly or in turn, and ends the step
 * when none is left. offer() publishes a fresh scan and starts the watch, which calls refresh()
 * after every 2 s sleep. restart() and restartAll() put ids in restarting_ before their coroutines
 * start; these take each id out when its restart returns and then refresh too. refresh() is where
 * the list shrinks and where finish() is called.
 */
#include "onboarding/flow/OnboardingRestarts.h"

#include "platform/Blocking.h"
#include "sessions/RestartCheck.h"
#include "sessions/SettingsChanges.h"

#include <QPointer>
#include <algorithm>

namespace {

constexpr std::chrono::milliseconds confirmationLapse{5000};
constexpr std::chrono::milliseconds watchInterval{2000};

// The note of a restart that handed back, with the folder the session ran in.
QString named(const RestartHandOff& handOff) {
    // A session that ran in a folder shown as api gives "In api: " and the note, which tells the
    // notes apart when several are joined.
    const auto folder = handOff.session.shortDirectory();
    return folder ? QStringLiteral("In ") + *folder + QStringLiteral(": ") + handOff.note
                  : handOff.note;
}

} // namespace

OnboardingRestarts::OnboardingRestarts(OnboardingContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

std::vector<AgentSession> OnboardingRestarts::restartable() const {
    std::vector<AgentSession> out;
    // Sessions already in restarting_ are left out, so restartAll() does not start one a second
    // time.
    for (const AgentSession& session : sessions_)
        if (session.resumesOnItsOwn() && session.busy == false && !restarting_.count(session.id()))
            out.push_back(session);
    return out;
}

void OnboardingRestarts::clear() {
    // Ids left here would make refresh() keep a session of an earlier offer listed after the scan
    // no longer finds it.
    handedOff_.clear();
    publish(*this, Field::sessions, sessions_, std::vector<AgentSession>{});
    publish(*this, Field::notice, notice_, std::nullopt);
    publish(*this, Field::showing, showing_, false);
}

QCoro::Task<void> OnboardingRestarts::offer(Environment agents, bool show) {
    QPointer<OnboardingRestarts> self(this);
    auto scanning = scan(std::move(agents), true);
    std::vector<AgentSession> needing = co_await scanning;
    if (!self)
        co_return;
    publish(*this, Field::sessions, sessions_, std::move(needing));
    // Comes after the list is published because it reads sessions_: an empty scan never opens the
    // page.
    publish(*this, Field::showing, showing_, show && !sessions_.empty());
    watch();
}

// The first call only asks for confirmation; a second for the same session, while that stands,
// restarts it. A call for another session moves the confirmation there.
void OnboardingRestarts::request(const AgentSession& session) {
    const QString id = session.id();
    if (confirming_ == id) {
        restart(session);
        return;
    }
    publish(*this, Field::confirming, confirming_, id);
    QPointer<OnboardingRestarts> self(this);
    context_.services.scheduler->after(confirmationLapse, [self, id] {
        // The id is compared because the confirmation may have moved on. With one session asked at
        // 0 s and another at 3 s, the callback at 5 s does nothing and the second lapses at 8 s.
        if (self && self->confirming_ == id)
            publish(*self, Field::confirming, self->confirming_, std::nullopt);
    });
}

void OnboardingRestarts::restart(const AgentSession& session) {
    publish(*this, Field::confirming, confirming_, std::nullopt);
    // A repeated call while the session is restarting ends here, with only the confirmation
    // cleared.
    if (restarting_.count(session.id()))
        return;
    std::set<QString> ids = restarting_;
    ids.insert(session.id());
    publish(*this, Field::restarting, restarting_, std::move(ids));
    publish(*this, Field::notice, notice_, std::nullopt);
    restartOne(session);
}

// Takes the session by value: the caller's may belong to a list that is replaced while this
// coroutine is suspended.
QCoro::Task<void> OnboardingRestarts::restartOne(AgentSession session) {
    QPointer<OnboardingRestarts> self(this);
    auto environmentTask = context_.agentEnvironment();
    Environment environment = co_await environmentTask;
    if (!self)
        co_return;
    auto restarting = context_.services.restart(session, environment);
    const std::optional<RestartHandOff> handOff = co_await restarting;
    if (!self)
        co_return;
    if (handOff) {
        // A session that has quit drops out of later scans; its id is kept so that refresh()
        // leaves it in the list for the user to resume.
        if (handOff->quit)
            handedOff_.insert(session.id());
        QString suffix;
        if (handOff->paste) {
            context_.paste(handOff->session.resumeCommand());
            suffix = QStringLiteral(" Its resume command is copied.");
        }
        publish(*this, Field::notice, notice_, handOff->note + suffix);
    }
    // Read again after the awaits, as other restarts may have changed the set. The id goes before
    // refresh() runs, which does not finish the step while any restart is under way.
    std::set<QString> ids = restarting_;
    ids.erase(session.id());
    publish(*this, Field::restarting, restarting_, std::move(ids));
    auto refreshing = refresh();
    co_await refreshing;
}

void OnboardingRestarts::copyResumeCommand(const AgentSession& session) {
    context_.paste(session.resumeCommand());
    publish(*this, Field::notice, notice_,
            QStringLiteral("Copied. Quit ") + AgentSession::displayName(session.harness) +
                QStringLiteral(" when it's done, then paste in its terminal."));
}

void OnboardingRestarts::restartAll() {
    const std::vector<AgentSession> all = restartable();
    if (all.empty() || restartingAll_)
        return;
    publish(*this, Field::restartingAll, restartingAll_, true);
    publish(*this, Field::notice, notice_, std::nullopt);
    // Every session is marked before the first restart, so those waiting their turn cannot be
    // started singly meanwhile.
    std::set<QString> ids = restarting_;
    for (const AgentSession& session : all)
        ids.insert(session.id());
    publish(*this, Field::restarting, restarting_, std::move(ids));
    restartEach(all);
}

QCoro::Task<void> OnboardingRestarts::restartEach(std::vector<AgentSession> all) {
    QPointer<OnboardingRestarts> self(this);
    auto environmentTask = context_.agentEnvironment();
    const Environment environment = co_await environmentTask;
    if (!self)
        co_return;
    // Collected until the end because each notice replaces the one before. Of three hand-offs, two
    // of them to be pasted, one notice carries three notes and one paste() carries two lines.
    std::vector<RestartHandOff> handOffs;
    // One after another, never at once.
    for (const AgentSession& session : all) {
        auto restarting = context_.services.restart(session, environment);
        std::optional<RestartHandOff> handOff = co_await restarting;
        if (!self)
            co_return;
        if (handOff) {
            if (handOff->quit)
                handedOff_.insert(session.id());
            handOffs.push_back(std::move(*handOff));
        }
        std::set<QString> ids = restarting_;
        ids.erase(session.id());
        publish(*this, Field::restarting, restarting_, std::move(ids));
    }
    // Must be false before the refresh below, which otherwise would not finish the step.
    publish(*this, Field::restartingAll, restartingAll_, false);
    if (!handOffs.empty()) {
        QStringList commands, notes;
        for (const RestartHandOff& handOff : handOffs) {
            notes.append(named(handOff));
            if (handOff.paste)
                commands.append(handOff.session.resumeCommand());
        }
        if (!commands.isEmpty()) {
            context_.paste(commands.join(QLatin1Char('\n')));
            notes.append(commands.size() == 1
                             ? QStringLiteral("Its resume command is copied.")
                             : QStringLiteral("Their resume commands are copied, one per line."));
        }
        publish(*this, Field::notice, notice_, notes.join(QLatin1Char(' ')));
    }
    auto refreshing = refresh();
    co_await refreshing;
}

QCoro::Task<std::vector<AgentSession>> OnboardingRestarts::scan(Environment environment,
                                                                bool fresh) {
    auto scanSessions = context_.services.scanSessions;
    const QString home = context_.services.home;
    const QString ledger = context_.services.ledgerDirectory;
    // The job gets copies of all it needs and no pointer to this object, so it may outlast it.
    auto job = Blocking::run([scanSessions, home, environment, fresh, ledger] {
        return RestartCheck::sessions(scanSessions(home, environment, fresh),
                                      SettingsChanges::load(ledger));
    });
    co_return co_await job;
}

QCoro::Task<void> OnboardingRestarts::refresh() {
    QPointer<OnboardingRestarts> self(this);
    if (!sessions_.empty()) {
        auto environmentTask = context_.agentEnvironment();
        const Environment environment = co_await environmentTask;
        if (!self)
            co_return;
        auto scanning = scan(environment, false);
        const std::vector<AgentSession> needing = co_await scanning;
        if (!self)
            co_return;
        // The list only shrinks: no session joins it here, and one handed back to the user stays.
        std::vector<AgentSession> kept;
        // Listing A, B and C, with B handed off and a scan that finds A and D, keeps A as newly
        // scanned and B as it was; C goes and D is not added.
        for (const AgentSession& listed : sessions_) {
            auto found = std::find_if(needing.begin(), needing.end(),
                                      [&](const AgentSession& s) { return s.id() == listed.id(); });
            if (found != needing.end())
                kept.push_back(*found);
            else if (handedOff_.count(listed.id()))
                kept.push_back(listed);
        }
        // publish() announces even an equal value, so without this test every round of the watch
        // would signal a change.
        if (kept != sessions_)
            publish(*this, Field::sessions, sessions_, std::move(kept));
    }
    // A notice still on show keeps the step open, so that its text can be read after the last
    // session has gone.
    if (sessions_.empty() && showing_ && !restartingAll_ && restarting_.empty() && !notice_)
        finish();
}

void OnboardingRestarts::watch() {
    // The earlier watch is cancelled first, so that repeated offers do not leave several polling
    // side by side.
    if (watch_)
        watch_->cancel();
    watch_ = OnboardingContext::Work{};
    watchTask(*watch_);
}

QCoro::Task<void> OnboardingRestarts::watchTask(OnboardingContext::Work work) {
    QPointer<OnboardingRestarts> self(this);
    for (;;) {
        auto sleeping = context_.sleep(watchInterval, work);
        const bool going = co_await sleeping;
        // self is tested before context_ and sessions_, which are members. An empty list ends the
        // watch; the next offer() starts a new one.
        if (!going || !self || context_.stopped || sessions_.empty())
            co_return;
        auto refreshing = refresh();
        co_await refreshing;
        // The watch may have been cancelled while the refresh was suspended, which the sleep's
        // result could not tell.
        if (!self || *work.cancelled)
            co_return;
    }
}

void OnboardingRestarts::finish() {
    // Hidden before the signal: refresh() requires showing_, so one called from a receiver does
    // not finish a second time.
    publish(*this, Field::showing, showing_, false);
    emit finished();
}

// Ends only the watch; restarts already under way run on to their end.
void OnboardingRestarts::stop() {
    if (watch_)
        watch_->cancel();
}
