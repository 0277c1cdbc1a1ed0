/*
 * Plays a setup's progress as a timed list of rows: which row has the focus, and when each one
 * began and landed. run() builds the rows and starts two coroutines: watch() decides when the
 * figures are hidden, and sequence() takes the connects together and then the disconnects one by
 * one, polling the ProgressFlow and publishing through setIndex() and setTimes(). Both coroutines
 * are static and hold the driver by QPointer, since it may be deleted during a sleep, so self has
 * to be checked after each one.
 */
#include "graphics/ConnectDriver.h"

#include "cli/ClaudeDesktop.h"
#include "graphics/RouteClock.h"
#include "graphics/RouteSchedule.h"
#include "platform/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <qcorotask.h>
#include <set>

using Kind = RouteScene::Kind;
using Setup = ProgressFlow::Setup;

// A loop's cancellation: its sleeps end at once from then on.
struct ConnectDriver::Token {
    Scheduler* scheduler = nullptr;
    bool cancelled = false;
    Scheduler::Handle sleeping;
    std::coroutine_handle<> sleeper;

    void cancel() {
        cancelled = true;
        // The waiting loop is resumed from a fresh scheduler call, not from here: stop() also runs
        // in the driver's destructor, and the loop could then touch a half-destroyed object.
        // Clearing sleeper keeps a second cancel() from resuming the same handle again.
        if (sleeper && sleeping.cancel()) {
            const std::coroutine_handle<> waiting = sleeper;
            sleeper = nullptr;
            scheduler->after(std::chrono::milliseconds(0), [waiting] { waiting.resume(); });
        }
    }
};

namespace {

// Sleeps unless the loop is cancelled, and wakes early when it is. Awaited as a named local:
// g++ 12 mishandles awaiter temporaries that own resources.
struct Sleep {
    std::shared_ptr<ConnectDriver::Token> token;
    double seconds;

    bool await_ready() const noexcept { return token->cancelled || seconds <= 0; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto& t = *token;
        t.sleeper = handle;
        const auto delay = std::chrono::milliseconds(std::llround(seconds * 1000));
        // The capture keeps the token alive after stop() lets go of it. sleeper is cleared before
        // resuming because the loop may reach its next sleep inside resume() and store a new
        // handle, which clearing afterwards would erase.
        t.sleeping = t.scheduler->after(delay, [token = token, handle] {
            token->sleeper = nullptr;
            handle.resume();
        });
    }
    void await_resume() const noexcept {}
};

bool tracksAll(const ConnectDriver::Item& row, const std::set<QString>& finished) {
    // A row without a list tracks its own id. An empty list would count as finished at once, since
    // all_of is true for no elements.
    const QStringList tracked = row.trackedIDs.value_or(QStringList{row.harness.harness});
    return std::all_of(tracked.begin(), tracked.end(),
                       [&finished](const QString& id) { return finished.count(id) > 0; });
}

} // namespace

ConnectDriver::ConnectDriver(Scheduler* scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler ? scheduler : &Scheduler::mainThread()),
      tally_(std::make_shared<TallyCache>()) {}

ConnectDriver::~ConnectDriver() {
    stop();
}

void ConnectDriver::setIndex(qint64 index) {
    index_ = index;
    emit indexChanged();
}

void ConnectDriver::setTimes(const QString& id, Times times) {
    times_[id] = times;
    emit timesChanged();
}

std::vector<ConnectDriver::Item> ConnectDriver::rows(const std::vector<Harness>& harnesses,
                                                     const QStringList& ids,
                                                     const std::set<QString>& disconnects) {
    std::vector<Item> rows;
    for (const Harness& h : harnesses) {
        // The setup plan's detected agents: the installed ones, in the CLI's order.
        if (!h.installed)
            continue;
        // An agent named in ids gets a moving row, one that is merely connected a steady row, and
        // the others none. An entry in disconnects has no effect unless ids names the agent too.
        if (ids.contains(h.harness))
            rows.push_back({h, disconnects.count(h.harness) ? Kind::disconnect : Kind::connect,
                            std::nullopt, std::nullopt});
        else if (h.connected)
            rows.push_back({h, Kind::steady, std::nullopt, std::nullopt});
    }
    mergeClaude(rows);
    return rows;
}

