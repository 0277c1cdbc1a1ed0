/*
 * Owns the command bar's published state and starts the work that fills it. Input arrives through
 * setQuery, move, resume and open; search passes the query on to the current mode, and rows come
 * back through show. Counts, previews and running-session scans follow one pattern: register with
 * jobs_, run on a blocking thread, await the result, then publish only if the model is alive and,
 * where a generation counter was taken, it still matches. The destructor waits for the jobs,
 * because counts and previews use the index through a raw pointer.
 */
#include "commandbar/CommandBarModel.h"

#include "commandbar/CommandBarJobs.h"
#include "index/SessionOpener.h"
#include "platform/Blocking.h"
#include "platform/Clock.h"

#include <QFileInfo>
#include <QScopeGuard>

CommandBarModel::CommandBarModel(SessionIndex& index, bool deepSearchAvailable, Services services)
    : index_(index), deepSearchAvailable_(deepSearchAvailable),
      services_(Services::withDefaults(std::move(services))),
      jobs_(std::make_shared<CommandBarJobs>()) {
    CommandBarSurface& bar = *this;
    quick_ = std::make_unique<CommandBarQuickSearch>(bar, index_, jobs_);
    deep_ =
        std::make_unique<CommandBarDeepSearch>(bar, index_, services_, jobs_, deepSearchAvailable_);
    sendMode_ = std::make_unique<CommandBarSendMode>(bar, services_);
    receiving_ = std::make_unique<CommandBarReceive>(bar, index_, services_, jobs_);
    connect(receiving_.get(), &CommandBarReceive::offersChanged, this, [this] {
        recount();
        search(true);
    });

    sendHintKey_ = services_.sendChatKeycap();
    // The epoch stands for "long ago", so the first open neither resumes a Deep Search nor is held
    // back by the 30-second limits.
    closedAt_ = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    askedVistrel_ = closedAt_;
    askedSlack_ = closedAt_;

    QPointer<CommandBarModel> self(this);
    index_.onProgress = [self](SessionIndex::Progress progress) {
        if (!self)
            return;
        self->progress_ = progress;
        emit self->progressChanged();
        // While indexing, only a count divisible by 40 (0, 40, 80 and so on) refreshes the total
        // and the rows; a report with indexing off does so whatever its count.
        if (!progress.indexing || progress.done % 40 == 0) {
            self->setTotal(progress.stored);
            self->search(true);
        }
        if (!progress.indexing)
            self->scheduleSummaries(std::chrono::seconds(30));
    };
    index_.onSummaries = [self] {
        if (!self)
            return;
        self->recount();
        self->search(true);
    };
}

// The timers and the index callbacks are dropped before the wait, which blocks until the worker
// threads are done with the index.
CommandBarModel::~CommandBarModel() {
    summaryWork_.cancel();
    runningWatch_.cancel();
    index_.onProgress = nullptr;
    index_.onSummaries = nullptr;
    jobs_->wait();
}

