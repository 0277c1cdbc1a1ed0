/*
 * Decides whether the running copy sits in a passing place and, if the user agrees, installs it
 * under the home folder and hands over to the installed copy. offer() goes through its steps in a
 * fixed order: check the place, ask, copy, release the lock, start, terminate. Each step that
 * fails returns false, and the caller then goes on launching from where it is.
 */
#include "app/MoveToApplications.h"

#include "app/InstallCopy.h"
#include "app/LoginItem.h"
#include "platform/InstallLayout.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace LaunchLocation {

bool needsMove(const QString& path, const QString& home) {
    if (path.contains(QLatin1String("/AppTranslocation/")) ||
        path.startsWith(QLatin1String("/Volumes/")))
        return true;
    // The slash after the folder name keeps similar names out: with the home /home/ana,
    // /home/ana/Downloads/corvane matches and /home/ana/Downloads2/corvane does not.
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

const QString failureMessage = QStringLiteral("Couldn't install Pelm Corvane");

// A path as the user reads it: under the home folder with "~".
QString shown(const QString& path, const QString& home) {
    // /home/ana/.local becomes ~/.local, as mid() keeps the slash. The home folder itself has no
    // slash after it and is shown in full.
    return path.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + path.mid(home.size())
                                                    : path;
}

} // namespace

bool offer(const QString& current, const QString& home, const std::function<void()>& release,
           const Hooks& hooks) {
    const InstallLayout layout = InstallLayout::user(home);
    // The installed copy itself may lie in such a place (a home under /tmp or /media): moving it
    // onto itself would start it again, and again.
    if (!LaunchLocation::needsMove(current, home) ||
        QFileInfo(current) == QFileInfo(layout.executable()))
        return false;
    UserDefaults defaults = UserDefaults::standard();
    if (defaults.boolValue(declinedKey).value_or(false))
        return false;
    const QString prefix = shown(layout.prefix, home);
    // All three paths go into a single arg() call, which fills the places in one pass, so a path
    // that happens to contain %2 is not filled in again.
    if (!hooks.ask(QStringLiteral("Install Pelm Corvane on this computer?"),
                   QStringLiteral("It goes into %1 with your other apps: the app in %2, its "
                                  "files in %3. From there it keeps working after you restart "
                                  "your computer, and it can open at login.")
                       .arg(prefix, shown(layout.prefix + QStringLiteral("/bin"), home),
                            shown(layout.resources(), home)))) {
        // Only a "no" is remembered, and it ends the offer for later launches as well. A failed
        // copy or start stores nothing, so the next launch from such a place asks again.
        defaults.setBool(declinedKey, true);
        return false;
    }
    if (const QString error = InstallCopy::into(current, layout); !error.isEmpty()) {
        hooks.alert(failureMessage,
                    error + QStringLiteral("\n\nInstall it into %1 yourself.").arg(prefix));
        return false;
    }
    // Waits until the copy has succeeded, because it is given the installed path.
    LoginItem::follow(layout.executable());
    release();
    if (!hooks.start(layout.executable())) {
        // Quitting now would leave nothing running: stay, and say so.
        hooks.alert(failureMessage,
                    QStringLiteral("The copy at %1 did not start.\n\nStart it from your apps.")
                        .arg(shown(layout.executable(), home)));
        return false;
    }
    hooks.terminate();
    return true;
}

} // namespace MoveToApplications