void ConnectDriver::mergeClaude(std::vector<Item>& rows) {
    auto find = [&rows](const QString& id) {
        return std::find_if(rows.begin(), rows.end(),
                            [&id](const Item& row) { return row.harness.harness == id; });
    };
    auto code = find(QStringLiteral("claude-code"));
    auto desktop = find(ClaudeDesktop::harness);
    if (code == rows.end() || desktop == rows.end())
        return;
    const Kind c = code->kind, d = desktop->kind;
    const QString codeID = code->harness.harness, desktopID = desktop->harness.harness;
    // code is written before desktop is erased: with desktop earlier in the list, the erase
    // invalidates code.
    auto merge = [&](Kind kind, std::optional<QStringList> tracked) {
        code->kind = kind;
        code->name = QStringLiteral("Claude");
        code->trackedIDs = std::move(tracked);
        rows.erase(desktop);
    };
    // A merged row keeps codeID, under which its times are stored, and waits only for the agents
    // that are changing. With c steady and d connecting it tracks desktopID alone, because waiting
    // for an agent outside the plan could hold the row until the whole setup is done. Beside a
    // disconnect, a steady row is dropped and the other keeps its own name.
    if (c == Kind::disconnect && d == Kind::disconnect)
        merge(Kind::disconnect, QStringList{codeID, desktopID});
    else if (c == Kind::disconnect && d == Kind::steady)
        rows.erase(desktop);
    else if (c == Kind::steady && d == Kind::disconnect)
        rows.erase(code);
    else if (c == Kind::connect && d == Kind::connect)
        merge(Kind::connect, QStringList{codeID, desktopID});
    else if (c == Kind::connect && d == Kind::steady)
        merge(Kind::connect, QStringList{codeID});
    else if (c == Kind::steady && d == Kind::connect)
        merge(Kind::connect, QStringList{desktopID});
    else if (c == Kind::steady && d == Kind::steady)
        merge(Kind::steady, std::nullopt);
    // A connect beside a disconnect stays two rows.
}

namespace {

bool failed(const QPointer<ProgressFlow>& flow) {
    return flow && flow->setup() == Setup::failed;
}

void giveUp(const QPointer<ProgressFlow>& flow) {
    if (flow)
        flow->finishProgress();
}

double now() {
    return RouteClock::now();
}

// The pending rows that have landed: the agents they track are done, or the whole setup is.
std::set<QString> landed(const std::vector<ConnectDriver::Item>& rows,
                         const std::set<QString>& pending, const ProgressFlow& flow) {
    std::set<QString> arrived;
    const std::set<QString> finished = flow.finished();
    // A setup that is done lands all pending rows, so an agent missing from finished() cannot hold
    // up the sequence.
    const bool done = flow.setup() == Setup::done;
    for (const QString& id : pending) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&id](const auto& r) { return r.harness.harness == id; });
        const bool tracked = row == rows.end() ? finished.count(id) > 0 : tracksAll(*row, finished);
        if (done || tracked)
            arrived.insert(id);
    }
    return arrived;
}

} // namespace

void ConnectDriver::run(ProgressFlow* flow) {
    // sequence_ stays set after the sequence has ended, so a repeated run() does nothing until
    // stop() clears it.
    if (sequence_)
        return;
    startedAt_ = now();
    if (watcher_)
        watcher_->cancel();
    watcher_ = std::make_shared<Token>();
    watcher_->scheduler = scheduler_;
    watch(this, watcher_);
    RouteSchedule::begin(startedAt_);
    items_ = rows(flow->harnesses(), flow->progressIDs(), flow->progressDisconnects());
    emit itemsChanged();
    sequence_ = std::make_shared<Token>();
    sequence_->scheduler = scheduler_;
    sequence(this, flow, sequence_);
}

void ConnectDriver::stop() {
    if (sequence_)
        sequence_->cancel();
    if (watcher_)
        watcher_->cancel();
    sequence_ = nullptr;
    watcher_ = nullptr;
}

QCoro::Task<void> ConnectDriver::watch(QPointer<ConnectDriver> self, std::shared_ptr<Token> token) {
    while (!token->cancelled) {
        const double t = now();
        // Looks 0.6 s ahead: with the benchmark strategy from 10 s to 14 s, the figures hide at
        // about 9.4 s and return at about 14 s, give or take one 80 ms pause.
        const bool hidden = RouteSchedule::strategy(t) == RouteSchedule::benchmark ||
                            RouteSchedule::strategy(t + 0.6) == RouteSchedule::benchmark;
        if (self && hidden != self->figuresHidden_) {
            self->figuresHidden_ = hidden;
            emit self->figuresHiddenChanged();
        }
        {
            Sleep pause{token, 0.08};
            co_await pause;
        }
    }
}

