/*
 * Keeps a single flag, reduced, in step with the desktop's animation setting over the session bus.
 * On first use requested() creates a Watch, which subscribes to changes and then asks for the
 * current value without waiting; both answers go through take(), which unwraps the value and
 * inverts it. Later calls just read the flag.
 */
#include "platform/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.gnome.desktop.interface");
const QString key = QStringLiteral("enable-animations");

// The portal wraps the value in one or two variants, by version.
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

class Watch : public QObject {
    Q_OBJECT

public:
    bool reduced = false;

    Watch() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        // Subscribing comes before the read, so a change made while the read is under way is not
        // missed.
        bus.connect(service, path, settings, QStringLiteral("SettingChanged"), this,
                    SLOT(changed(QString, QString, QDBusVariant)));
        QDBusMessage read =
            QDBusMessage::createMethodCall(service, path, settings, QStringLiteral("Read"));
        read << group << key;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* call) {
                    QDBusPendingReply<QDBusVariant> reply = *call;
                    // An error, including no answer within 2000 ms, leaves reduced as it was.
                    if (!reply.isError())
                        take(reply.value().variant());
                    call->deleteLater();
                });
    }

    void take(const QVariant& value) {
        const QVariant enabled = unwrapped(value);
        // A value of another type leaves the flag alone; an enabled value of false sets reduced to
        // true.
        if (enabled.typeId() == QMetaType::Bool)
            reduced = !enabled.toBool();
    }

private slots:
    void changed(const QString& namespace_, const QString& name, const QDBusVariant& value) {
        if (namespace_ == group && name == key)
            take(value.variant());
    }
};

} // namespace

namespace ReduceMotion {

bool requested() {
    // Lives until the process ends; nothing deletes it.
    static Watch* watch = new Watch;
    return watch->reduced;
}

} // namespace ReduceMotion

#include "ReduceMotion.moc"
