// The Deep Search conversation of the command bar: entering the mode, asking, applying the
// engine's events to the thread, stopping, and the thread's session cards as the bar's rows.
#include "commandbar/CommandBarModel.h"
#include "deepsearch/DeepSearch.h"
#include "deepsearch/LocalDeepSearch.h"
#include "platform/Blocking.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <QScopeGuard>
#include <QSet>

namespace {

const QString usedDeepSearchKey = QStringLiteral("commandBarUsedDeepSearch");
const QString deepSearchAction = QStringLiteral("deep_search");

TelemetryFields outcome(const char* value) {
    return {{QStringLiteral("outcome"), QString::fromLatin1(value)}};
}

} // namespace

void CommandBarModel::prepareDeepSearch() {
    // The agent engine is taken up as soon as it can run here.
    if (dynamic_cast<LocalDeepSearch*>(engine_.get()))
        engine_ = services_.deepSearchEngine();
    if (UserDefaults::standard().boolValue(usedDeepSearchKey).value_or(false))
        engine_->prepare();
}

void CommandBarModel::enterDeep() {
    if (!deepSearchAvailable_ || mode_ != Mode::quick)
        return;
    ++previewGeneration_;
    setPreview(std::nullopt);
    setCanPreview(false);
    setMode(Mode::deep);
    UserDefaults::standard().setBool(usedDeepSearchKey, true);
    record(QStringLiteral("deep_search_entered"));
    if (query_.trimmed().isEmpty()) {
        showCards(std::nullopt); // an earlier conversation shows its cards again
        return;
    }
    // A typed question starts a new conversation.
    thread_.clear();
    emit threadChanged();
    showCards(std::nullopt);
    ask();
}

void CommandBarModel::ask() {
    const QString question = query_.trimmed();
    if (mode_ != Mode::deep || question.isEmpty())
        return;
    stopDeep();
    record(QStringLiteral("deep_search_submitted"));
    std::vector<DeepSearchTurn> history;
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
    setQuery(QString());
    deepStarted_ = now();
    if (deepSearchAvailable_ && dynamic_cast<LocalDeepSearch*>(engine_.get())) {
        auto stopped = std::make_shared<bool>(false);
        cancelDeep_ = [stopped] {
            *stopped = true;
        };
        setUpThenSearch(QPointer<CommandBarModel>(this), question, std::move(history), id + 1,
                        stopped);
        return;
    }
    search(question, std::move(history), id + 1);
}

void CommandBarModel::search(const QString& question, std::vector<DeepSearchTurn> history,
                             int messageID) {
    QPointer<CommandBarModel> self(this);
    cancelDeep_ =
        engine_->search(question, history, index_, [self, messageID](const DeepSearchEvent& event) {
            if (self)
                self->receive(event, messageID);
        });
}

QCoro::Task<void> CommandBarModel::setUpThenSearch(QPointer<CommandBarModel> self, QString question,
                                                   std::vector<DeepSearchTurn> history,
                                                   int messageID, std::shared_ptr<bool> stopped) {
    // The set-up runs the CLI (up to two runs), never on the main thread.
    std::shared_ptr<Jobs> jobs = self->jobs_;
    jobs->begin();
    auto work = Blocking::run([setUp = self->services_.setUpDeepSearch, jobs] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        return setUp();
    });
    ++self->publishing_;
    const bool ready = co_await work;
    if (!self)
        co_return;
    --self->publishing_;
    if (*stopped)
        co_return; // stopped, or a newer question took over
    if (ready)
        self->engine_ = self->services_.deepSearchEngine();
    self->search(question, std::move(history), messageID);
}

void CommandBarModel::receive(const DeepSearchEvent& event, int messageID) {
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
        record(deepSearchAction, outcome("failed"));
        return;
    case DeepSearchEvent::Kind::answer:
        break;
    }
    showAnswer(QPointer<CommandBarModel>(this), event, messageID);
}

QCoro::Task<void> CommandBarModel::showAnswer(QPointer<CommandBarModel> self, DeepSearchEvent event,
                                              int messageID) {
    // The named sessions are looked up off the main thread, which never waits on the index's
    // queue; sessions gone from the index drop out.
    SessionIndex* index = &self->index_;
    std::shared_ptr<Jobs> jobs = self->jobs_;
    QStringList keys;
    for (const DeepSearchResult& result : event.results)
        keys << result.key;
    jobs->begin();
    auto lookUp = Blocking::run([index, jobs, keys] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        std::vector<std::optional<IndexedSession>> found;
        for (const QString& key : keys)
            found.push_back(index->session(key));
        return found;
    });
    ++self->publishing_;
    const std::vector<std::optional<IndexedSession>> found = co_await lookUp;
    if (!self)
        co_return;
    --self->publishing_;
    self->answer(event, found, messageID);
}

void CommandBarModel::answer(const DeepSearchEvent& event,
                             const std::vector<std::optional<IndexedSession>>& sessions,
                             int messageID) {
    auto message = std::find_if(thread_.begin(), thread_.end(),
                                [&](const DeepSearchMessage& m) { return m.id == messageID; });
    if (message == thread_.end() || message->phase != DeepSearchMessage::Phase::working)
        return; // stopped or replaced while the sessions were looked up
    std::vector<CommandBarRow> cards;
    for (std::size_t i = 0; i < event.results.size() && i < sessions.size(); ++i) {
        const DeepSearchResult& result = event.results[i];
        if (const auto& session = sessions[i])
            cards.push_back({*session, session->title, result.why, running_.contains(result.key),
                             std::nullopt});
    }
    message->text = event.text.isEmpty() ? DeepSearch::wordless(!cards.empty()) : event.text;
    message->sessions = cards;
    const double seconds = double(deepStarted_.msecsTo(now())) / 1000.0;
    message->footnote = event.searched + QString::asprintf(" \u00B7 %.1fs", seconds);
    message->phase = DeepSearchMessage::Phase::done;
    emit threadChanged();
    record(deepSearchAction, outcome("answered"));
    showCards(cards.empty() ? std::nullopt : std::optional<QString>(cards.front().id()));
}

void CommandBarModel::stopDeep() {
    if (cancelDeep_)
        cancelDeep_();
    cancelDeep_ = nullptr;
    if (!deepWorking())
        return;
    thread_.back().text = QStringLiteral("Stopped.");
    thread_.back().phase = DeepSearchMessage::Phase::stopped;
    emit threadChanged();
    record(deepSearchAction, outcome("stopped"));
}

void CommandBarModel::showCards(const std::optional<QString>& selecting) {
    std::vector<CommandBarRow> gathered;
    for (const DeepSearchMessage& message : thread_)
        gathered.insert(gathered.end(), message.sessions.begin(), message.sessions.end());
    // Each card once, at the place where it was named last.
    std::vector<CommandBarRow> cards;
    QSet<QString> seen;
    for (auto card = gathered.rbegin(); card != gathered.rend(); ++card)
        if (!seen.contains(card->id())) {
            seen.insert(card->id());
            cards.insert(cards.begin(), *card);
        }
    const bool kept = selection_ && seen.contains(*selection_);
    const std::optional<QString> last =
        cards.empty() ? std::nullopt : std::optional<QString>(cards.back().id());
    show(std::move(cards), true);
    if (selecting)
        setSelection(selecting);
    else if (!kept)
        setSelection(last);
}
