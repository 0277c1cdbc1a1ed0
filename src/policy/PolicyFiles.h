#pragma once

#include "platform/TrustedFile.h"

#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

// Where the managed policy lives: two root-owned property lists at fixed paths. Only tests move
// them (to a folder of their own, held by their own user), through this interface; nothing the
// user can set at run time does.
struct PolicyFiles {
    // The forced preferences, a dictionary whose "ManagedPolicy" key is the policy.
    static inline const QString preferencesPath =
        QStringLiteral("/etc/corvane/managed-preferences.plist");
    // The enrollment marker.
    static inline const QString markerPath =
        QStringLiteral("/etc/corvane/managed-enrollment.plist");

    QString root = QStringLiteral("/");
    uid_t owner = 0;
    // Runs between a file's inspection and its open (tests swap files there).
    std::function<void(const QString& path)> beforeOpen;

    QString preferences() const { return under(preferencesPath); }
    QString marker() const { return under(markerPath); }

    // How one of the files is read: held by the owner up to the root, at most `maximumSize`.
    TrustedFile::Rules rules(const QString& path, qint64 maximumSize) const;

    // The product's files, unless a test has moved them.
    static PolicyFiles current();
    static void overrideForTesting(std::optional<PolicyFiles> files);

private:
    QString under(const QString& path) const;
};
