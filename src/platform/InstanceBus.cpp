#include "platform/InstanceBus.h"

#include "platform/BusCaller.h"

#include <QDBusConnection>
#include <QDBusMessage>

InstanceBus::InstanceBus(QObject* parent) : QObject(parent) {}

InstanceBus::~InstanceBus() {
    if (!listening_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(path));
    bus.unregisterService(QString::fromLatin1(service));
}

bool InstanceBus::listen() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(QString::fromLatin1(path), this, QDBusConnection::ExportAllSlots))
        return false;
    if (!bus.registerService(QString::fromLatin1(service))) {
        bus.unregisterObject(QString::fromLatin1(path));
        return false;
    }
    listening_ = true;
    return true;
}

bool InstanceBus::send(Request request, const QString& url) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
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
    // A reply-less call could be dropped when this process exits at once; a short blocking call
    // makes sure the bus took it.
    const QDBusMessage reply = bus.call(message, QDBus::Block, 2000);
    return reply.type() != QDBusMessage::ErrorMessage;
}

void InstanceBus::Quit() {
    if (callerIsThisUser(*this))
        emit quitRequested();
}

void InstanceBus::ManagedBootstrap() {
    if (callerIsThisUser(*this))
        emit managedBootstrapRequested();
}

void InstanceBus::Reopen() {
    if (callerIsThisUser(*this))
        emit reopenRequested();
}

void InstanceBus::OpenUrl(const QString& url) {
    if (callerIsThisUser(*this))
        emit urlOpened(url);
}
