#pragma once

#include <QString>
#include <functional>

// The software-update framework the app drives. None is configured on this platform by default;
// tests give a fake. The framework asks its delegate the questions below on the main thread.
class UpdateFramework {
public:
    struct Update {
        QString displayVersion;
        QString buildVersion;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        // May an update check start? A refusal is reported to the framework as a policy error.
        virtual bool mayPerformUpdateCheck() = 0;
        virtual bool mayProceed(const Update& update) = 0;
        // A staged update installs on quit; `installNow` installs and relaunches at once.
        // Answering true takes the installation over.
        virtual bool willInstallOnQuit(const Update& update, std::function<void()> installNow) = 0;
        // The framework wants to relaunch; true postpones it, `resume` relaunches later.
        virtual bool shouldPostponeRelaunch(std::function<void()> resume) = 0;
    };

    virtual ~UpdateFramework() = default;
    // Starts the updater with automatic checks and downloads on, answering to `delegate`.
    virtual void start(Delegate& delegate) = 0;
};
