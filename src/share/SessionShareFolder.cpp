/*
 * Chooses the folder in which a received chat continues. folder looks for an existing one: the
 * sender's path, then the same path under this home, then a known checkout of the chat's
 * repository. When nothing fits, the caller takes the new name that ownFolder picks. Neither
 * method creates a folder.
 */
#include "share/SessionShareFolder.h"

#include "sessions/SessionIDs.h"
#include "sessions/TOMLStrings.h"
#include "share/SessionShareExport.h"
#include "share/TitleSlug.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace SessionShare {

namespace {

bool isFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

bool within(const QString& path, const QString& folder) {
    const QString base = QDir::cleanPath(folder);
    // The added "/" keeps /home/me2 out of /home/me; the root already ends in one. This compares
    // text, so path has to be normalised before the call.
    return path == base || path.startsWith(base == "/" ? base : base + "/");
}

// A folder named by a received file is used only where this user works: inside the home folder
// or one of the folders of the user's own indexed sessions, never reached through "..".
std::optional<QString> trusted(const QString& path, const QString& home, const QStringList& known) {
    // ".." is looked for before cleanPath, which would resolve it away: /home/me/../x would become
    // /home/x.
    if (!path.startsWith('/') || path.split('/').contains(QStringLiteral("..")))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    if (within(clean, home))
        return clean;
    // An empty entry would become the prefix "/" in within and match any absolute path.
    for (const QString& folder : known)
        if (!folder.isEmpty() && within(clean, folder))
            return clean;
    return std::nullopt;
}

bool sameRepository(const SharedChat& chat, const QString& folder) {
    // Only a known, different origin rules a folder out; a chat without a remote or a folder
    // without an origin passes.
    if (!chat.remote)
        return true;
    const auto found = repository(folder);
    return !found || found->remote == *chat.remote;
}

bool taken(const QString& path) {
    // exists follows links, so a link to a missing target needs the second test to count as taken.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

std::optional<QString> folder(const SharedChat& chat, const QString& home, const QStringList& known,
                              const FolderTest& exists) {
    const FolderTest present = exists ? exists : FolderTest(isFolder);
    if (!chat.cwd || chat.cwd->isEmpty())
        return std::nullopt;
    const auto usable = [&](const QString& path) -> std::optional<QString> {
        const auto safe = trusted(path, home, known);
        if (safe && present(*safe) && sameRepository(chat, *safe))
            return safe;
        return std::nullopt;
    };
    if (auto own = usable(*chat.cwd))
        return own;
    // With sender home /Users/a and this home /home/me, /Users/a/code/app is tried as
    // /home/me/code/app.
    if (chat.cwd->startsWith(chat.home + "/"))
        if (auto relative = usable(home + chat.cwd->mid(chat.home.size())))
            return relative;
    if (!chat.remote)
        return std::nullopt;
    // The first match in the order of known wins. The subfolder is held inside the checkout's
    // root, and when it is missing here the root is used.
    for (const QString& candidate : known) {
        const auto found = repository(candidate);
        if (!found || found->remote != *chat.remote)
            continue;
        if (chat.subpath && !chat.subpath->isEmpty()) {
            const QString inside = found->root + "/" + *chat.subpath;
            if (trusted(inside, found->root, {}) && present(inside))
                return inside;
        }
        return found->root;
    }
    return std::nullopt;
}

QString ownFolder(const SharedChat& chat, const QString& home, const Environment& environment,
                  const QDateTime& now) {
    const bool codex = chat.harness == QLatin1String("codex");
    QString base = home + "/Documents/" + (codex ? "Codex" : "Claude");
    if (codex) {
        QFile config(SessionIDs::codexHome(home, environment) + "/config.toml");
        if (config.open(QIODevice::ReadOnly)) {
            const auto values = TOMLStrings::parse(QString::fromUtf8(config.readAll()));
            const auto root = values.find(
                QStringList{QStringLiteral("desktop"), QStringLiteral("projectlessWorkspaceRoot")});
            if (root != values.end() && root->second.startsWith('/'))
                base = root->second;
        }
    }
    // SessionShareFailure goes two levels up from this path to name the base, so the parts after
    // the base must stay two.
    const QString candidate = base + "/" +
                              now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) + "/" +
                              titleSlug(chat.title, 6, 80, QStringLiteral("new-chat"));
    if (!taken(candidate))
        return candidate;
    // Tries "-2" to "-100" in turn, then falls back to a random id as the suffix.
    for (int n = 2; n <= 100; ++n)
        if (!taken(candidate + "-" + QString::number(n)))
            return candidate + "-" + QString::number(n);
    return candidate + "-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace SessionShare