QCoro::Task<void> ConnectDriver::sequence(QPointer<ConnectDriver> self, QPointer<ProgressFlow> flow,
                                          std::shared_ptr<Token> token) {
    {
        Sleep pause{token, 0.45};
        co_await pause;
    }
    if (!self)
        co_return;
    // A copy, so the positions collected below keep their meaning even if items_ is replaced
    // during a sleep.
    const std::vector<Item> rows = self->items_;
    std::vector<std::size_t> connects, disconnects;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == Kind::connect)
            connects.push_back(i);
        else if (rows[i].kind == Kind::disconnect)
            disconnects.push_back(i);
    }

    if (!connects.empty()) {
        self->setIndex(qint64(connects.front()));
        // Shared by all connecting rows: two of them give 1.5 * 2 + 3 = 6 s.
        const double expected = 1.5 * double(connects.size()) + 3;
        std::set<QString> pending;
        for (std::size_t place = 0; place < connects.size(); ++place) {
            const QString id = rows[connects[place]].harness.harness;
            // Starts are 0.12 s apart, so the third row begins about 0.24 s after the first. An
            // infinite done time means not landed yet.
            self->setTimes(id, {now() + 0.12 * double(place),
                                std::numeric_limits<double>::infinity(), expected});
            pending.insert(id);
        }
        while (!token->cancelled && !pending.empty()) {
            if (failed(flow)) {
                giveUp(flow);
                co_return;
            }
            const std::set<QString> arrived = landed(rows, pending, *flow);
            for (const std::size_t position : connects) {
                const QString id = rows[position].harness.harness;
                const auto entry = self->times_.find(id);
                if (!arrived.count(id) || entry == self->times_.end())
                    continue;
                const Times t = entry->second;
                // A row runs for at least 0.6 s: one that started at 10.24 and is found finished
                // at 10.30 gets 10.84. The done time can therefore lie in the future, which the
                // wait after the loop allows for.
                self->setTimes(id, {t.start, std::max(now(), t.start + 0.6), t.expected});
                pending.erase(id);
                // The landed row has already left pending, so the focus goes to the first row in
                // list order still waiting; when none is left it stays put.
                const auto next =
                    std::find_if(connects.begin(), connects.end(), [&](std::size_t p) {
                        return pending.count(rows[p].harness.harness);
                    });
                if (next != connects.end())
                    self->setIndex(qint64(*next));
            }
            {
                Sleep pause{token, 0.04};
                co_await pause;
            }
            if (!self)
                co_return;
        }
        if (token->cancelled)
            co_return;
        double last = -std::numeric_limits<double>::infinity();
        for (const std::size_t position : connects) {
            const auto entry = self->times_.find(rows[position].harness.harness);
            if (entry != self->times_.end() && std::isfinite(entry->second.done))
                last = std::max(last, entry->second.done);
        }
        if (!std::isfinite(last))
            last = now();
        // Lets the last row finish and rest for 0.3 s: a done time of 10.84 seen at 10.30 waits
        // 0.84 s. The sleep is capped at 2 s.
        const double wait = last - now() + 0.3;
        if (wait > 0) {
            Sleep pause{token, std::min(wait, 2.0)};
            co_await pause;
        }
        if (!self)
            co_return;
    }

    for (const std::size_t position : disconnects) {
        const Item& row = rows[position];
        const QString id = row.harness.harness;
        self->setIndex(qint64(position));
        const double start = now();
        self->setTimes(id, {start, std::numeric_limits<double>::infinity(), 0.95});
        while (!token->cancelled) {
            // Checked before the failure, so a row whose agents are finished still completes when
            // the setup has failed on another one.
            if (!flow || tracksAll(row, flow->finished()))
                break;
            if (failed(flow)) {
                giveUp(flow);
                co_return;
            }
            if (flow->setup() == Setup::done)
                break;
            {
                Sleep pause{token, 0.04};
                co_await pause;
            }
            if (!self)
                co_return;
        }
        // Keeps a disconnect running for at least 0.7 s: finished after 0.2 s, it waits 0.5 s more
        // before its done time is set.
        const double remaining = 0.7 - (now() - start);
        if (remaining > 0) {
            Sleep pause{token, remaining};
            co_await pause;
        }
        if (!self)
            co_return;
        self->setTimes(id, {start, now(), 0.95});
        {
            Sleep pause{token, 0.38};
            co_await pause;
        }
        if (!self)
            co_return;
    }

    // The rows can all be through while the setup is still running, and its outcome decides the
    // last step.
    while (!token->cancelled && flow && flow->setup() == Setup::running) {
        {
            Sleep pause{token, 0.04};
            co_await pause;
        }
        if (!self)
            co_return;
    }
    // After a failure the index stays where it is; otherwise it moves one past the last row, so
    // four rows end at 4.
    if (failed(flow))
        giveUp(flow);
    else
        self->setIndex(qint64(rows.size()));
}