bool CommandBarModel::idle() const {
    return jobs_->idle();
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
    // Passing false closes the preview and lets the new rows choose the selection afresh.
    search(false);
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

// Raising the generation keeps the timer of an earlier flash from wiping this notice, which stays
// until something replaces or clears it.
void CommandBarModel::announce(const QString& text) {
    ++noticeGeneration_;
    setNotice(text);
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
    std::shared_ptr<CommandBarJobs> jobs = self->jobs_;
    // Two counts may overlap: if the first holds 1 and the second makes it 2, the first result is
    // dropped whenever it lands.
    const int generation = ++self->countGeneration_;
    // Counted before the work is handed over, so a destructor running before the thread starts
    // still waits for it.
    jobs->begin();
    auto work = Blocking::run([index, jobs] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        return index->count();
    });
    jobs->awaiting();
    const int total = co_await work;
    // Goes through the shared jobs and precedes the test of self, so the tally balances even when
    // the model is gone.
    jobs->arrived();
    if (self && generation == self->countGeneration_)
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

// ---- Quick search, the selection, the preview and opening a session ----

void CommandBarModel::search(bool keepSelection) {
    if (!keepSelection)
        hidePreview();
    // In send mode the query names a person, or is the note.
    if (mode_ == Mode::Send)
        sendMode_->findPeople();
    if (mode_ == Mode::Quick)
        quick_->search(query_, running_, receiving_->offers(), keepSelection);
    else
        quick_->supersede();
}

// Raising the generation drops a preview still being built. With canPreview_ off, togglePreview
// opens nothing until move turns it on again; closePreview leaves that flag alone.
void CommandBarModel::hidePreview() {
    ++previewGeneration_;
    setPreview(std::nullopt);
    setCanPreview(false);
}

void CommandBarModel::show(std::vector<CommandBarRow> rows, bool keepSelection) {
    rows_ = std::move(rows);
    emit rowsChanged();
    auto has = [this](const QString& id) {
        return std::any_of(rows_.begin(), rows_.end(),
                           [&](const CommandBarRow& row) { return row.id() == id; });
    };
    // A kept selection must still be among the rows. Otherwise the first row that is no offer
    // leads: with an offer on top and a session below it, the session is selected. An offer leads
    // only when there is nothing else.
    if (keepSelection && selection_ && has(*selection_))
        return;
    const auto lead = std::find_if(rows_.begin(), rows_.end(),
                                   [](const CommandBarRow& row) { return !row.isOffer(); });
    if (lead != rows_.end())
        setSelection(lead->id());
    else if (!rows_.empty())
        setSelection(rows_.front().id());
    else
        setSelection(std::nullopt);
}

std::optional<CommandBarRow> CommandBarModel::selected() const {
    if (!selection_)
        return std::nullopt;
    for (const CommandBarRow& row : rows_)
        if (row.id() == *selection_)
            return row;
    return std::nullopt;
}

void CommandBarModel::move(int step) {
    if (rows_.empty())
        return;
    // With no selection, or one that is not listed, counting starts at row 0, so a step of 1 lands
    // on row 1 if there is one. The clamp stops at the ends: in five rows, 4 plus 1 stays 4.
    qsizetype at = 0;
    for (qsizetype i = 0; selection_ && i < qsizetype(rows_.size()); ++i)
        if (rows_[size_t(i)].id() == *selection_)
            at = i;
    at = std::clamp<qsizetype>(at + step, 0, qsizetype(rows_.size()) - 1);
    setSelection(rows_[size_t(at)].id());
    setCanPreview(true);
    if (preview_)
        showPreview();
}

void CommandBarModel::showPreview() {
    const auto row = selected();
    if (!row)
        return;
    const int generation = ++previewGeneration_;
    // Outside Quick the query is a question, a person's name or a note rather than a search term,
    // so the preview gets none.
    buildPreview(QPointer<CommandBarModel>(this), generation, *row,
                 mode_ == Mode::Quick ? query_ : QString());
}

// Row and query are taken by value since the coroutine outlives its caller. The result is dropped
// if a newer preview was asked for, or the preview hidden, meanwhile.
QCoro::Task<void> CommandBarModel::buildPreview(QPointer<CommandBarModel> self, int generation,
                                                CommandBarRow row, QString query) {
    SessionIndex* index = &self->index_;
    std::shared_ptr<CommandBarJobs> jobs = self->jobs_;
    jobs->begin();
    auto work = Blocking::run([index, jobs, row, query] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        return SessionPreview::make(row, query, *index);
    });
    jobs->awaiting();
    SessionPreview preview = co_await work;
    jobs->arrived();
    if (self && self->previewGeneration_ == generation)
        self->setPreview(std::move(preview));
}

bool CommandBarModel::togglePreview() {
    if (preview_) {
        closePreview();
        return true;
    }
    // Typing has turned canPreview_ off through hidePreview, so the false returned here lets Space
    // go on into the text.
    if (mode_ == Mode::Send || !canPreview_)
        return false;
    const auto row = selected();
    if (!row || row->isOffer())
        return false;
    showPreview();
    return true;
}

void CommandBarModel::closePreview() {
    ++previewGeneration_;
    setPreview(std::nullopt);
}

