#pragma once

#include "index/SessionDocument.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/UserDefaults.h"
#include "search/VistrelAPI.h"
#include "search/VistrelKeys.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>

class SessionIndex;

// Copies the sessions of the hosted agent service into the session index, each deployment under
// its own harness id, one document per session with a change stamp. A sync lists the sessions
// page by page, fetches the messages of new and changed sessions only and, after a listing that
// reached its end, removes the sessions the service no longer lists. Such a whole listing is made
// at most once a day per deployment; in between, the listing stops at the first page that brings
// nothing new. Its state is the index and two kinds of user defaults.
namespace VistrelSessions {

inline const QString refiledKey = QStringLiteral("vistrelSessionsRefiled");
inline constexpr std::chrono::seconds wholeListInterval{86400};

// One row of the listing.
struct Listed {
    QString id;
    std::optional<QString> title;
    std::optional<QString> description;
    QString status;
    QString visibility; // lower case
    std::optional<QString> created;
    std::optional<QString> finished;
    std::optional<QString> prompted;
    std::optional<QString> branch;
    std::optional<QString> repository;

    // None for a row without an id.
    static std::optional<Listed> from(const Json& row);
    // What a change must touch to make the session be fetched again.
    QString stamp() const;
    bool operator==(const Listed&) const = default;
};

// The user-default key of a deployment's whole-list mark (seconds since 1970).
QString wholeListKey(VistrelSource source);

struct Options {
    // Empty members take the real ones: the key store and the network.
    std::function<VistrelKeys::Access(VistrelSource)> access;
    std::function<void(VistrelSource)> rejected;
    std::optional<VistrelAPI> api;
    std::optional<UserDefaults> defaults;
    int pageSize = 100;
    std::optional<QDateTime> now;
    // Looked at before the first page of each deployment, before each session's messages and
    // before each further page.
    std::function<bool()> cancelled;
};

// True when the index changed. Never throws.
QCoro::Task<bool> sync(SessionIndex& index, Options options = {});

// Removes one deployment's sessions and its whole-list mark; true when the index changed.
bool forget(VistrelSource source, SessionIndex& index,
            UserDefaults defaults = UserDefaults::standard());
// Removes the whole-list marks of both deployments, so the next sync lists everything again.
void forgetWholeLists(UserDefaults defaults = UserDefaults::standard());

// The document of one listed session from its message rows; none without any text to index.
std::optional<SessionDocument> document(const Listed& listed, VistrelSource source,
                                        const std::vector<Json>& messages,
                                        const QDateTime& now = Clock::system().now());

} // namespace VistrelSessions
