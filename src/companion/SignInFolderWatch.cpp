/*
 * Turns file-system notifications for two folders into one delayed refresh while nobody is signed
 * in. A notification re-aims the watcher, lists the matching files with their times and compares
 * them with the last list; only a difference starts the timer, and only while signed out. The
 * callback asks again before it refreshes. start() sets up the watcher and the baseline that these
 * comparisons need.
 */
#include "companion/SignInFolderWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

SignInFolderWatch::SignInFolderWatch(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

SignInFolderWatch::~SignInFolderWatch() {
    check_.cancel();
}

void SignInFolderWatch::start() {
    // Watching first means that a change made after the baseline is read is still announced.
    watch();
    files_ = readFiles();
}

QString SignInFolderWatch::configHome() const {
    const QString name = QStringLiteral("XDG_CONFIG_HOME");
    if (const Environment* cli = services_.cliEnvironment ? services_.cliEnvironment() : nullptr) {
        if (QString value = EnvironmentValue::of(*cli, name); !value.isEmpty())
            return value;
    }
    if (QString value = EnvironmentValue::of(services_.environment, name); !value.isEmpty())
        return value;
    return services_.home + QStringLiteral("/.config");
}

QStringList SignInFolderWatch::folders() const {
    return {configHome() + QStringLiteral("/pelm/corvane-users"),
            services_.home + QStringLiteral("/.cloudflared")};
}

QStringList SignInFolderWatch::watchPaths() const {
    return watcher_ ? watcher_->directories() + watcher_->files() : QStringList();
}

void SignInFolderWatch::watch() {
    if (!watcher_) {
        watcher_ = std::make_unique<QFileSystemWatcher>();
        auto changed = [this](const QString&) {
            folderChanged();
        };
        connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this, changed);
        connect(watcher_.get(), &QFileSystemWatcher::fileChanged, this, changed);
    }
    QStringList wanted;
    for (const QString& folder : folders()) {
        QString path = QDir::cleanPath(folder);
        // With /home/u/.config present but its subfolder missing, the climb ends at
        // /home/u/.config; creating the subfolder triggers folderChanged(), whose watch() call
        // moves down again.
        while (!QFileInfo::exists(path) && path != QLatin1String("/"))
            path = QFileInfo(path).path();
        if (!wanted.contains(path))
            wanted.append(path);
    }
    QStringList current = watchPaths();
    for (const QString& path : current)
        if (!wanted.contains(path))
            watcher_->removePath(path);
    for (const QString& path : wanted)
        if (!current.contains(path))
            watcher_->addPath(path); // a path that cannot be watched is tried again later
}

std::map<QString, QDateTime> SignInFolderWatch::readFiles() const {
    std::map<QString, QDateTime> files;
    for (const QString& folder : folders()) {
        QDir dir(folder);
        const QStringList names = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            if (!name.startsWith(QLatin1String("corvane-user-")) &&
                !name.endsWith(QLatin1String("-token")))
                continue;
            QString path = folder + QLatin1Char('/') + name;
            QDateTime stamp = QFileInfo(path).lastModified();
            // A file removed since the listing has no valid time and is left out.
            if (stamp.isValid())
                files[path] = stamp;
        }
    }
    return files;
}

void SignInFolderWatch::folderChanged() {
    watch();
    std::map<QString, QDateTime> files = readFiles();
    // A watched ancestor also reports unrelated entries; equal lists end those here.
    if (files == files_)
        return;
    // Updated while signed in too, so an old change does not count after a sign-out.
    files_ = std::move(files);
    if (services_.signedOut())
        scheduleCheck();
}

void SignInFolderWatch::scheduleCheck() {
    // Restarting the delay merges a burst: changes at 0 s and 1 s give one check at 2.5 s.
    check_.cancel();
    QPointer<SignInFolderWatch> self(this);
    check_ = services_.scheduler->after(std::chrono::milliseconds(1500), [self] {
        if (!self || !self->services_.signedOut())
            return;
        // A running refresh may have begun before the change, so the check waits another 1.5 s
        // instead of being dropped.
        if (self->services_.refreshing())
            self->scheduleCheck();
        else
            self->services_.refresh();
    });
}
