/*
 * Lets one running copy answer requests from later ones over the session bus. listen() creates a
 * thread with the receiver on it, exports the receiver's slots and takes the service name; send(),
 * used by the other copy, calls one slot by name and sorts the reply into taken, no copy or not
 * taken. Each slot checks the caller before emitting the owner's signal, so a good reply tells
 * that the request was accepted, not that it has been carried out. close() gives up the name but
 * leaves the thread for the destructor or another listen().
 */
#include "platform/InstanceBus.h"

#include "platform/BusCaller.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QThread>

namespace {

// Long enough for a copy under load; the calls are answered by a thread that does nothing else.
constexpr int callTimeoutMs = 25000;

} // namespace

// The exported calls, living on the bus thread. What they take is announced through the
// owner's signals, which reach receivers on the owner's thread queued.
class InstanceBus::Receiver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pelm.corvane.MenuBar")

public:
    // Passes no QObject parent: an object with one cannot be moved to another thread.
    explicit Receiver(InstanceBus* owner) : owner_(owner) {}

public slots:
    void Quit() {
        if (accepted())
            emit owner_->quitRequested();
    }
    void ManagedBootstrap() {
        if (accepted())
            emit owner_->managedBootstrapRequested();
    }
    void Reopen() {
        if (accepted())
            emit owner_->reopenRequested();
    }
    void OpenUrl(const QString& url) {
        if (accepted())
            emit owner_->urlOpened(url);
    }

private:
    // Must run inside the exported call, as the error reply answers the message being handled.
    // That reply takes the place of the normal one, and send() reads it as NotTaken.
    bool accepted() {
        if (callerIsThisUser(*this))
            return true;
        sendErrorReply(QDBusError::AccessDenied,
                       QStringLiteral("Only this user's copies of the app may ask this."));
        return false;
    }

    InstanceBus* owner_;
};

InstanceBus::InstanceBus(QObject* parent) : QObject(parent) {}

InstanceBus::~InstanceBus() {
    // The calls are unregistered before the thread stops; wait() then makes sure no slot is still
    // running when the receiver is deleted.
    close();
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
    delete receiver_; // its thread has ended
}

void InstanceBus::close() {
    if (!listening_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(path));
    bus.unregisterService(QString::fromLatin1(service));
    listening_ = false;
}

bool InstanceBus::listen() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (listening_ || !bus.isConnected())
        return listening_;
    // Made once and kept when registration fails or after close(), so a later listen() reuses
    // both.
    if (!thread_) {
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("com.pelm.corvane.instance-bus"));
        receiver_ = new Receiver(this);
        receiver_->moveToThread(thread_.get());
        thread_->start();
    }
    // The object comes before the name, so a caller that finds the name owned also finds the
    // calls.
    if (!bus.registerObject(QString::fromLatin1(path), receiver_, QDBusConnection::ExportAllSlots))
        return false;
    if (!bus.registerService(QString::fromLatin1(service))) {
        bus.unregisterObject(QString::fromLatin1(path));
        return false;
    }
    listening_ = true;
    return true;
}

InstanceBus::Delivery InstanceBus::send(Request request, const QString& url) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Delivery::NoCopy;
    const char* member = "Quit";
    switch (request) {
    case Request::Quit:
        member = "Quit";
        break;
    case Request::ManagedBootstrap:
        member = "ManagedBootstrap";
        break;
    case Request::Reopen:
        member = "Reopen";
        break;
    case Request::OpenUrl:
        member = "OpenUrl";
        break;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(interfaceName),
        QString::fromLatin1(member));
    if (request == Request::OpenUrl)
        message << url;
    // The answer says the running copy took the call.
    const QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return Delivery::Taken;
    const QString error = reply.errorName();
    // These two errors mean nobody owns the name; any other, a timeout or a refusal included,
    // counts as a copy that did not take the call.
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                   error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
               ? Delivery::NoCopy
               : Delivery::NotTaken;
}

QString InstanceBus::notTaken(Request request) {
    switch (request) {
    case Request::Quit:
        return QStringLiteral("Corvane is running but didn't take the request to quit.");
    case Request::ManagedBootstrap:
        return QStringLiteral("Corvane is running but didn't take the request to set it up.");
    case Request::Reopen:
        return QStringLiteral("Corvane is running but didn't take the request to open.");
    case Request::OpenUrl:
        return QStringLiteral("Corvane is running but didn't take the link.");
    }
    return {};
}

#include "InstanceBus.moc"
