#include "platform/InstanceBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <gtest/gtest.h>

namespace {

// A copy that starts its successor before it exits (the move into the apps folder) gives its name
// up first: the successor, another connection to the bus, takes it at once and is the copy that
// later calls reach.
TEST(InstanceBusDbus, AClosedCopyLeavesTheNameToTheNextCopy) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    QDBusConnection next =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("next-copy"));
    ASSERT_TRUE(next.isConnected());
    const QString name = QString::fromLatin1(InstanceBus::service);

    InstanceBus bus;
    ASSERT_TRUE(bus.listen());
    EXPECT_FALSE(next.registerService(name)) << "the name is held while the copy listens";

    bus.close();
    EXPECT_FALSE(bus.listening());
    EXPECT_TRUE(next.registerService(name));
    EXPECT_EQ(InstanceBus::send(InstanceBus::Request::Quit), InstanceBus::Delivery::NotTaken)
        << "the successor owns the name (it exports no calls here)";
    next.unregisterService(name);
    QDBusConnection::disconnectFromBus(QStringLiteral("next-copy"));
}

} // namespace
