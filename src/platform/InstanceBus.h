#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QThread;

// Messages between copies of the app on the user's session bus, in place of the desktop's
// distributed notifications. The running copy owns the service name and exports the calls; a
// later copy (or `--quit`) sends one call and exits. Calls are taken on a thread of their own,
// so that a main thread busy for seconds still answers at once: the caller's user is checked
// while the caller waits for the reply (once it has exited it can no longer be looked up), and
// calls from another user are refused. The signals are emitted on that thread: a receiver
// living on the main thread (connected with its context object) takes them when it is free.
class InstanceBus : public QObject {
    Q_OBJECT

public:
    static constexpr const char* service = "com.pelm.corvane.MenuBar";
    static constexpr const char* path = "/com/pelm/corvane/MenuBar";
    static constexpr const char* interfaceName = "com.pelm.corvane.MenuBar";

    enum class Request { Quit, ManagedBootstrap, Reopen, OpenUrl };
    enum class Delivery {
        Taken,
        NoCopy,   // no session bus, or no copy owns the name
        NotTaken, // a copy runs but refused the call or did not answer in time
    };

    explicit InstanceBus(QObject* parent = nullptr);
    ~InstanceBus() override;

    // Exports the calls and takes the service name; false when there is no session bus or the
    // name is already owned.
    bool listen();
    bool listening() const { return listening_; }
    // Gives the name and the calls up, for a copy that starts its successor before it exits: the
    // successor takes the name as it starts, which it would fail to while this copy held it.
    void close();

    // Sends one request to the running copy and waits for its answer.
    static Delivery send(Request request, const QString& url = QString());
    // The line for standard error when a running copy did not take the request.
    static QString notTaken(Request request);

signals:
    void quitRequested();
    void managedBootstrapRequested();
    void reopenRequested();
    void urlOpened(const QString& url);

private:
    class Receiver;
    std::unique_ptr<QThread> thread_;
    Receiver* receiver_ = nullptr;
    bool listening_ = false;
};
