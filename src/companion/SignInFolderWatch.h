#pragma once

#include "platform/Environment.h"
#include "platform/Scheduler.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

// Watches the CLI's users folder and the access proxy's token folder, so that a sign-in made
// outside the application shows without a click: while signed out, a change of their files asks
// for one refresh 1.5 s after the last change. Main thread only.
class SignInFolderWatch : public QObject {
    Q_OBJECT

public:
    struct Services {
        Scheduler* scheduler = &Scheduler::mainThread();
        QString home;
        Environment environment;
        // The located CLI's environment, which may name another configuration home; none before.
        std::function<const Environment*()> cliEnvironment;
        // Whether a sign-in is still awaited, whether a refresh runs now, and the refresh.
        std::function<bool()> signedOut;
        std::function<bool()> refreshing;
        std::function<void()> refresh;
    };

    explicit SignInFolderWatch(Services services, QObject* parent = nullptr);
    ~SignInFolderWatch() override;

    // Watches the folders and takes the files there now as the baseline.
    void start();
    // Watches the folders as they are named now; a folder that does not exist yet is watched
    // through its nearest existing ancestor.
    void watch();

    QStringList folders() const;
    QStringList watchPaths() const;
    // The sign-in files seen last and their times.
    const std::map<QString, QDateTime>& files() const { return files_; }

private:
    QString configHome() const;
    std::map<QString, QDateTime> readFiles() const;
    void folderChanged();
    void scheduleCheck();

    Services services_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::map<QString, QDateTime> files_;
    Scheduler::Handle check_;
};
