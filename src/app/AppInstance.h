#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The single running copy of the menu-bar app: an exclusive flock on "instance.lock" in the state
// directory and "process.json" with this process id beside it.
class AppInstance {
public:
    // What a copy that finds the lock taken tells the running one before it exits.
    using Forward = std::function<void(const QStringList& arguments)>;

    // Takes the lock. Returns nullptr when another copy holds it, after forwarding this launch's
    // request (managed bootstrap, links, or a reopen) through `forward`; also when the lock
    // cannot be taken at all (its file cannot be opened or locked), with one line saying why in
    // `refusal`: no copy runs unguarded.
    static std::unique_ptr<AppInstance> acquire(const QString& directory,
                                                const QStringList& arguments,
                                                const Forward& forward = forwardOverBus,
                                                QString* refusal = nullptr);

    ~AppInstance();
    AppInstance(const AppInstance&) = delete;
    AppInstance& operator=(const AppInstance&) = delete;

    // Removes process.json and drops the lock; harmless when called again.
    void release();

    const QStringList& arguments() const { return arguments_; }
    QString processFile() const { return processFile_; }
    bool locked() const { return lockFD_ >= 0; }

    // The default forward: session-bus calls to the running copy. False, with a line on
    // standard error, when a running copy did not take one or none was reached.
    static bool forwardOverBus(const QStringList& arguments);
    // The links among the arguments that a running copy should open.
    static QStringList links(const QStringList& arguments);

private:
    AppInstance(QStringList arguments, QString processFile, int lockFD);

    QStringList arguments_;
    QString processFile_;
    int lockFD_ = -1;
};
