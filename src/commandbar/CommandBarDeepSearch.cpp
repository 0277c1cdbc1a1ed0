/*
 * Keeps a conversation as a list of messages in which an agent message directly follows its
 * question, and takes that agent message from working to done, failed or stopped. A question runs
 * from ask to search, with setUpThenSearch in between when the engine in hand is a
 * LocalDeepSearch. Events return through receive; an answer goes on through showAnswer, which
 * reads the index on a worker, to answer, which fills the message and shows its cards. Events and
 * look-ups may arrive late, so they carry their message's id and change nothing unless that
 * message is still working.
 */
#include "commandbar/CommandBarDeepSearch.h"

#include "commandbar/CommandBarJobs.h"
#include "commandbar/CommandBarSurface.h"
#include "deepsearch/DeepSearch.h"
#include "deepsearch/LocalDeepSearch.h"
#include "platform/Blocking.h"
#include "platform/UserDefaults.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>

namespace {

// A stored flag: enter sets it and prepare reads it, so the engine is prepared on opening only for
// someone who has entered Deep Search before.
const QString usedDeepSearchKey = QStringLiteral("commandBarUsedDeepSearch");
const QString deepSearchAction = QStringLiteral("deep_search");

TelemetryFields outcome(const char* value) {
    return {{QStringLiteral("outcome"), QString::fromLatin1(value)}};
}

} // namespace

// The bar, the index and the services are held by reference and must outlive this object.
CommandBarDeepSearch::CommandBarDeepSearch(CommandBarSurface& bar, SessionIndex& index,
                                           const CommandBarServices& services,
                                           std::shared_ptr<CommandBarJobs> jobs, bool available)
    : bar_(bar), index_(index), services_(services), jobs_(std::move(jobs)), available_(available),
      engine_(services.deepSearchEngine()) {}

// Looks at the last message alone, which is enough because ask appends the agent message last and
// stops the previous one first.
bool CommandBarDeepSearch::working() const {
    return !thread_.empty() && thread_.back().role == DeepSearchMessage::Role::agent &&
           thread_.back().phase == DeepSearchMessage::Phase::working;
}

void CommandBarDeepSearch::prepare() {
    // The agent engine is taken up as soon as it can run here.
    if (dynamic_cast<LocalDeepSearch*>(engine_.get()))
        engine_ = services_.deepSearchEngine();
    if (UserDefaults::standard().boolValue(usedDeepSearchKey).value_or(false))
        engine_->prepare();
}

void CommandBarDeepSearch::enter() {
    if (!available_ || bar_.mode() != CommandBarMode::Quick)
        return;
    bar_.hidePreview();
    // The mode has to change before ask is called below, since ask returns at once in any mode but
    // Deep.
    bar_.setMode(CommandBarMode::Deep);
    UserDefaults::standard().setBool(usedDeepSearchKey, true);
    bar_.record(QStringLiteral("deep_search_entered"));
    if (bar_.query().trimmed().isEmpty()) {
        showCards(std::nullopt); // an earlier conversation shows its cards again
        return;
    }
    // A typed question starts a new conversation.
    thread_.clear();
    emit threadChanged();
    showCards(std::nullopt);
    ask();
}

void CommandBarDeepSearch::ask() {
    const QString question = bar_.query().trimmed();
    if (bar_.mode() != CommandBarMode::Deep || question.isEmpty())
        return;
    // Stopping comes before the history is gathered and the new messages are appended: it marks a
    // still working answer as stopped, and it can find that answer only while it is the last
    // message.
    stop();
    bar_.record(QStringLiteral("deep_search_submitted"));
    std::vector<DeepSearchTurn> history;
    // Starts at 1 because each agent message is paired with the question just before it. Only
    // finished answers count: a thread of question, done answer, question, stopped answer gives
    // one turn, and the second question is left out along with its answer.
    for (std::size_t i = 1; i < thread_.size(); ++i) {
        const DeepSearchMessage& message = thread_[i];
        if (message.role != DeepSearchMessage::Role::agent ||
            message.phase != DeepSearchMessage::Phase::done)
            continue;
        QStringList keys;
        for (const CommandBarRow& card : message.sessions)
            keys << card.id();
        history.push_back({thread_[i - 1].text, message.text, keys});
    }
    // Ids rise by one within a thread: an empty one gives question 1 and answer 2, the next pair
    // is 3 and 4. The answer's id is what later events are matched by.
    const int id = thread_.empty() ? 1 : thread_.back().id + 1;
    thread_.push_back(
        {id, DeepSearchMessage::Role::person, question, DeepSearchMessage::Phase::done, {}, {}});
    thread_.push_back({id + 1,
                       DeepSearchMessage::Role::agent,
                       QStringLiteral("Searching your sessions"),
                       DeepSearchMessage::Phase::working,
                       {},
                       {}});
    emit threadChanged();
    // The field is emptied once the question is copied; receive later takes an empty field to mean
    // that nothing else was typed.
    bar_.setQuery(QString());
    // The clock starts before any set-up, so the time in the footnote includes it.
    started_ = bar_.now();
    if (available_ && dynamic_cast<LocalDeepSearch*>(engine_.get())) {
        // During set-up there is no engine search to cancel yet, so cancelling sets a flag that
        // the coroutine reads after its wait. Both share ownership of it, and search later
        // replaces cancel_ with the engine's own.
        auto stopped = std::make_shared<bool>(false);
        cancel_ = [stopped] {
            *stopped = true;
        };
        setUpThenSearch(QPointer<CommandBarDeepSearch>(this), question, std::move(history), id + 1,
                        stopped);
        return;
    }
    search(question, std::move(history), id + 1);
}

