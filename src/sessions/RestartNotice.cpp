/*
 * Sends desktop notices over the D-Bus session bus through a notifier that can be swapped. post()
 * and connectionUpdate() both fetch it with notifier() and call show() once authorized() agrees.
 * connectionUpdate() also keeps the newest change time per harness in UserDefaults, so repeated
 * calls for one change stay silent.
 */
#include "sessions/RestartNotice.h"

#include "platform/UserDefaults.h"
#include "sessions/AgentSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace RestartNotice {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");

std::shared_ptr<Notifier>& current() {
    static std::shared_ptr<Notifier> value = std::make_shared<DbusNotifier>();
    return value;
}

} // namespace

bool DbusNotifier::authorized() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Asks whether the name has an owner right now: a service that is started on demand and isn't
    // running yet counts as absent.
    return bus.interface()->isServiceRegistered(service).value();
}

void DbusNotifier::show(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // In the Notify call below, replaces-id 0 asks for a new notice and timeout -1 leaves its
    // duration to the server.
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Notifications"),
                                       service, QStringLiteral("Notify"));
    // Servers may read the body as markup; it is plain text here.
    call << QStringLiteral("Pelm Corvane") << uint(0) << QString() << title << body.toHtmlEscaped()
         << QStringList() << QVariantMap() << int(-1);
    bus.asyncCall(call);
}

Notifier& notifier() {
    return *current();
}

void setNotifier(std::shared_ptr<Notifier> replacement) {
    // Null brings the D-Bus notifier back, so notifier() has an object to dereference.
    current() = replacement ? std::move(replacement) : std::make_shared<DbusNotifier>();
}

void post(const QString& title, const QString& body) {
    Notifier& target = notifier();
    if (target.authorized())
        target.show(title, body);
}

void connectionUpdate(const QString& harness, double at) {
    UserDefaults defaults = UserDefaults::standard();
    const QString key = defaultsPrefix + harness;
    bool ok = false;
    double stored = defaults.value(key).toDouble(&ok);
    if (!ok)
        stored = 0;
    // Negated so that NaN is turned away too. With 100 stored, 100 is ignored and 101 goes on.
    if (!(at > stored))
        return;
    // Stored before the authorization check: a change that arrives while no service answers is not
    // announced later.
    defaults.setValue(key, at);
    Notifier& target = notifier();
    if (!target.authorized())
        return;
    target.show(QStringLiteral("Restart ") + AgentSession::displayName(harness) +
                    QStringLiteral(" to load Corvane changes"),
                QStringLiteral("Open Pelm Corvane in the status bar to restart affected apps and "
                               "sessions when you\u2019re ready."));
}

} // namespace RestartNotice
