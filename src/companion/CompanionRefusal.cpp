/*
 * Publishes the restart note, the refused terminal and the sessions to restart, and checks every
 * two seconds or so whether the refused terminal is now allowed. Setting a refused terminal
 * cancels the running watch and starts a new coroutine with its own shared state. Once access is
 * granted, the watch clears the note and restarts the sessions it captured that are still listed.
 */
#include "companion/Companion.h"
#include "platform/Blocking.h"

#include <QCoreApplication>
#include <QPointer>
#include <coroutine>

// The restart note, the terminal that refused Automation, and the watch that resumes the waiting
// restarts once the terminal is allowed.

// One running watch: its 2 s wait, which a cancel ends early.
struct Companion::RefusalWatch {
    bool cancelled = false;
    Scheduler::Handle timer;
    std::coroutine_handle<> waiting;

    // The flag is set before the coroutine is resumed, because the loop tests it right after the
    // wait and returns. A handle already taken by the timer is empty here and is not resumed
    // again.
    void cancel() {
        cancelled = true;
        if (timer.cancel() && waiting)
            resumeLater();
    }
    // Emptying the stored handle first means it is resumed once. The resume is queued, so the
    // coroutine does not run inside the call that cancelled it.
    void resumeLater() {
        std::coroutine_handle<> handle = waiting;
        waiting = {};
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    struct Wait {
        std::shared_ptr<RefusalWatch> watch;
        Scheduler* scheduler;
        bool await_ready() const { return watch->cancelled; }
        void await_suspend(std::coroutine_handle<> handle) {
            watch->waiting = handle;
            // The callback holds the watch weakly, so a pending timer alone does not keep it
            // alive.
            std::weak_ptr<RefusalWatch> weak = watch;
            watch->timer = scheduler->after(std::chrono::seconds(2), [weak] {
                if (auto w = weak.lock(); w && w->waiting) {
                    std::coroutine_handle<> h = w->waiting;
                    w->waiting = {};
                    h.resume();
                }
            });
        }
        void await_resume() const {}
    };
};

void Companion::setRestartNote(const std::optional<QString>& note) {
    // Compared before publishing, which is handed the stored note. Setting an equal note leaves
    // both the refusal and the time stamp as they were.
    const bool differs = note != restartNote_;
    publish(Field::restartNote, restartNote_, note);
    if (!differs)
        return;
    // A new note ends the wait on a refused terminal.
    setRefusedTerminal(std::nullopt);
    restartNoteAt_ = now();
}

void Companion::setRefusedTerminal(std::optional<RefusedTerminal> refused) {
    publish(Field::refusedTerminal, refusedTerminal_, std::move(refused));
    if (constructed_)
        watchRefusedTerminal();
}

void Companion::setRestartSessions(std::vector<AgentSession> sessions) {
    publish(Field::restartSessions, restartSessions_, std::move(sessions));
}

void Companion::restartSession(const AgentSession& session) {
    if (services_.restart)
        services_.restart({session});
    else
        restarts_->restartSession(session);
}

void Companion::restartAll(std::vector<AgentSession> sessions) {
    if (services_.restart) {
        services_.restart(sessions);
        return;
    }
    for (const AgentSession& session : sessions)
        restarts_->restartSession(session);
}

void Companion::watchRefusedTerminal() {
    if (refusalWatch_)
        refusalWatch_->cancel();
    if (!refusedTerminal_ || isPreview_)
        return;
    refusalWatch_ = std::make_shared<RefusalWatch>();
    refusalWatch(*refusedTerminal_, refusalWatch_);
}

QCoro::Task<void> Companion::refusalWatch(RefusedTerminal captured,
                                          std::shared_ptr<RefusalWatch> watch) {
    QPointer<Companion> self(this);
    // The check and the scheduler are copied before the first suspension, so the polling itself
    // does not read members.
    auto check = services_.terminalAccess;
    Scheduler* scheduler = services_.scheduler;
    while (true) {
        if (watch->cancelled)
            co_return;
        RefusalWatch::Wait wait{watch, scheduler};
        co_await wait;
        if (watch->cancelled)
            co_return;
        QString bundle = captured.bundleID;
        auto asking = Blocking::run([check, bundle] { return check(bundle, false); });
        TerminalAccess access = co_await asking;
        if (access != TerminalAccess::allowed)
            continue; // polled for as long as it is not cancelled
        // The refusal may have been cleared or moved to another terminal while the check ran; only
        // the captured one goes on.
        if (!self || !refusedTerminal_ || refusedTerminal_->bundleID != captured.bundleID)
            co_return;
        // Clearing a shown note clears the refusal too, which cancels this watch; this pass
        // still finishes.
        setRestartNote(std::nullopt);
        std::vector<AgentSession> waiting;
        // With a, b and c captured and b, c and d listed now, b and c are restarted.
        for (const AgentSession& session : restartSessions_)
            if (captured.sessions.count(session.id()))
                waiting.push_back(session);
        if (waiting.size() == 1)
            restartSession(waiting.front());
        else if (waiting.size() > 1)
            restartAll(std::move(waiting));
        co_return;
    }
}
