#include "commandbar/CommandBarModel.h"

#include "commandbar/CommandBarDeepSearch.h"
#include "commandbar/CommandBarSendMode.h"
#include "commandbar/SharedChats.h"
#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/DeepSearch.h"
#include "index/SessionOpener.h"
#include "index/SessionSources.h"
#include "index/SessionSummaries.h"
#include "platform/Blocking.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "search/SearchShortcut.h"
#include "search/VistrelSessions.h"
#include "sessions/AgentSessionScanner.h"
#include "share/SlackShare.h"
#include "telemetry/Telemetry.h"

#include <QDesktopServices>
#include <QDir>
#include <QScopeGuard>
#include <QUrl>

// Creation, showing and hiding, the modes' entry points and the background refreshes. Quick
// search, the selection, the preview and opening a session are in CommandBarQuickSearch.cpp.

void CommandBarModel::Jobs::begin() {
    std::lock_guard guard(lock);
    ++running;
}

void CommandBarModel::Jobs::end() {
    std::lock_guard guard(lock);
    if (--running == 0)
        done.notify_all();
}

void CommandBarModel::Jobs::wait() {
    std::unique_lock guard(lock);
    done.wait(guard, [this] { return running == 0; });
}

namespace {

QSet<QString> scanRunningKeys() {
    QSet<QString> keys;
    for (const AgentSession& session :
         AgentSessionScanner::scan(QDir::homePath(), SessionSources::shellEnvironment(), false))
        if (session.resume.isSession())
            keys.insert(session.harness + QLatin1Char(':') + session.resume.id);
    return keys;
}

} // namespace

CommandBarModel::CommandBarModel(SessionIndex& index, bool deepSearchAvailable, Services services)
    : index_(index), deepSearchAvailable_(deepSearchAvailable), services_(std::move(services)),
      jobs_(std::make_shared<Jobs>()) {
    Services& s = services_;
    if (!s.clock)
        s.clock = &Clock::system();
    if (!s.scheduler)
        s.scheduler = &Scheduler::mainThread();
    if (!s.runningKeys)
        s.runningKeys = scanRunningKeys;
    if (!s.openSession)
        s.openSession = [](const IndexedSession& session, bool fork, bool inApp) {
            SessionOpener::open(session, fork, inApp);
        };
    if (!s.bringForward)
        s.bringForward = SessionOpener::bringForward;
    if (!s.revealFolder)
        s.revealFolder = [](const QString& folder) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        };
    if (!s.record)
        s.record = [](const QString& action, const TelemetryFields& fields, TelemetryLevel level) {
            Telemetry::commandBar(action, fields, level);
        };
    if (!s.commitFeedback)
        s.commitFeedback = [] {
        }; // this platform has no trackpad feedback
    if (!s.sendChatKeycap)
        s.sendChatKeycap = SearchShortcut::sendChatKeycap;
    if (!s.refreshIndex)
        s.refreshIndex = [](SessionIndex& index) {
            index.refresh();
        };
    if (!s.writeSummaries)
        s.writeSummaries = [](SessionIndex& index) {
            SessionSummaries::write(index, AgentDeepSearch::summaryRuntime);
        };
    if (!s.syncVistrel)
        s.syncVistrel = [](SessionIndex& index, std::function<bool()> cancelled) {
            VistrelSessions::Options options;
            options.cancelled = std::move(cancelled);
            return VistrelSessions::sync(index, std::move(options));
        };
    if (!s.bridgeSetUp)
        s.bridgeSetUp = [] {
            return ConnectorBridge::shared().isSetUp();
        };
    if (!s.prepareBridge)
        s.prepareBridge = [] {
            ConnectorBridge::shared().prepare();
        };
    if (!s.slack)
        s.slack = &SlackShare::shared();
    if (!s.openLink)
        s.openLink = [](const QUrl& link) {
            QDesktopServices::openUrl(link);
        };
    if (!s.deepSearchEngine)
        s.deepSearchEngine = DeepSearch::engine;
    if (!s.setUpDeepSearch)
        s.setUpDeepSearch = [] {
            return AgentDeepSearch::setUp();
        };
    deep_ = std::make_unique<CommandBarDeepSearch>(*this);
    sendMode_ = std::make_unique<CommandBarSendMode>(*this);

    sendHintKey_ = s.sendChatKeycap();
    closedAt_ = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    askedVistrel_ = closedAt_;
    askedSlack_ = closedAt_;
    offers_ = SharedChats::offers();

    QPointer<CommandBarModel> self(this);
    index_.onProgress = [self](SessionIndex::Progress progress) {
        if (!self)
            return;
        self->progress_ = progress;
        emit self->progressChanged();
        if (!progress.indexing || progress.done % 40 == 0) {
            self->setTotal(progress.stored);
            self->startSearch(true);
        }
        if (!progress.indexing)
            self->scheduleSummaries(std::chrono::seconds(30));
    };
    index_.onSummaries = [self] {
        if (!self)
            return;
        self->recount();
        self->startSearch(true);
    };
}

