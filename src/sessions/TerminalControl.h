#pragma once

#include "platform/Scheduler.h"
#include "sessions/AgentSession.h"

#include <QFuture>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <qcorotask.h>

// Whether this application may drive a terminal app by script (the Automation permission):
// which terminals need it, one shared ask per terminal app, a bounded wait for the answer.
namespace TerminalControl {

enum class Access { allowed, denied, unanswered, notRunning };

// Terminal app folder name to the id its scripts address.
const std::map<QString, QString>& bundleIDs();
// The URL of the settings pane where a refused permission is granted.
QString settingsURL();

// The system query: blocks while a prompt is open. This platform has no such permission, so the
// default answers allowed; tests and other platforms replace it.
using Determiner = std::function<Access(const QString& bundleID, bool ask)>;
Determiner& determiner();
Access determine(const QString& bundleID, bool ask);

std::optional<QString> bundleID(const AgentSession& session);

// The shared asks, one per bundle id while it runs (main thread).
class Asks {
public:
    QFuture<Access> task(const QString& bundleID);
    std::size_t running() const { return running_.size(); }

private:
    std::map<QString, QFuture<Access>> running_;
};
Asks& asks();

// Without asking: one query on a blocking thread. Asking: the shared ask.
QCoro::Task<Access> check(QString bundleID, bool ask);
// The shared ask, or unanswered once the time-out has passed.
QCoro::Task<Access> access(QString bundleID,
                           std::chrono::milliseconds timeout = std::chrono::seconds(60),
                           Scheduler* scheduler = nullptr);

} // namespace TerminalControl
