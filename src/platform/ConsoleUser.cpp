/*
 * Finds the user at seat0 with two property reads on the system bus: the seat's ActiveSession
 * gives a session path, and that session's User gives the uid. A step that fails ends the search
 * with an empty result. A provider set by overrideForTesting() replaces both reads; it is kept in
 * a function static behind a mutex, so it can be set on one thread while another asks.
 */
#include "platform/ConsoleUser.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <mutex>

namespace ConsoleUser {

namespace {

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<std::optional<uid_t>()>& overridden() {
    static std::function<std::optional<uid_t>()> provider;
    return provider;
}

// Reads a (something, object path) structure property such as Seat.ActiveSession or Session.User.
std::optional<QDBusArgument> structProperty(const QString& path, const QString& interface,
                                            const QString& name) {
    // The call blocks the calling thread until the login manager replies or the bus gives up.
    QDBusInterface properties(QStringLiteral("org.freedesktop.login1"), path,
                              QStringLiteral("org.freedesktop.DBus.Properties"),
                              QDBusConnection::systemBus());
    QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"), interface, name);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value().variant().value<QDBusArgument>();
}

std::optional<uid_t> askLoginManager() {
    if (!QDBusConnection::systemBus().isConnected())
        return std::nullopt;
    auto session = structProperty(QStringLiteral("/org/freedesktop/login1/seat/seat0"),
                                  QStringLiteral("org.freedesktop.login1.Seat"),
                                  QStringLiteral("ActiveSession"));
    if (!session)
        return std::nullopt;
    QString id;
    QDBusObjectPath sessionPath;
    // The fields must be read in the order they were sent: a string and a path here, a number and
    // a path for User below.
    session->beginStructure();
    *session >> id >> sessionPath;
    session->endStructure();
    // A seat without an active session reports the path "/", which names no session to ask.
    if (sessionPath.path().isEmpty() || sessionPath.path() == QLatin1String("/"))
        return std::nullopt;
    auto user = structProperty(sessionPath.path(), QStringLiteral("org.freedesktop.login1.Session"),
                               QStringLiteral("User"));
    if (!user)
        return std::nullopt;
    uint uid = 0;
    QDBusObjectPath userPath;
    user->beginStructure();
    *user >> uid >> userPath;
    user->endStructure();
    return static_cast<uid_t>(uid);
}

} // namespace

std::optional<uid_t> owner() {
    std::function<std::optional<uid_t>()> provider;
    {
        // The provider is copied under the lock but called after it is released, so a provider
        // that itself calls overrideForTesting() does not deadlock.
        std::lock_guard lock(overrideMutex());
        provider = overridden();
    }
    return provider ? provider() : askLoginManager();
}

void overrideForTesting(std::function<std::optional<uid_t>()> provider) {
    std::lock_guard lock(overrideMutex());
    overridden() = std::move(provider);
}

} // namespace ConsoleUser