void CommandBarModel::resume(const std::optional<CommandBarRow>& given, bool fork) {
    // A copy, so session stays valid after close() or a search replaces rows_.
    const std::optional<CommandBarRow> target = given ? given : selected();
    if (!target || (fork && !target->session.canFork()))
        return;
    if (target->isOffer()) {
        if (!fork)
            receiving_->receive(*target->offer);
        return;
    }
    if (!target->session.canResume())
        return;
    const IndexedSession& session = target->session;
    if (!opensSessions) {
        flash(QStringLiteral("Would ") +
                  (fork ? QStringLiteral("fork") : QStringLiteral("resume")) +
                  QStringLiteral(" \u201c") + session.title + QStringLiteral("\u201d"),
              std::chrono::milliseconds(1600));
        return;
    }
    services_.record(fork ? QStringLiteral("session_forked") : QStringLiteral("session_opened"),
                     {{QStringLiteral("harness"), session.harness}}, TelemetryLevel::info);
    index_.recordPick(session.key);
    services_.commitFeedback();
    // Forks and web sessions skip the look-up for a running copy and open at once.
    if (!fork && !session.isWeb()) {
        resumeOrBringForward(QPointer<CommandBarModel>(this), session);
        return;
    }
    close();
    services_.openSession(session, fork, false);
}

// A session that runs is shown where it runs; where that cannot be reached, or where it may
// be open in a session whose conversation is not settled, the bar stays and says so (offering
// only its resume line), and nothing starts a second copy.
QCoro::Task<void> CommandBarModel::resumeOrBringForward(QPointer<CommandBarModel> self,
                                                        IndexedSession session) {
    using Running = SessionOpener::Running;
    auto looking = self->services_.bringForward(session);
    const SessionOpener::Found found = co_await std::move(looking);
    // The bar may have been destroyed while the look-up ran; the session lives in the coroutine
    // frame, but the model does not.
    if (!self)
        co_return;
    constexpr std::chrono::milliseconds shown(6000);
    switch (found.running) {
    case Running::unreachable:
        self->flash(SessionOpener::unreachableNote(session), shown);
        co_return;
    case Running::mayRun:
        self->services_.copy(SessionOpener::commandLine(session, false));
        self->flash(SessionOpener::mayRunNote(session, found.where), shown);
        co_return;
    case Running::broughtForward:
        self->close();
        co_return;
    case Running::no:
        break;
    }
    if (SessionOpener::resumesOnlyInItsFolder(session)) {
        self->flash(SessionOpener::goneFolderNote(session), shown);
        co_return;
    }
    self->close();
    self->services_.openSession(session, false, false);
}

void CommandBarModel::resume(qsizetype position) {
    // A position past the end is ignored, as when Command+9 is pressed with four rows listed.
    if (position >= 0 && position < qsizetype(rows_.size()))
        resume(rows_[size_t(position)], false);
}

void CommandBarModel::openFolder() {
    const auto row = selected();
    if (!row || !row->session.cwd || !QFileInfo::exists(*row->session.cwd))
        return;
    close();
    services_.revealFolder(*row->session.cwd);
}

// ---- Derived ----

bool CommandBarModel::canSend() const {
    return mode_ == Mode::Deep && !query_.trimmed().isEmpty();
}

bool CommandBarModel::canSendSelected() const {
    if (mode_ == Mode::Send)
        return false;
    const auto row = selected();
    if (!row || row->isOffer() || !row->session.canSend())
        return false;
    return mode_ != Mode::Deep || (query_.isEmpty() && !deep_->working());
}

// ---- Showing and hiding ----

void CommandBarModel::open() {
    hidePreview();
    sendMode_->leave();
    // Closed for 29 minutes counts as 1,740,000 ms, under the 1,800,000 of the window, so the
    // conversation is kept; at exactly 30 minutes it is dropped.
    const bool resumed =
        mode_ == Mode::Deep &&
        closedAt_.msecsTo(now()) < std::chrono::milliseconds(deepResumeWindow).count();
    if (!resumed) {
        deep_->leave();
        deep_->forget();
        setQuery(QString());
    }
    refreshSendHintKey();
    setNotice(std::nullopt);
    quick_->reopened();
    recount();
    // setQuery searches only when the text changes, so this search is needed for a query that was
    // already empty or was kept.
    search(true);
    record(QStringLiteral("opened"), {{QStringLiteral("resumed_deep_search"), resumed}});
    ++focusToken_;
    emit focusTokenChanged();
    services_.refreshIndex(index_);
    refreshVistrel(false);
    refreshOffers(false);
    // Set before the scan, which arms its next run only while the bar is shown.
    shown_ = true;
    markRunning();
    deep_->prepare();
}

