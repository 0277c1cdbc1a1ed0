#include "commandbar/CommandBarModel.h"
#include "commandbar/MarkedText.h"
#include "commandbar/QuickSearch.h"
#include "platform/Blocking.h"

#include <QFileInfo>

// Quick search, the selection, the preview and opening the selected session.

void CommandBarModel::startSearch(bool keepSelection) {
    const int generation = ++generation_;
    // The search still running for an earlier keystroke stops, and one still waiting never starts.
    latestSearch_->store(generation);
    if (!keepSelection) {
        ++previewGeneration_;
        setPreview(std::nullopt);
        setCanPreview(false);
    }
    // In send mode the query names a person, or is the note.
    if (mode_ == Mode::send)
        findPeople();
    if (mode_ != Mode::quick)
        return;
    runSearch(QPointer<CommandBarModel>(this), generation, query_, running_, offers_,
              keepSelection);
}

QCoro::Task<void> CommandBarModel::runSearch(QPointer<CommandBarModel> self, int generation,
                                             QString query, QSet<QString> running,
                                             std::vector<SharedChatOffer> offers,
                                             bool keepSelection) {
    SessionIndex* index = &self->index_;
    std::shared_ptr<Jobs> jobs = self->jobs_;
    const QDateTime now = self->now();
    const std::shared_ptr<std::atomic<int>> latest = self->latestSearch_;
    jobs->begin();
    auto work = Blocking::run([index, jobs, query, running, offers, now, latest, generation] {
        auto rows = QuickSearch::rows(*index, query, running, offers, now, [latest, generation] {
            return latest->load() != generation;
        });
        jobs->end();
        return rows;
    });
    ++self->publishing_;
    std::vector<CommandBarRow> rows = co_await work;
    if (!self)
        co_return;
    --self->publishing_;
    if (self->generation_ != generation)
        co_return;
    self->quickRows_ = rows;
    emit self->quickRowsChanged();
    if (self->mode_ != Mode::quick)
        co_return;
    self->show(std::move(rows), keepSelection);
    if (!SessionIndex::terms(query).isEmpty() && !self->recordedQuickSearch_) {
        self->recordedQuickSearch_ = true;
        self->record(QStringLiteral("quick_search_used"));
    }
}

void CommandBarModel::show(std::vector<CommandBarRow> rows, bool keepSelection) {
    rows_ = std::move(rows);
    emit rowsChanged();
    auto has = [this](const QString& id) {
        return std::any_of(rows_.begin(), rows_.end(),
                           [&](const CommandBarRow& row) { return row.id() == id; });
    };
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
    buildPreview(QPointer<CommandBarModel>(this), generation, *row,
                 mode_ == Mode::quick ? query_ : QString());
}

QCoro::Task<void> CommandBarModel::buildPreview(QPointer<CommandBarModel> self, int generation,
                                                CommandBarRow row, QString query) {
    SessionIndex* index = &self->index_;
    std::shared_ptr<Jobs> jobs = self->jobs_;
    jobs->begin();
    auto work = Blocking::run([index, jobs, row, query] {
        SessionPreview preview = SessionPreview::make(row, query, *index);
        jobs->end();
        return preview;
    });
    ++self->publishing_;
    SessionPreview preview = co_await work;
    if (!self)
        co_return;
    --self->publishing_;
    if (self->previewGeneration_ == generation)
        self->setPreview(std::move(preview));
}

bool CommandBarModel::togglePreview() {
    if (preview_) {
        closePreview();
        return true;
    }
    if (mode_ == Mode::send || !canPreview_)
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
    const std::optional<CommandBarRow> target = given ? given : selected();
    if (!target || (fork && !target->session.canFork()))
        return;
    if (target->isOffer()) {
        if (!fork)
            receive(*target->offer);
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
    if (!fork && !session.isWeb()) {
        resumeOrBringForward(QPointer<CommandBarModel>(this), session);
        return;
    }
    close();
    services_.openSession(session, fork, false);
}

// A session that runs is shown where it runs; where that cannot be reached the bar stays and
// says so, and nothing starts a second copy.
QCoro::Task<void> CommandBarModel::resumeOrBringForward(QPointer<CommandBarModel> self,
                                                        IndexedSession session) {
    auto looking = self->services_.bringForward(session);
    const SessionOpener::Running running = co_await std::move(looking);
    if (!self)
        co_return;
    if (running == SessionOpener::Running::unreachable) {
        self->flash(SessionOpener::unreachableNote(session), std::chrono::milliseconds(6000));
        co_return;
    }
    if (running == SessionOpener::Running::no && SessionOpener::folderGone(session)) {
        self->flash(SessionOpener::goneFolderNote(session), std::chrono::milliseconds(6000));
        co_return;
    }
    self->close();
    if (running == SessionOpener::Running::no)
        self->services_.openSession(session, false, false);
}

void CommandBarModel::resume(qsizetype position) {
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
