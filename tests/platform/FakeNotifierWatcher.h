#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A StatusNotifierWatcher on a connection of its own: records who registered which item.
class FakeNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    explicit FakeNotifierWatcher(QDBusConnection connection);
    ~FakeNotifierWatcher() override;
    // Takes the watcher's name; false when the bus refused it.
    bool start();
    void stop();

    QDBusConnection connection;
    QStringList items;
    QStringList senders;

public slots:
    void RegisterStatusNotifierItem(const QString& service);
};

// A message bus of the test's own, for code that must see a watcher come and go.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    // A new connection to the bus under the name.
    QDBusConnection connect(const QString& name) const;
    const QString& address() const { return address_; }

private:
    std::unique_ptr<QProcess> daemon_;
    QString address_;
    mutable QStringList names_;
};
