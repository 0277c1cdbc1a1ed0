/*
 * Watches the folders in which sign-ins leave files and starts a refresh when those files change
 * while the account is not connected. A watcher signal first renews the watched paths, then
 * compares the matching files with the last known set, and a difference schedules a delayed check.
 * The check tests the connection again and puts itself off while a refresh is running.
 */
#include "companion/Companion.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

// Watching the CLI's users folder and the access proxy's token folder, so that a sign-in made
// outside the application shows without a click.

QString Companion::configHome(bool preferResolved) const {
    // The resolved CLI's environment comes first, then the model's own, then .config in the home
    // folder. An empty variable counts as unset in both.
    if (preferResolved && gateway_->resolved()) {
        auto it = gateway_->resolved()->environment.find(QStringLiteral("XDG_CONFIG_HOME"));
        if (it != gateway_->resolved()->environment.end() && !it->second.isEmpty())
            return it->second;
    }
    auto it = services_.environment->find(QStringLiteral("XDG_CONFIG_HOME"));
    if (it != services_.environment->end() && !it->second.isEmpty())
        return it->second;
    return services_.home + QStringLiteral("/.config");
}

QStringList Companion::signInFolders() const {
    return {configHome(true) + QStringLiteral("/pelm/corvane-users"),
            services_.home + QStringLiteral("/.cloudflared")};
}

QStringList Companion::signInWatchPaths() const {
    return signInWatcher_ ? signInWatcher_->directories() + signInWatcher_->files() : QStringList();
}

void Companion::watchSignInFolders() {
    if (!signInWatcher_) {
        signInWatcher_ = std::make_unique<QFileSystemWatcher>();
        QPointer<Companion> self(this);
        auto changed = [self](const QString&) {
            if (self)
                self->signInFolderChanged();
        };
        connect(signInWatcher_.get(), &QFileSystemWatcher::directoryChanged, this, changed);
        connect(signInWatcher_.get(), &QFileSystemWatcher::fileChanged, this, changed);
    }
    // A folder that does not exist yet is watched through its nearest existing ancestor.
    QStringList wanted;
    for (const QString& folder : signInFolders()) {
        QString path = QDir::cleanPath(folder);
        // If /home/u/.cloudflared is missing, /home/u is watched; creating the folder signals
        // there, and the next pass watches the folder itself. Two folders with the same ancestor
        // add it once.
        while (!QFileInfo::exists(path) && path != QLatin1String("/"))
            path = QFileInfo(path).path();
        if (!wanted.contains(path))
            wanted.append(path);
    }
    QStringList current = signInWatchPaths();
    // Only the differences are removed or added, so paths that remain wanted stay watched without
    // a gap.
    for (const QString& path : current)
        if (!wanted.contains(path))
            signInWatcher_->removePath(path);
    for (const QString& path : wanted)
        if (!current.contains(path))
            signInWatcher_->addPath(path); // a path that cannot be watched is tried again later
}

std::map<QString, QDateTime> Companion::readSignInFiles() const {
    std::map<QString, QDateTime> files;
    for (const QString& folder : signInFolders()) {
        QDir dir(folder);
        const QStringList names = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            if (!name.startsWith(QLatin1String("corvane-user-")) &&
                !name.endsWith(QLatin1String("-token")))
                continue;
            QString path = folder + QLatin1Char('/') + name;
            QDateTime stamp = QFileInfo(path).lastModified();
            // A file that vanished after the listing has no valid time and is left out.
            if (stamp.isValid())
                files[path] = stamp;
        }
    }
    return files;
}

void Companion::signInFolderChanged() {
    watchSignInFolders();
    std::map<QString, QDateTime> files = readSignInFiles();
    // Names and modification times are both compared, so a rewritten file counts as a change,
    // while unrelated activity in a watched ancestor ends here.
    if (files == signInFiles_)
        return;
    // Stored even while connected, so a change seen then does not trigger a check later.
    signInFiles_ = std::move(files);
    if (!isConnected())
        scheduleSignInCheck();
}

void Companion::scheduleSignInCheck() {
    // Each change restarts the delay: changes at 0 s and 1 s lead to one check at 2.5 s.
    signInCheck_.cancel();
    QPointer<Companion> self(this);
    signInCheck_ = services_.scheduler->after(std::chrono::milliseconds(1500), [self] {
        if (!self || self->isConnected())
            return;
        if (self->refreshLoop_->refreshing())
            self->scheduleSignInCheck();
        else
            self->refresh();
    });
}
