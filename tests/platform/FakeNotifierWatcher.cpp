/*
 * Stands in for the status notifier watcher on a test bus, and runs a separate dbus-daemon for
 * tests that need one. Registrations land in two parallel lists, item and sender at the same
 * index, and each connection name handed out is remembered so the destructor can disconnect it
 * before the daemon stops.
 */
#include "FakeNotifierWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

FakeNotifierWatcher::FakeNotifierWatcher(QDBusConnection bus) : connection(bus) {}

FakeNotifierWatcher::~FakeNotifierWatcher() {
    stop();
}

bool FakeNotifierWatcher::start() {
    // The object goes up before the name, so a client that sees the name can already call it.
    connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                              QDBusConnection::ExportAllSlots);
    return connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

void FakeNotifierWatcher::stop() {
    connection.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    connection.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
}

void FakeNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
    items << service;
    senders << message().service();
}

PrivateBus::PrivateBus() : daemon_(std::make_unique<QProcess>()) {
    daemon_->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    daemon_->waitForStarted();
    // Waits for a whole address line, giving up after five seconds without new output.
    while (!daemon_->canReadLine() && daemon_->waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_->readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    for (const QString& name : names_)
        QDBusConnection::disconnectFromBus(name);
    daemon_->terminate();
    daemon_->waitForFinished();
}

QDBusConnection PrivateBus::connect(const QString& name) const {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
}