void CommandBarDeepSearch::search(const QString& question, std::vector<DeepSearchTurn> history,
                                  int messageID) {
    // The callback can outlive this object, so it holds a QPointer, which turns null on
    // destruction.
    QPointer<CommandBarDeepSearch> self(this);
    cancel_ =
        engine_->search(question, history, index_, [self, messageID](const DeepSearchEvent& event) {
            if (self)
                self->receive(event, messageID);
        });
}

// Static, with its parameters by value: they are copied into the coroutine's frame and stay valid
// across the wait, during which the object may be destroyed.
QCoro::Task<void> CommandBarDeepSearch::setUpThenSearch(QPointer<CommandBarDeepSearch> self,
                                                        QString question,
                                                        std::vector<DeepSearchTurn> history,
                                                        int messageID,
                                                        std::shared_ptr<bool> stopped) {
    // The set-up runs the CLI (up to two runs), never on the main thread.
    std::shared_ptr<CommandBarJobs> jobs = self->jobs_;
    jobs->begin();
    // The worker gets copies of the set-up function and of jobs and never touches self. The scope
    // guard calls end even if the set-up throws.
    auto work = Blocking::run([setUp = self->services_.setUpDeepSearch, jobs] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        return setUp();
    });
    jobs->awaiting();
    const bool ready = co_await work;
    jobs->arrived();
    if (!self || *stopped)
        co_return; // stopped, or a newer question took over
    // When the set-up does not succeed, the engine in hand stays and still gets the question.
    if (ready)
        self->engine_ = self->services_.deepSearchEngine();
    self->search(question, std::move(history), messageID);
}

void CommandBarDeepSearch::receive(const DeepSearchEvent& event, int messageID) {
    auto message = std::find_if(thread_.begin(), thread_.end(),
                                [&](const DeepSearchMessage& m) { return m.id == messageID; });
    if (message == thread_.end() || message->phase != DeepSearchMessage::Phase::working)
        return; // stopped or replaced: what still arrives changes nothing
    switch (event.kind) {
    case DeepSearchEvent::Kind::status:
        message->text = event.text;
        emit threadChanged();
        return;
    case DeepSearchEvent::Kind::failed:
        message->text = event.text;
        message->phase = DeepSearchMessage::Phase::failed;
        emit threadChanged();
        bar_.record(deepSearchAction, outcome("failed"));
        // The question goes back into the field, unless something else was typed meanwhile:
        // asking it again is one Return, not retyping it.
        if (message != thread_.begin() && bar_.mode() == CommandBarMode::Deep &&
            bar_.query().isEmpty())
            bar_.setQuery(std::prev(message)->text);
        return;
    case DeepSearchEvent::Kind::answer:
        break;
    }
    // The message stays in the working phase during the look-up, so stop can still end it and the
    // answer is then dropped.
    showAnswer(QPointer<CommandBarDeepSearch>(this), event, messageID);
}

QCoro::Task<void> CommandBarDeepSearch::showAnswer(QPointer<CommandBarDeepSearch> self,
                                                   DeepSearchEvent event, int messageID) {
    // The named sessions are looked up off the main thread, which never waits on the index's
    // queue; sessions gone from the index drop out.
    SessionIndex* index = &self->index_;
    std::shared_ptr<CommandBarJobs> jobs = self->jobs_;
    QStringList keys;
    for (const DeepSearchResult& result : event.results)
        keys << result.key;
    jobs->begin();
    // Yields one entry per key in the order of the results, empty for a session that was not
    // found, because answer pairs the two lists by position.
    auto lookUp = Blocking::run([index, jobs, keys] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        std::vector<std::optional<IndexedSession>> found;
        for (const QString& key : keys)
            found.push_back(index->session(key));
        return found;
    });
    jobs->awaiting();
    const std::vector<std::optional<IndexedSession>> found = co_await lookUp;
    jobs->arrived();
    if (self)
        self->answer(event, found, messageID);
}

