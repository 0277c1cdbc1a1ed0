/*
 * Tests for a display by really connecting to one and closing again. The platform name, with the
 * argument taking precedence over the environment, decides first: one that needs no display passes
 * at once, otherwise an X server or a Wayland socket that accepts the connection is enough.
 */
#include "platform/GraphicalSession.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace GraphicalSession {

namespace {

bool xServer() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // xcb_connect returns an object even on failure, which must still be disconnected.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

bool compositor() {
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    const QString path =
        QDir::isAbsolutePath(name) ? name : qEnvironmentVariable("XDG_RUNTIME_DIR") + '/' + name;
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    // Equal length is refused too, which keeps a zero byte after the path in the zeroed address.
    if (encoded.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

bool available(const QStringList& arguments) {
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const qsizetype given = arguments.indexOf(QStringLiteral("-platform"));
    if (given >= 0 && given + 1 < arguments.size())
        platform = arguments[given + 1];
    // The first of a list such as "wayland;xcb" is the one tried first; each falls back on the
    // next, so any of the display ones reached will do.
    const QString first = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    // An empty name goes on to the display checks, and the prefix test also takes names such as
    // "wayland-egl".
    if (!first.isEmpty() && first != QLatin1String("xcb") && !first.startsWith("wayland"))
        return true;
    return xServer() || compositor();
}

} // namespace GraphicalSession
