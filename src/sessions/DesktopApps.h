#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <qcorotask.h>
#include <vector>

class Clock;
class Scheduler;
struct RunningApp;

// Quitting and reopening the desktop apps that host harnesses, known by their display names.
class DesktopApps {
public:
    virtual ~DesktopApps() = default;
    // Asks every live instance of each name to quit; remembers where the first was started
    // from. The names that were asked, in order.
    virtual QStringList requestQuit(const QStringList& names) = 0;
    virtual bool isRunning(const QString& name) = 0;
    // Whether an instance of the name has a normal window on screen.
    virtual bool showsWindow(const QString& name) {
        (void)name;
        return false;
    }
    // Kills every instance of the name and waits up to 5 s for them to go; true when none is
    // left.
    virtual QCoro::Task<bool> forceQuit(QString name);
    // Opens the app from where it was remembered; false when nothing was remembered.
    virtual QCoro::Task<bool> reopen(QString name) = 0;
};

// This platform's form: the processes of the app table owned by this user, quit by SIGTERM,
// forced by SIGKILL (only to the process that was listed, never to a reused id), seen on screen
// through the X display's window list, and reopened by starting the remembered executable again.
class ProcessDesktopApps : public DesktopApps {
public:
    using Listing = std::function<std::vector<RunningApp>()>;
    // The running apps come from the listing (tests narrow it to their own processes). Default:
    // RestartCheck::runningApps; the machine's clock and the main thread's scheduler.
    explicit ProcessDesktopApps(Listing listing = {}, Clock* clock = nullptr,
                                Scheduler* scheduler = nullptr);

    QStringList requestQuit(const QStringList& names) override;
    bool isRunning(const QString& name) override;
    bool showsWindow(const QString& name) override;
    QCoro::Task<bool> forceQuit(QString name) override;
    QCoro::Task<bool> reopen(QString name) override;

private:
    Listing listing_;
    Clock* clock_;
    Scheduler* scheduler_;
    std::map<QString, QString> remembered_;
};
