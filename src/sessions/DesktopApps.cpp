#include "sessions/DesktopApps.h"

#include "platform/Blocking.h"
#include "platform/ChildProcess.h"
#include "sessions/RestartCheck.h"

#include <QTimer>
#include <csignal>
#include <memory>
#include <qcorotimer.h>

QStringList ProcessDesktopApps::requestQuit(const QStringList& names) {
    const std::vector<RunningApp> running = RestartCheck::runningApps();
    QStringList asked;
    for (const QString& name : names) {
        bool any = false;
        for (const RunningApp& app : running) {
            if (app.name != name || app.pid <= 0)
                continue;
            if (!any && app.path)
                remembered_[name] = *app.path;
            any = true;
            ::kill(app.pid, SIGTERM); // only this user's processes are listed
        }
        if (any)
            asked << name;
    }
    return asked;
}

bool ProcessDesktopApps::isRunning(const QString& name) {
    for (const RunningApp& app : RestartCheck::runningApps())
        if (app.name == name)
            return true;
    return false;
}

QCoro::Task<bool> ProcessDesktopApps::reopen(QString name) {
    const auto found = remembered_.find(name);
    if (found == remembered_.end())
        co_return false;
    const QString path = found->second;
    if (isRunning(name))
        co_return true;
    for (int opening = 0; opening < 4; ++opening) {
        ChildProcess::Spec spec;
        spec.program = path;
        spec.discardStderr = true;
        spec.keepOutput = false;
        spec.outlivesApp = true;
        auto child = std::make_shared<ChildProcess>(std::move(spec));
        auto launched = std::make_shared<std::atomic<int>>(-1);
        Blocking::post([child, launched] {
            const auto result = child->run();
            if (!result.launched)
                launched->store(0);
        });
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(500);
        co_await timer;
        // Only a failed launch is tried again; a launched app is left to come up.
        if (isRunning(name) || launched->load() != 0)
            co_return true;
    }
    co_return isRunning(name);
}