CommandBarModel::~CommandBarModel() {
    summaryWork_.cancel();
    index_.onProgress = nullptr;
    index_.onSummaries = nullptr;
    jobs_->wait();
}

bool CommandBarModel::idle() const {
    std::lock_guard guard(jobs_->lock);
    return jobs_->running == 0 && publishing_ == 0;
}

QDateTime CommandBarModel::now() const {
    return services_.clock->now();
}

void CommandBarModel::record(const QString& action, const TelemetryFields& fields) {
    if (opensSessions)
        services_.record(action, fields, TelemetryLevel::info);
}

// ---- Setters that publish ----

void CommandBarModel::setQuery(const QString& text) {
    if (text == query_)
        return;
    query_ = text;
    emit queryChanged();
    startSearch(false);
}

void CommandBarModel::setMode(Mode mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
    emit modeChanged();
}

void CommandBarModel::setSelection(const std::optional<QString>& id) {
    if (id == selection_)
        return;
    selection_ = id;
    emit selectionChanged();
}

void CommandBarModel::select(const QString& id) {
    setSelection(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void CommandBarModel::setPreview(std::optional<SessionPreview> preview) {
    if (!preview && !preview_)
        return;
    preview_ = std::move(preview);
    emit previewChanged();
}

void CommandBarModel::setCanPreview(bool can) {
    if (can == canPreview_)
        return;
    canPreview_ = can;
    emit canPreviewChanged();
}

void CommandBarModel::setNotice(const std::optional<QString>& text) {
    if (text == notice_)
        return;
    notice_ = text;
    emit noticeChanged();
}

void CommandBarModel::recount() {
    countSessions(QPointer<CommandBarModel>(this));
}

QCoro::Task<void> CommandBarModel::countSessions(QPointer<CommandBarModel> self) {
    // Counted off the main thread: during a build the index's queue may be busy for seconds.
    SessionIndex* index = &self->index_;
    std::shared_ptr<Jobs> jobs = self->jobs_;
    const int generation = ++self->countGeneration_;
    jobs->begin();
    auto work = Blocking::run([index, jobs] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        return index->count();
    });
    ++self->publishing_;
    const int total = co_await work;
    if (!self)
        co_return;
    --self->publishing_;
    if (generation == self->countGeneration_)
        self->setTotal(total);
}

void CommandBarModel::setTotal(int total) {
    if (total == total_)
        return;
    total_ = total;
    emit totalChanged();
}

void CommandBarModel::setOpening(const std::optional<OpeningChat>& chat) {
    if (chat == opening_)
        return;
    opening_ = chat;
    openingChanged(opening_);
}

// ---- Derived ----

bool CommandBarModel::deepWorking() const {
    return deep_->working();
}

bool CommandBarModel::canSend() const {
    return mode_ == Mode::deep && !query_.trimmed().isEmpty();
}

bool CommandBarModel::canSendSelected() const {
    if (mode_ == Mode::send)
        return false;
    const auto row = selected();
    if (!row || row->isOffer() || !row->session.canSend())
        return false;
    return mode_ != Mode::deep || (query_.isEmpty() && !deepWorking());
}

bool CommandBarModel::isSending() const {
    return sendMode_->sending();
}

// ---- Showing and hiding ----

void CommandBarModel::open() {
    ++previewGeneration_;
    setPreview(std::nullopt);
    setCanPreview(false);
    leaveSend();
    const bool resumed =
        mode_ == Mode::deep &&
        closedAt_.msecsTo(now()) < std::chrono::milliseconds(deepResumeWindow).count();
    if (!resumed) {
        leaveDeep();
        deep_->forget();
        setQuery(QString());
    }
    refreshSendHintKey();
    setNotice(std::nullopt);
    recordedQuickSearch_ = false;
    recount();
    startSearch(true);
    record(QStringLiteral("opened"), {{QStringLiteral("resumed_deep_search"), resumed}});
    ++focusToken_;
    emit focusTokenChanged();
    services_.refreshIndex(index_);
    refreshVistrel(false);
    refreshOffers(false);
    markRunning();
    deep_->prepare();
}

void CommandBarModel::closed() {
    leaveSend();
    closedAt_ = now();
}

void CommandBarModel::markRunning() {
    scanRunning(QPointer<CommandBarModel>(this));
}

QCoro::Task<void> CommandBarModel::scanRunning(QPointer<CommandBarModel> self) {
    // Counted with the searches: the scan calls its owner's service, which may not outlive us.
    auto keys = self->services_.runningKeys;
    std::shared_ptr<Jobs> jobs = self->jobs_;
    jobs->begin();
    auto scan = Blocking::run([keys, jobs] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        return keys();
    });
    ++self->publishing_;
    const QSet<QString> found = co_await scan;
    if (!self)
        co_return;
    --self->publishing_;
    if (found == self->running_)
        co_return;
    self->running_ = found;
    self->recount();
    self->startSearch(true);
}

