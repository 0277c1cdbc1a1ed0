/*
 * Turns an indexed session into the header and raw transcript that are sent. exportSession first
 * refuses an unsupported agent or a missing transcript, then asks repository for the git origin of
 * the session's folder. repository climbs from that folder and reads git's own files through
 * gitFolder and origin, without running git. remoteName brings addresses to one spelling, so that
 * sender and receiver can compare them as text.
 */
#include "share/SessionShareExport.h"

#include "index/SessionSources.h"
#include "share/SessionSharePack.h"

#include <QFile>
#include <QFileInfo>

namespace SessionShare {

namespace {

std::optional<QString> readText(const QString& path) {
    QFile file(path);
    // A folder gives no text here. gitFolder relies on that: an ordinary ".git" folder fails this
    // test and is then used itself.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case '\n':
    case '\r':
    case '\v':
    case '\f':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QString trimmedHorizontally(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto horizontal = [](QChar c) {
        return c.isSpace() && !isLineBreak(c);
    };
    while (start < end && horizontal(text[start]))
        ++start;
    while (end > start && horizontal(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The git folder whose "config" holds a repository's remotes: ".git" itself, or the folder a
// ".git" file names (a linked worktree keeps its config in the common folder its "commondir"
// names; a submodule in its own git folder).
QString gitFolder(const QString& folder) {
    const QString dotGit = folder + "/.git";
    const auto pointer = readText(dotGit);
    if (!pointer || !pointer->startsWith(QLatin1String("gitdir:")))
        return dotGit;
    // Skips the 7 characters of "gitdir:". In a linked worktree, "gitdir:
    // /w/app/.git/worktrees/fix" with "../.." in its commondir gives
    // "/w/app/.git/worktrees/fix/../..", which is /w/app/.git.
    QString target = pointer->mid(7).trimmed();
    if (!target.startsWith('/'))
        target = folder + "/" + target;
    if (const auto common = readText(target + "/commondir")) {
        const QString relative = common->trimmed();
        return relative.startsWith('/') ? relative : target + "/" + relative;
    }
    return target;
}

std::optional<QString> origin(const QString& folder) {
    const auto config = readText(gitFolder(folder) + "/config");
    if (!config)
        return std::nullopt;
    bool inOrigin = false;
    QString line;
    const auto handle = [&](const QString& raw) -> std::optional<QString> {
        const QString text = trimmedHorizontally(raw);
        if (text.isEmpty())
            return std::nullopt;
        // Each section header turns the flag on or off, so a url under another remote is passed
        // over.
        if (text.startsWith('[')) {
            inOrigin = text == QLatin1String("[remote \"origin\"]");
            return std::nullopt;
        }
        if (!inOrigin || !text.startsWith(QLatin1String("url")))
            return std::nullopt;
        // The first "=" splits; a line with nothing after it has no value.
        const qsizetype equals = text.indexOf('=');
        if (equals < 0 || equals + 1 == text.size())
            return std::nullopt;
        return remoteName(trimmedHorizontally(text.mid(equals + 1)));
    };
    // The first origin url ends the scan. A carriage return followed by a line feed gives an extra
    // empty line, which handle ignores.
    for (QChar c : *config) {
        if (isLineBreak(c)) {
            if (auto found = handle(line))
                return found;
            line.clear();
        } else {
            line += c;
        }
    }
    return handle(line);
}

} // namespace

QString remoteName(const QString& url) {
    QString name = url.toLower();
    if (const qsizetype scheme = name.indexOf(QLatin1String("://")); scheme >= 0)
        name = name.mid(scheme + 3);
    // A user name counts only before the first "/": "git@host/acme" loses "git@", while the "@" in
    // "host/acme/@app" stays.
    if (const qsizetype at = name.indexOf('@'); at >= 0 && !name.left(at).contains('/'))
        name = name.mid(at + 1);
    // Makes "host:acme/app" equal to "host/acme/app"; a port becomes a path part in the same way.
    name.replace(':', '/');
    if (name.endsWith(QLatin1String(".git")))
        name.chop(4);
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && name[start] == '/')
        ++start;
    while (end > start && name[end - 1] == '/')
        --end;
    return name.mid(start, end - start);
}

std::optional<Repository> repository(const QString& path) {
    QString folder = path;
    // The filesystem root is not tried. From /w/app/src/ui with an origin in /w/app, the third
    // round gives root "/w/app" and subpath "src/ui".
    while (folder.size() > 1) {
        if (auto remote = origin(folder)) {
            QString subpath = path.mid(folder.size());
            while (subpath.startsWith('/'))
                subpath.remove(0, 1);
            while (subpath.endsWith('/'))
                subpath.chop(1);
            return Repository{folder, *remote, subpath};
        }
        // A repository without an origin ends the climb, so its folder isn't taken for part of
        // another repository around it.
        if (QFileInfo::exists(folder + "/.git"))
            return std::nullopt;
        const qsizetype slash = folder.lastIndexOf('/');
        folder = slash > 0 ? folder.left(slash) : slash == 0 ? QStringLiteral("/") : QString();
    }
    return std::nullopt;
}

std::pair<SharedChat, QByteArray> exportSession(const IndexedSession& session,
                                                const std::optional<QString>& sender,
                                                const QString& home, const Environment& environment,
                                                const QDateTime& now) {
    if (!harnesses().contains(session.harness))
        throw Failure::unsupported(session.harness);
    const auto transcript =
        SessionSources::transcript(session.harness, session.sessionID, home, environment);
    if (!transcript || transcript->isEmpty())
        throw Failure::missing();
    SharedChat chat;
    chat.harness = session.harness;
    chat.sessionID = session.sessionID;
    chat.title = session.title;
    chat.cwd = session.cwd;
    chat.branch = session.branch;
    chat.turns = session.turns;
    chat.summary = session.summary;
    // cwd and home travel together: the receiver swaps this home for its own to look for the same
    // place there.
    chat.home = home;
    chat.sender = sender;
    chat.sent = now;
    if (session.cwd) {
        // remote and subpath are set together or not at all; subpath is empty when the session ran
        // in the root itself.
        if (auto found = repository(*session.cwd)) {
            chat.remote = found->remote;
            chat.subpath = found->subpath;
        }
    }
    return {chat, *transcript};
}

} // namespace SessionShare