void CommandBarDeepSearch::answer(const DeepSearchEvent& event,
                                  const std::vector<std::optional<IndexedSession>>& sessions,
                                  int messageID) {
    // Searched for again because the thread may have changed during the look-up.
    auto message = std::find_if(thread_.begin(), thread_.end(),
                                [&](const DeepSearchMessage& m) { return m.id == messageID; });
    if (message == thread_.end() || message->phase != DeepSearchMessage::Phase::working)
        return; // stopped or replaced while the sessions were looked up
    std::vector<CommandBarRow> cards;
    // With three results whose second session is gone, two cards are made, and the third still
    // gets its own reason because the index i counts results, not cards.
    for (std::size_t i = 0; i < event.results.size() && i < sessions.size(); ++i) {
        const DeepSearchResult& result = event.results[i];
        if (const auto& session = sessions[i])
            cards.push_back(
                {*session, session->title, result.why, bar_.isRunning(result.key), std::nullopt});
    }
    message->text = event.text.isEmpty() ? DeepSearch::wordless(!cards.empty()) : event.text;
    message->sessions = cards;
    // Milliseconds become seconds with one decimal: 2340 ms is shown as 2.3s.
    const double seconds = double(started_.msecsTo(bar_.now())) / 1000.0;
    message->footnote = event.searched + QString::asprintf(" \u00B7 %.1fs", seconds);
    message->phase = DeepSearchMessage::Phase::done;
    emit threadChanged();
    bar_.record(deepSearchAction, outcome("answered"));
    // The message's sessions are already stored at this point, which showCards needs as it gathers
    // from the thread. Without cards nothing is asked to be selected, and showCards chooses.
    showCards(cards.empty() ? std::nullopt : std::optional<QString>(cards.front().id()));
}

void CommandBarDeepSearch::stop() {
    if (cancel_)
        cancel_();
    // Cleared so that a second stop does not cancel twice. cancel_ also remains set after an
    // answer has arrived, so the check below keeps a finished message from being marked as
    // stopped.
    cancel_ = nullptr;
    if (!working())
        return;
    thread_.back().text = QStringLiteral("Stopped.");
    thread_.back().phase = DeepSearchMessage::Phase::stopped;
    emit threadChanged();
    bar_.record(deepSearchAction, outcome("stopped"));
}

void CommandBarDeepSearch::leave() {
    // Comes before the mode check, so a running search ends whatever mode the bar is in.
    stop();
    if (bar_.mode() != CommandBarMode::Deep)
        return;
    bar_.hidePreview();
    bar_.setMode(CommandBarMode::Quick);
    bar_.show(bar_.quickRows(), false);
    bar_.search(true);
}

void CommandBarDeepSearch::forget() {
    if (thread_.empty())
        return;
    thread_.clear();
    emit threadChanged();
}

void CommandBarDeepSearch::showCards(const std::optional<QString>& selecting) {
    std::vector<CommandBarRow> gathered;
    for (const DeepSearchMessage& message : thread_)
        gathered.insert(gathered.end(), message.sessions.begin(), message.sessions.end());
    // Each card once, at the place where it was named last.
    std::vector<CommandBarRow> cards;
    QSet<QString> seen;
    // Walks backwards and inserts at the front, which keeps the last mention and the original
    // order: A, B, A, C becomes B, A, C.
    for (auto card = gathered.rbegin(); card != gathered.rend(); ++card)
        if (!seen.contains(card->id())) {
            seen.insert(card->id());
            cards.insert(cards.begin(), *card);
        }
    const std::optional<QString>& selection = bar_.selection();
    const bool kept = selection && seen.contains(*selection);
    // Read before show, because the cards are moved into it.
    const std::optional<QString> last =
        cards.empty() ? std::nullopt : std::optional<QString>(cards.back().id());
    bar_.show(std::move(cards), true);
    // The requested card wins, then a selection that is still among the cards, then the last card;
    // with no cards the selection is cleared.
    if (selecting)
        bar_.setSelection(selecting);
    else if (!kept)
        bar_.setSelection(last);
}
