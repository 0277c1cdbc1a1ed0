#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>

// Messages between copies of the app on the user's session bus, in place of the desktop's
// distributed notifications. The running copy owns the service name and exports the calls; a
// later copy (or `--quit`) sends one call and exits. Calls from another user are ignored.
class InstanceBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pelm.corvane.MenuBar")

public:
    static constexpr const char* service = "com.pelm.corvane.MenuBar";
    static constexpr const char* path = "/com/pelm/corvane/MenuBar";
    static constexpr const char* interfaceName = "com.pelm.corvane.MenuBar";

    enum class Request { Quit, ManagedBootstrap, Reopen, OpenUrl };

    explicit InstanceBus(QObject* parent = nullptr);
    ~InstanceBus() override;

    // Exports the calls and takes the service name; false when there is no session bus or the
    // name is already owned.
    bool listen();
    bool listening() const { return listening_; }

    // Sends one request to the running copy, waiting at most briefly so the call leaves before
    // this process exits. False when no session bus or no running copy answered.
    static bool send(Request request, const QString& url = QString());

public slots:
    void Quit();
    void ManagedBootstrap();
    void Reopen();
    void OpenUrl(const QString& url);

signals:
    void quitRequested();
    void managedBootstrapRequested();
    void reopenRequested();
    void urlOpened(const QString& url);

private:
    bool listening_ = false;
};
