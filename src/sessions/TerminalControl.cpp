/*
 * Maps sessions to the terminal app they run in and finds out whether that app may be scripted.
 * Queries go through the replaceable determiner and run on a blocking thread, because one may wait
 * on a prompt. Asks lets callers that ask about the same app share one future, and its answer is
 * delivered back on the application's thread. access puts a time limit on the caller's wait, not
 * on the ask itself.
 */
#include "sessions/TerminalControl.h"

#include "platform/Blocking.h"
#include "sessions/AgentSessionScanner.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>
#include <memory>
#include <qcorofuture.h>

namespace TerminalControl {

const std::map<QString, QString>& bundleIDs() {
    static const std::map<QString, QString> table{{"Terminal.app", "com.apple.Terminal"},
                                                  {"iTerm.app", "com.googlecode.iterm2"},
                                                  {"iTerm2.app", "com.googlecode.iterm2"},
                                                  {"Ghostty.app", "com.mitchellh.ghostty"}};
    return table;
}

QString settingsURL() {
    return QStringLiteral(
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation");
}

Determiner& determiner() {
    static Determiner current = [](const QString&, bool) {
        return Access::allowed;
    };
    return current;
}

// An empty determiner counts as allowed.
Access determine(const QString& bundleID, bool ask) {
    const Determiner query = determiner();
    return query ? query(bundleID, ask) : Access::allowed;
}

std::optional<QString> bundleID(const AgentSession& session) {
    if (session.tmux || !session.terminalBundle)
        return std::nullopt;
    const auto key = AgentSessionScanner::appKey(*session.terminalBundle);
    if (!key)
        return std::nullopt;
    const auto found = bundleIDs().find(*key);
    return found != bundleIDs().end() ? std::optional<QString>(found->second) : std::nullopt;
}

// Joins the ask already running for this id or starts one. The posted work captures this, so the
// object has to outlive its queries; the static in asks() does.
QFuture<Access> Asks::task(const QString& id) {
    if (auto found = running_.find(id); found != running_.end())
        return found->second;
    auto promise = std::make_shared<QPromise<Access>>();
    promise->start();
    QFuture<Access> future = promise->future();
    running_[id] = future;
    Blocking::post([this, id, promise] {
        const Access answer = determine(id, true);
        // Back to the application's thread, since running_ has no lock.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, id, promise, answer] {
                // Removed before the promise finishes, so a caller that reacts to the answer by
                // asking again starts a new query.
                running_.erase(id);
                promise->addResult(answer);
                promise->finish();
            },
            Qt::QueuedConnection);
    });
    return future;
}

Asks& asks() {
    static Asks shared;
    return shared;
}

QCoro::Task<Access> check(QString id, bool ask) {
    if (ask) {
        QFuture<Access> shared = asks().task(id);
        co_return co_await shared;
    }
    auto query = Blocking::run([id] { return determine(id, false); });
    co_return co_await query;
}

QCoro::Task<Access> access(QString id, std::chrono::milliseconds timeout, Scheduler* scheduler) {
    QFuture<Access> shared = asks().task(id);
    auto promise = std::make_shared<QPromise<Access>>();
    promise->start();
    // The time-out and the answer both call deliver; this flag lets the first one through, as the
    // promise takes a single result.
    auto done = std::make_shared<bool>(false);
    auto deliver = [promise, done](Access answer) {
        if (*done)
            return;
        *done = true;
        promise->addResult(answer);
        promise->finish();
    };
    // When the time runs out the shared ask goes on, and a later call for the same id joins it
    // while it is still running.
    Scheduler::Handle timer =
        (scheduler ? *scheduler : Scheduler::mainThread()).after(timeout, [deliver] {
            deliver(Access::unanswered);
        });
    shared.then(QCoreApplication::instance(), [deliver](Access answer) { deliver(answer); });
    QFuture<Access> first = promise->future();
    const Access answer = co_await first;
    timer.cancel();
    co_return answer;
}

} // namespace TerminalControl
