#include "app/MoveToApplications.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace LaunchLocation {

bool needsMove(const QString& path, const QString& home) {
    if (path.contains(QLatin1String("/AppTranslocation/")) ||
        path.startsWith(QLatin1String("/Volumes/")))
        return true;
    for (const char* folder : {"Downloads", "Desktop", "Documents"})
        if (path.startsWith(home + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/')))
            return true;
    for (const char* removable : {"/media/", "/run/media/", "/tmp/"})
        if (path.startsWith(QLatin1String(removable)))
            return true;
    return false;
}

} // namespace LaunchLocation

namespace MoveToApplications {

namespace {

const QString failureMessage = QStringLiteral("Couldn't move Pelm Corvane");

QString failureText(const QString& reason) {
    return reason + QStringLiteral("\n\nDrag it into your Applications folder yourself.");
}

// Copies next to the destination under a temporary name, so a failed copy leaves whatever was
// installed before untouched.
QString copyBeside(const QString& source, const QString& destination, QString* error) {
    QDir().mkpath(QFileInfo(destination).absolutePath());
    QTemporaryFile temporary(destination + QStringLiteral(".new-XXXXXX"));
    temporary.setAutoRemove(false);
    QFile input(source);
    if (!temporary.open() || !input.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The app could not be copied to %1.").arg(destination);
        temporary.remove();
        return {};
    }
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(1 << 20);
        if (chunk.isEmpty() || temporary.write(chunk) != chunk.size()) {
            *error = QStringLiteral("The app could not be copied to %1.").arg(destination);
            temporary.remove();
            return {};
        }
    }
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                             QFileDevice::ExeOther);
    temporary.close();
    return temporary.fileName();
}

} // namespace

bool offer(const QString& current, const QString& home, const std::function<void()>& release,
           const Hooks& hooks) {
    if (!LaunchLocation::needsMove(current, home))
        return false;
    UserDefaults defaults = UserDefaults::standard();
    if (defaults.boolValue(declinedKey).value_or(false))
        return false;
    if (!hooks.ask(QStringLiteral("Move Pelm Corvane to Applications?"),
                   QStringLiteral("From there it keeps working after you restart your computer, "
                                  "and it can open at login."))) {
        defaults.setBool(declinedKey, true);
        return false;
    }
    const QString destination =
        QDir(home + QStringLiteral("/Applications")).filePath(QFileInfo(current).fileName());
    QString error;
    const QString copy = copyBeside(current, destination, &error);
    if (copy.isEmpty()) {
        hooks.alert(failureMessage, failureText(error));
        return false;
    }
    if (QFileInfo::exists(destination) && !QFile::moveToTrash(destination)) {
        QFile::remove(copy);
        hooks.alert(
            failureMessage,
            failureText(QStringLiteral("%1 could not be moved to the Trash.").arg(destination)));
        return false;
    }
    if (!QFile::rename(copy, destination)) {
        QFile::remove(copy);
        hooks.alert(
            failureMessage,
            failureText(QStringLiteral("The app could not be put at %1.").arg(destination)));
        return false;
    }
    release();
    if (!hooks.start(destination)) {
        // Quitting now would leave nothing running: stay, and say so.
        hooks.alert(failureMessage,
                    failureText(QStringLiteral("The copy at %1 did not start.").arg(destination)));
        return false;
    }
    hooks.terminate();
    return true;
}

} // namespace MoveToApplications
