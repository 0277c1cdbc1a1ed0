#pragma once

#include "index/IndexedSession.h"
#include "index/SessionSources.h"
#include "platform/Environment.h"
#include "share/SessionShareFailure.h"
#include "share/SharedChat.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// A past agent session travelling between two machines as one packed chat file: the file format,
// exporting a local session into it and installing a received one as a new local session. Every
// function is synchronous and keeps no state; those that touch files run off the main thread.
namespace SessionShare {

using Failure = SessionShareFailure;

// The agents whose sessions can be shared and received.
const QSet<QString>& harnesses();
inline const QString fileExtension = QStringLiteral("corvanechat");
inline constexpr qint64 sizeLimit = 5'000'000;
// What stands in for an image left out to make a chat fit.
extern const QString imagePlaceholder;
// A received file never inflates beyond this: a few kilobytes of deflate can expand a
// thousandfold.
inline constexpr qint64 inflateLimit = qint64(256) << 20;

// ---- The file ----

// 0xFF "CCHAT1" LF, then a raw deflate stream of the header's JSON, a line feed and the
// transcript. Throws tooLarge when the file passes sizeLimit.
QByteArray pack(const SharedChat& chat, const QByteArray& transcript);
// pack(), once more with the images left out when the first file is too large; the header
// returned says so.
std::pair<SharedChat, QByteArray> packToFit(const SharedChat& chat, const QByteArray& transcript);
// The transcript with embedded images replaced by imagePlaceholder; other lines byte for byte.
QByteArray withoutImages(const QByteArray& transcript);
// The header and transcript of a received file; throws unreadable or newer.
std::pair<SharedChat, QByteArray> unpack(const QByteArray& file);

// ---- Exporting ----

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

// ---- Receiving ----

using FolderTest = std::function<bool(const QString&)>;

// An existing local folder to continue the chat in: the sender's own folder, the same place
// under this home, or a known checkout of the same repository. Folders are accepted only inside
// this home or among the known folders.
std::optional<QString> folder(const SharedChat& chat, const QString& home, const QStringList& known,
                              const FolderTest& exists = {});
// A new dated folder under ~/Documents/Claude or ~/Documents/Codex (or Codex's projectless
// workspace root): the first free name.
QString ownFolder(const SharedChat& chat, const QString& home, const Environment& environment,
                  const QDateTime& now);
// Writes the transcript as a new session of the chat's agent, continuing in `folder` (created
// when missing), and returns that session. Throws unsupported, noFolder or a file error.
IndexedSession install(const SharedChat& chat, const QByteArray& transcript, const QString& folder,
                       const QString& home, const Environment& environment, const QDateTime& now);
// Asks Codex's app server to name a received Codex thread after its chat; silent, at most about
// five seconds.
void nameInCodex(const IndexedSession& session, const Environment& environment);

QString claudeFolderName(const QString& path);
QString uuid7(const QDateTime& date);
// Every occurrence of `find` replaced, scanning on after each replacement.
QByteArray replacing(const QByteArray& bytes, const QString& find, const QString& with);

// ---- Codex transcripts from another machine ----

// The header line without its history paging fields, with a new session id when given.
QByteArray stripCodexPagination(const QByteArray& line,
                                const std::optional<QString>& sessionID = std::nullopt);
// The older user and agent message events added after each completed message item of a
// transcript that has only the newer form.
QByteArray backfillLegacyCodexMessages(const QByteArray& transcript);

} // namespace SessionShare
