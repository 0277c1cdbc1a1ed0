/*
 * Builds the paths of an installed copy by appending fixed parts to its prefix, and finds that
 * prefix from an executable's own path. The lookups by executable first ask of() for an installed
 * layout and fall back to the executable's folder when there is none. Apart from asking for the
 * running application's path, everything is string work: no file is checked for existence.
 */
#include "platform/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString InstallLayout::executable() const {
    return prefix + QStringLiteral("/bin/") + executableName;
}

QString InstallLayout::sessionTool() const {
    return prefix + QStringLiteral("/bin/") + sessionToolName;
}

QString InstallLayout::metainfo() const {
    return prefix + QStringLiteral("/share/metainfo/") + AppIdentity::bundleID +
           QStringLiteral(".metainfo.xml");
}

QString InstallLayout::resources() const {
    return prefix + QStringLiteral("/share/corvane");
}

QString InstallLayout::desktopEntry() const {
    return prefix + QStringLiteral("/share/applications/") + AppIdentity::bundleID +
           QStringLiteral(".desktop");
}

QString InstallLayout::icon() const {
    return prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/") + AppIdentity::bundleID +
           QStringLiteral(".svg");
}

QString InstallLayout::webSignIn() const {
    return prefix + QStringLiteral("/lib/corvane/") + webSignInModule;
}

InstallLayout InstallLayout::user(const QString& home) {
    // Cleaning folds the doubled slash when home ends in one.
    return {QDir::cleanPath(home + QStringLiteral("/.local"))};
}

std::optional<InstallLayout> InstallLayout::of(const QString& executable) {
    // For /usr/bin/corvane the folder is /usr/bin, its name is bin and its own parent, /usr,
    // becomes the prefix; /build/corvane gives no layout.
    const QFileInfo folder(QFileInfo(executable).absolutePath());
    if (folder.fileName() != QLatin1String("bin"))
        return std::nullopt;
    // Known by the place alone: a build without the engine installs no resources folder.
    return InstallLayout{QDir::cleanPath(folder.absolutePath())};
}

QString InstallLayout::resourcesOf(const QString& executable) {
    if (const auto layout = of(executable))
        return layout->resources();
    return QFileInfo(executable).absolutePath() + QStringLiteral("/resources");
}

QString InstallLayout::appResources() {
    return resourcesOf(QCoreApplication::applicationFilePath());
}

QString InstallLayout::webSignInOf(const QString& executable) {
    if (const auto layout = of(executable))
        return layout->webSignIn();
    return QFileInfo(executable).absolutePath() + QLatin1Char('/') + webSignInModule;
}
