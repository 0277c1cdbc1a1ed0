/*
 * Drives a status item over the session bus and reads it back as a desktop host would. The fixture
 * starts a fake watcher first, so that a new item picks the notifier backend and registers with
 * it. Tests then change the item through its setters and fetch the published properties through
 * the watcher's connection, or send a method call and wait for the signal it causes. Replies and
 * registrations arrive asynchronously, so they are awaited before anything is compared.
 */
#include "FakeNotifierWatcher.h"
#include "platform/StatusItem.h"
#include "platform/StatusNotifierItem.h"
#include "support/Wait.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A 17 x 15 image with one known pixel.
QImage sample(qreal scale, const QColor& color) {
    QImage image(int(17 * scale), int(15 * scale), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The pixel keeps its position at each scale, while the image around it grows; at scale 2 the
    // image is 34 x 30.
    image.setPixelColor(1, 2, color);
    image.setDevicePixelRatio(scale);
    return image;
}

class StatusItemDbus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_TRUE(watcher.start());
    }

    // A property of the item as the host reads it.
    QVariant property(const QString& service, const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, StatusNotifierItem::path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << StatusNotifierItem::interface << name;
        // The call must not block: the item was created on this same thread, which has to stay
        // free to answer the request.
        QDBusPendingCallWatcher call(watcher.connection.asyncCall(get));
        EXPECT_TRUE(waitUntil([&] { return call.isFinished(); }, 5s)) << name.toStdString();
        const QDBusReply<QDBusVariant> reply = call.reply();
        EXPECT_TRUE(reply.isValid()) << reply.error().message().toStdString();
        return reply.value().variant();
    }

    // Sends the call without waiting for a reply; the caller waits for its effect instead.
    void call(const QString& service, const QString& method, int x, int y) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            service, StatusNotifierItem::path, StatusNotifierItem::interface, method);
        message << x << y;
        watcher.connection.asyncCall(message);
    }

    // A connection of its own keeps the watcher apart from the shared session connection, which
    // the item registers from.
    FakeNotifierWatcher watcher{
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"))};
};

} // namespace

TEST_F(StatusItemDbus, RegistersWithTheWatcherAndPublishesLabelIconAndToolTip) {
    StatusItem item;
    ASSERT_EQ(item.backend(), StatusItem::Backend::notifierItem);
    const QString service = item.notifierItem()->serviceName();
    ASSERT_TRUE(waitUntil([&] { return !watcher.items.isEmpty(); }, 5s));
    EXPECT_EQ(watcher.items, QStringList{service});
    EXPECT_EQ(watcher.senders.front(), QDBusConnection::sessionBus().baseService());

    // Counting starts after registration and before the first setter, so the counts cover just the
    // changes made below.
    int labels = 0, icons = 0;
    QObject::connect(item.notifierItem(), &StatusNotifierItem::newLabel, [&] { ++labels; });
    QObject::connect(item.notifierItem(), &StatusNotifierItem::newIcon, [&] { ++icons; });

    item.setTitle({QStringLiteral("$14.50")});
    item.setAccessibleName(QStringLiteral("Pelm Corvane spend"));
    item.setToolTip(QStringLiteral("Pelm Corvane · 1 session needs a restart to use new "
                                   "settings\n$14.50 spent today"));
    item.setImage(sample);
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(icons, 1);

    EXPECT_EQ(property(service, "XAyatanaLabel").toString(), "$14.50");
    EXPECT_EQ(property(service, "Title").toString(), "Pelm Corvane spend");
    EXPECT_EQ(property(service, "Status").toString(), "Active");
    EXPECT_EQ(property(service, "ItemIsMenu").toBool(), false);

    NotifierToolTip tip;
    // A structured value arrives still marshalled, so it has to be streamed out of the
    // QDBusArgument.
    qvariant_cast<QDBusArgument>(property(service, "ToolTip")) >> tip;
    // The text is split at its line break: the first line becomes the title and the rest the
    // description.
    EXPECT_EQ(tip.title, "Pelm Corvane · 1 session needs a restart to use new settings");
    EXPECT_EQ(tip.description, "$14.50 spent today");

    NotifierPixmaps pixmaps;
    qvariant_cast<QDBusArgument>(property(service, "IconPixmap")) >> pixmaps;
    // The image is rendered at two scales: 17 pixels wide at scale 1 and 34 at scale 2.
    ASSERT_EQ(pixmaps.size(), 2);
    EXPECT_EQ(pixmaps[0].width, 17);
    EXPECT_EQ(pixmaps[0].height, 15);
    EXPECT_EQ(pixmaps[1].width, 34);
    // ARGB in network byte order; the template colour without a GUI is black.
    const int at = (2 * 17 + 1) * 4;
    // The known pixel is at x 1, y 2, so its four bytes start at (2 * 17 + 1) * 4 = 140: full
    // alpha, then zero red, green and blue.
    EXPECT_EQ(pixmaps[0].pixels.mid(at, 4), QByteArray("\xff\x00\x00\x00", 4));

    // A new label is announced; the same label again is not.
    item.setTitle({QStringLiteral("$15.00")});
    item.setTitle({QStringLiteral("$15.00")});
    EXPECT_EQ(labels, 2);
    EXPECT_EQ(property(service, "XAyatanaLabel").toString(), "$15.00");
}

TEST_F(StatusItemDbus, ActivateIsAClickAnchoredAtItsPoint) {
    StatusItem item;
    ASSERT_EQ(item.backend(), StatusItem::Backend::notifierItem);
    std::vector<QRect> clicks;
    QObject::connect(&item, &StatusItem::clicked,
                     [&](const QRect& anchor) { clicks.push_back(anchor); });
    call(item.notifierItem()->serviceName(), QStringLiteral("Activate"), 1400, 3);
    ASSERT_TRUE(waitUntil([&] { return !clicks.empty(); }, 5s));
    // The call carries only a point, so the anchor is a rectangle of one pixel there.
    EXPECT_EQ(clicks.front(), QRect(1400, 3, 1, 1));
}

TEST_F(StatusItemDbus, ARefusedRegistrationIsReported) {
    // Stopped before the item registers, so the request finds no watcher to take it.
    watcher.stop();
    StatusNotifierItem item(QDBusConnection::sessionBus());
    bool failed = false;
    QObject::connect(&item, &StatusNotifierItem::registrationFailed, [&] { failed = true; });
    item.registerWithWatcher();
    EXPECT_TRUE(waitUntil([&] { return failed; }, 5s));
}