void CommandBarModel::closed() {
    sendMode_->leave();
    closedAt_ = now();
    shown_ = false;
    runningWatch_.cancel();
    runningWatch_ = {};
}

// The marks follow the machine's scan on their own while the bar is shown: each scan that lands
// starts the next a while later, so a session started meanwhile is marked without the bar (or
// the panel) being opened again.
void CommandBarModel::markRunning() {
    runningWatch_.cancel();
    runningWatch_ = {};
    scanRunning(QPointer<CommandBarModel>(this));
}

QCoro::Task<void> CommandBarModel::scanRunning(QPointer<CommandBarModel> self) {
    // Counted with the searches: the scan calls its owner's service, which may not outlive us.
    auto keys = self->services_.runningKeys;
    std::shared_ptr<CommandBarJobs> jobs = self->jobs_;
    jobs->begin();
    auto scan = Blocking::run([keys, jobs] {
        const auto ended = qScopeGuard([&] { jobs->end(); });
        return keys();
    });
    jobs->awaiting();
    const QSet<QString> found = co_await scan;
    jobs->arrived();
    if (!self)
        co_return;
    // Reopening can leave two scans in flight; the first to land sets the timer and the other
    // finds it pending, so there is one chain of scans.
    if (self->shown_ && !self->runningWatch_.isPending())
        self->runningWatch_ = self->services_.scheduler->after(runningInterval, [self] {
            if (self && self->shown_)
                self->markRunning();
        });
    // An unchanged set ends here and spares a count and a search every five seconds.
    if (found == self->running_)
        co_return;
    self->running_ = found;
    self->recount();
    self->search(true);
}

const std::vector<CommandBarRow>& CommandBarModel::quickRows() const {
    return quick_->rows();
}

// ---- Refreshes ----

void CommandBarModel::refreshSendHintKey() {
    const QString key = services_.sendChatKeycap();
    if (key == sendHintKey_)
        return;
    sendHintKey_ = key;
    emit sendHintKeyChanged();
}

void CommandBarModel::refreshOffers(bool immediately) {
    if (!services_.bridgeSetUp())
        return;
    // Asked 30,000 ms ago or less is too soon unless the caller insists. The time is noted before
    // the fetch, so a failed one counts too.
    if (!immediately && askedSlack_.msecsTo(now()) <= 30000)
        return;
    askedSlack_ = now();
    if (services_.fetchOffers)
        services_.fetchOffers(*this);
    else
        receiving_->fetchInbox();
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
    // Cleared before the epoch is compared; otherwise a stopped sync would block later ones for
    // good.
    self->vistrelSyncing_ = false;
    if (!changed || epoch != self->vistrelEpoch_)
        co_return;
    self->recount();
    self->search(true);
    self->scheduleSummaries(std::chrono::seconds(15));
}

void CommandBarModel::stopVistrelSync() {
    // The running sync sees the new epoch in its predicate, and its result is ignored.
    // vistrelSyncing_ stays set until it returns, so no second sync starts beside it.
    ++vistrelEpoch_;
}

void CommandBarModel::flash(const QString& text, std::chrono::milliseconds duration) {
    setNotice(text);
    // Each flash takes its own number. If a second one follows before the first runs out, the
    // first timer finds 2 instead of 1 and leaves the newer notice up.
    const int generation = ++noticeGeneration_;
    QPointer<CommandBarModel> self(this);
    services_.scheduler->after(duration, [self, generation] {
        if (self && self->noticeGeneration_ == generation)
            self->setNotice(std::nullopt);
    });
}

void CommandBarModel::scheduleSummaries(std::chrono::seconds delay) {
    // Only the last request stands: a sync's 15 seconds replace a pending 30 from indexing instead
    // of adding a second run.
    summaryWork_.cancel();
    QPointer<CommandBarModel> self(this);
    summaryWork_ = services_.scheduler->after(delay, [self] {
        if (self)
            self->services_.writeSummaries(self->index_);
    });
}

void CommandBarModel::cancelPendingSummaries() {
    // Stops a run still waiting for its delay; one that has already begun is not touched from
    // here.
    summaryWork_.cancel();
    summaryWork_ = {};
}