// ---- The modes ----

const std::vector<DeepSearchMessage>& CommandBarModel::thread() const {
    return deep_->thread();
}

DeepSearchEngine& CommandBarModel::engine() const {
    return deep_->engine();
}

void CommandBarModel::enterDeep() {
    deep_->enter();
}

void CommandBarModel::ask() {
    deep_->ask();
}

void CommandBarModel::stopDeep() {
    deep_->stop();
}

void CommandBarModel::leaveDeep() {
    deep_->leave();
}

void CommandBarModel::receive(const DeepSearchEvent& event, int messageID) {
    deep_->receive(event, messageID);
}

void CommandBarModel::showCards(const std::optional<QString>& selecting) {
    deep_->showCards(selecting);
}

const std::optional<SendDraft>& CommandBarModel::send() const {
    return sendMode_->draft();
}

bool CommandBarModel::chatDetailsShown() const {
    return sendMode_->detailsShown();
}

CommandBarModel::Mode CommandBarModel::sendOrigin() const {
    return sendMode_->origin();
}

void CommandBarModel::enterSend() {
    sendMode_->enter();
}

void CommandBarModel::findPeople() {
    sendMode_->findPeople();
}

void CommandBarModel::movePerson(int step) {
    sendMode_->movePerson(step);
}

void CommandBarModel::choose(const std::optional<SlackPerson>& person) {
    sendMode_->choose(person);
}

void CommandBarModel::changePerson() {
    sendMode_->changePerson();
}

void CommandBarModel::deliver() {
    sendMode_->deliver();
}

void CommandBarModel::openInSlack() {
    sendMode_->openInSlack();
}

void CommandBarModel::leaveSend() {
    sendMode_->leave();
}

void CommandBarModel::hoverChat(bool over, std::chrono::milliseconds after) {
    sendMode_->hoverChat(over, after);
}

// ---- Refreshes ----

void CommandBarModel::refreshSendHintKey() {
    const QString key = services_.sendChatKeycap();
    if (key == sendHintKey_)
        return;
    sendHintKey_ = key;
    emit sendHintKeyChanged();
}

void CommandBarModel::refreshVistrel(bool immediately) {
    if (vistrelSyncing_)
        return;
    if (!immediately && askedVistrel_.msecsTo(now()) <= 30000)
        return;
    askedVistrel_ = now();
    vistrelSyncing_ = true;
    syncVistrel(QPointer<CommandBarModel>(this));
}

QCoro::Task<void> CommandBarModel::syncVistrel(QPointer<CommandBarModel> self) {
    const int epoch = self->vistrelEpoch_;
    auto syncing = self->services_.syncVistrel(
        self->index_, [self, epoch] { return !self || self->vistrelEpoch_ != epoch; });
    const bool changed = co_await syncing;
    if (!self)
        co_return;
    self->vistrelSyncing_ = false;
    if (!changed || epoch != self->vistrelEpoch_)
        co_return;
    self->recount();
    self->startSearch(true);
    self->scheduleSummaries(std::chrono::seconds(15));
}

void CommandBarModel::stopVistrelSync() {
    ++vistrelEpoch_;
}

void CommandBarModel::flash(const QString& text, std::chrono::milliseconds duration) {
    setNotice(text);
    const int generation = ++noticeGeneration_;
    QPointer<CommandBarModel> self(this);
    services_.scheduler->after(duration, [self, generation] {
        if (self && self->noticeGeneration_ == generation)
            self->setNotice(std::nullopt);
    });
}

void CommandBarModel::scheduleSummaries(std::chrono::seconds delay) {
    summaryWork_.cancel();
    QPointer<CommandBarModel> self(this);
    summaryWork_ = services_.scheduler->after(delay, [self] {
        if (self)
            self->services_.writeSummaries(self->index_);
    });
}

void CommandBarModel::cancelPendingSummaries() {
    summaryWork_.cancel();
    summaryWork_ = {};
}
