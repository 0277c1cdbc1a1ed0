/*
 * Runs each search as a coroutine that hands the lookup to a worker and returns to publish the
 * rows. A generation number ties the two sides together: supersede() raises it, the worker polls
 * the shared copy to stop early, and the coroutine compares its own number before it touches any
 * state. Rows are stored first and shown second, so they stay available when the bar has left
 * quick mode.
 */
#include "commandbar/CommandBarQuickSearch.h"

#include "commandbar/CommandBarJobs.h"
#include "commandbar/CommandBarSurface.h"
#include "commandbar/QuickSearch.h"
#include "index/SessionIndex.h"
#include "platform/Blocking.h"

#include <QScopeGuard>

CommandBarQuickSearch::CommandBarQuickSearch(CommandBarSurface& bar, SessionIndex& index,
                                             std::shared_ptr<CommandBarJobs> jobs)
    : bar_(bar), index_(index), jobs_(std::move(jobs)) {}

void CommandBarQuickSearch::supersede() {
    latest_->store(++generation_);
}

void CommandBarQuickSearch::search(const QString& query, const QSet<QString>& running,
                                   const std::vector<SharedChatOffer>& offers, bool keepSelection) {
    supersede();
    run(QPointer<CommandBarQuickSearch>(this), generation_, query, running, offers, keepSelection);
}

// Static, with arguments by value, because the object and the caller's references may be gone
// after the co_await. What the worker needs is copied out of self before that.
QCoro::Task<void> CommandBarQuickSearch::run(QPointer<CommandBarQuickSearch> self, int generation,
                                             QString query, QSet<QString> running,
                                             std::vector<SharedChatOffer> offers,
                                             bool keepSelection) {
    SessionIndex* index = &self->index_;
    std::shared_ptr<CommandBarJobs> jobs = self->jobs_;
    const QDateTime now = self->bar_.now();
    const std::shared_ptr<std::atomic<int>> latest = self->latest_;
    jobs->begin();
    auto work = Blocking::run([index, jobs, query, running, offers, now, latest, generation] {
        // The guard calls end() even when the search throws, so each begin() is matched.
        const auto ended = qScopeGuard([&] { jobs->end(); });
        return QuickSearch::rows(*index, query, running, offers, now,
                                 [latest, generation] { return latest->load() != generation; });
    });
    jobs->awaiting();
    std::vector<CommandBarRow> rows = co_await work;
    jobs->arrived();
    // Also catches a search that had finished before a newer one began.
    if (!self || self->generation_ != generation)
        co_return;
    self->rows_ = rows;
    emit self->rowsChanged();
    CommandBarSurface& bar = self->bar_;
    if (bar.mode() != CommandBarMode::Quick)
        co_return;
    bar.show(std::move(rows), keepSelection);
    // Counted once per opening, and not for a query without terms.
    if (!SessionIndex::terms(query).isEmpty() && !self->recordedUse_) {
        self->recordedUse_ = true;
        bar.record(QStringLiteral("quick_search_used"));
    }
}
