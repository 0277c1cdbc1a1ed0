/*
 * Sends notices through the D-Bus notifier and checks what a fake notification service on the
 * session bus receives. The service is registered partway through, so the test covers the time
 * before it exists as well as the time after. It needs a session bus to connect to. The class with
 * Q_OBJECT lives in this source file, which is why its moc output is included at the end.
 */
#include "sessions/RestartNotice.h"
#include "support/Wait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// A desktop notification service that keeps what it is sent.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString app, summary, body;
        uint replaces;
    };
    std::vector<Notice> received;

public slots:
    // The count after adding serves as the id, so the first notice gets 1 and none gets 0, which
    // the notification protocol does not allow as an id.
    uint Notify(const QString& app, uint replaces, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        received.push_back({app, summary, body, replaces});
        return uint(received.size());
    }
    QStringList GetCapabilities() { return {"body"}; }
};

TEST(RestartNoticeDbusTest, NoticesGoToTheDesktopServiceAsPlainText) {
    RestartNotice::setNotifier(nullptr);
    RestartNotice::DbusNotifier notifier;
    EXPECT_FALSE(notifier.authorized());
    RestartNotice::connectionUpdate("pi", 10); // counts as announced, shows nothing

    // A connection with its own name makes the service a separate peer on the bus, as a real
    // desktop's would be.
    QDBusConnection server = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "server");
    FakeNotifications fake;
    ASSERT_TRUE(server.registerObject("/org/freedesktop/Notifications", &fake,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService("org.freedesktop.Notifications"));
    // The notifier learns of the service by itself, some time after the name is registered.
    ASSERT_TRUE(waitUntil([&] { return notifier.authorized(); }));

    RestartNotice::connectionUpdate("pi", 10);
    RestartNotice::connectionUpdate("codex", 20);
    RestartNotice::post("Claude Code quit", "Paste <b>it</b> & go");
    // Three calls give two notices: pi at 10 was already announced above, so repeating it sends
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return fake.received.size() == 2; }));
    EXPECT_EQ(fake.received[0].summary, "Restart Codex to load Corvane changes");
    EXPECT_EQ(fake.received[0].app, "Pelm Corvane");
    EXPECT_EQ(fake.received[0].replaces, 0u);
    EXPECT_EQ(fake.received[1].summary, "Claude Code quit");
    // The body of a desktop notice may be read as markup, so the special characters are escaped to
    // appear as typed.
    EXPECT_EQ(fake.received[1].body, "Paste &lt;b&gt;it&lt;/b&gt; &amp; go");
    server.unregisterService("org.freedesktop.Notifications");
    QDBusConnection::disconnectFromBus("server");
}

} // namespace

#include "RestartNoticeDbusTest.moc"
