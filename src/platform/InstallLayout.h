#pragma once

#include "platform/AppIdentity.h"

#include <QString>
#include <optional>

// Where a copy of the app keeps its parts. Installed under a prefix (what `cmake --install`, the
// Debian package and the move into the user's prefix make): <prefix>/bin/corvane beside
// <prefix>/share/corvane, its desktop entry and its icon. In the build tree the resources are the
// "resources" folder beside the executable.
struct InstallLayout {
    static inline const QString executableName = QStringLiteral("corvane");
    // The module that carries the web engine, loaded only when a hidden sign-in runs.
    static inline const QString webSignInModule = QStringLiteral("corvane-web-signin.so");

    QString prefix;

    static inline const QString sessionToolName = QStringLiteral("corvane-session-tool");

    QString executable() const;   // <prefix>/bin/corvane
    QString sessionTool() const;  // <prefix>/bin/corvane-session-tool, the engine's session tools
    QString metainfo() const;     // <prefix>/share/metainfo/<app id>.metainfo.xml
    QString resources() const;    // <prefix>/share/corvane
    QString desktopEntry() const; // <prefix>/share/applications/<app id>.desktop
    QString icon() const;         // <prefix>/share/icons/hicolor/scalable/apps/<app id>.svg
    QString webSignIn() const;    // <prefix>/lib/corvane/<webSignInModule>

    // The user's own prefix, ~/.local.
    static InstallLayout user(const QString& home);

    // The layout an executable runs in: it sits in <prefix>/bin, whatever the prefix holds.
    static std::optional<InstallLayout> of(const QString& executable);

    // The folder an executable reads its resources from: its installed layout's, else
    // "resources" beside it.
    static QString resourcesOf(const QString& executable);

    // This copy's resources folder, where everything the app reads from its resources is found.
    static QString appResources();

    // The web sign-in module an executable loads: its installed layout's, else the one beside it.
    static QString webSignInOf(const QString& executable);
};
