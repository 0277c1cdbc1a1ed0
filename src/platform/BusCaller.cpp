/*
 * Compares the user id that the bus reports for the calling connection with this process's own; an
 * error or an unexpected reply counts as another user.
 */
#include "platform/BusCaller.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <unistd.h>

bool callerIsThisUser(const QDBusContext& context) {
    if (!context.calledFromDBus())
        return true;
    // Asked of the bus itself by a plain call, which any thread may make.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixUser"));
    ask << context.message().service();
    // Blocks the thread for up to five seconds; a time-out comes back as an error message and is
    // refused below.
    const QDBusMessage reply = context.connection().call(ask, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    bool ok = false;
    const uint uid = reply.arguments().front().toUInt(&ok);
    return ok && uid == ::getuid();
}
