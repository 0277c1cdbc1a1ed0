#pragma once

#include "index/IndexedSession.h"
#include "platform/Environment.h"
#include "share/SharedChat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>

// Exporting a local session into a shared chat: its header, raw transcript and repository.
namespace SessionShare {

struct Repository {
    QString root;
    QString remote;
    QString subpath;
    bool operator==(const Repository&) const = default;
};

// The header and raw transcript of an indexed session, sent at `now`; throws unsupported or
// missing.
std::pair<SharedChat, QByteArray> exportSession(const IndexedSession& session,
                                                const std::optional<QString>& sender,
                                                const QString& home, const Environment& environment,
                                                const QDateTime& now);
// The git repository holding a folder, read from its files: the nearest folder at or above it
// with a readable origin remote. None when the nearest ".git" has no origin.
std::optional<Repository> repository(const QString& path);
// "git@Host:Acme/App.git", "ssh://git@host/acme/app" and the like all give "host/acme/app".
QString remoteName(const QString& url);

} // namespace SessionShare
