/*
 * Supplies the paths and programs the login code works with, and writes and removes its files.
 * current() returns a copy of the override when one is set and otherwise works the paths out anew
 * on each call; one mutex guards the override for both its reader and its setter. Failed file
 * operations surface as LoginError.
 */
#include "app/LoginSetup.h"

#include "app/LoginError.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace {

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<LoginSetup>& overridden() {
    static std::optional<LoginSetup> setup;
    return setup;
}

QString configHome() {
    // A relative value is treated as unset: "conf" leads to .config in the home folder,
    // "/data/conf" is used as it is.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return !xdg.isEmpty() && QDir::isAbsolutePath(xdg)
               ? xdg
               : QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

LoginSetup LoginSetup::current() {
    {
        std::lock_guard lock(overrideMutex());
        if (overridden())
            return *overridden();
    }
    const QString config = configHome();
    // The values follow the order of the struct's fields, so reordering those means reordering
    // these.
    return {config + QStringLiteral("/autostart/") + identifier + QStringLiteral(".desktop"),
            config + QStringLiteral("/systemd/user/") + identifier + QStringLiteral(".service"),
            QStringLiteral("systemctl"), QCoreApplication::applicationFilePath()};
}

void LoginSetup::overrideForTesting(std::optional<LoginSetup> setup) {
    std::lock_guard lock(overrideMutex());
    overridden() = std::move(setup);
}

void LoginSetup::writeFile(const QString& path, const QByteArray& bytes) {
    if (const auto made = PrivateFiles::createDirectory(QFileInfo(path).absolutePath()); !made)
        throw LoginError(made.error);
    if (const auto written = PrivateFiles::writeAtomically(path, bytes); !written)
        throw LoginError(written.error);
}

void LoginSetup::removeFile(const QString& path) {
    if (!QFile::remove(path))
        throw LoginError(QStringLiteral("Cannot remove %1.").arg(path));
}
