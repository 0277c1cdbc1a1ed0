#pragma once

#include "platform/AppIdentity.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Where the login item lives on this desktop: the autostart entry that stands for the system's
// login-item service, and the systemd user unit that stands for the per-user agent. Tests move
// them and the systemctl program through overrideForTesting.
struct LoginSetup {
    static inline const QString identifier = AppIdentity::bundleID;

    QString autostartFile; // $XDG_CONFIG_HOME/autostart/<identifier>.desktop
    QString unitFile;      // $XDG_CONFIG_HOME/systemd/user/<identifier>.service
    QString systemctl;     // the program that manages user units
    QString executable;    // this copy of the app

    QString unitName() const { return identifier + QStringLiteral(".service"); }

    // Writes one of the files above owner-only, making its folder when missing; throws LoginError.
    static void writeFile(const QString& path, const QByteArray& bytes);
    // Removes one of them; throws LoginError when that fails.
    static void removeFile(const QString& path);

    static LoginSetup current();
    static void overrideForTesting(std::optional<LoginSetup> setup);
};
