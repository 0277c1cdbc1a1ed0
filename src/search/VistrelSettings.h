#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

class UserDefaults;

// Where the hosted agent service's two deployments live. The shipped hosts are the defaults;
// the user defaults "VistrelSettings/currentHost" and "VistrelSettings/legacyHost" replace them
// with another bare host name (a port may follow, as for a deployment on this machine), and
// "VistrelSettings/certificates" names a PEM file of the user's own whose certificates are
// trusted for these hosts besides the system's (a deployment under a private authority).
// Certificates are always verified.
struct VistrelSettings {
    QString currentHost = QStringLiteral("vistrel.pelm.ai");
    QString legacyHost = QStringLiteral("classic.vistrel.pelm.ai");
    QString certificates;

    static constexpr const char* group = "VistrelSettings";

    // The defaults overridden by what the store holds; a stored host that is not a bare host
    // name (a scheme, a path, a user part) is ignored.
    static VistrelSettings load(const UserDefaults& defaults);
    static VistrelSettings standard();

    // The certificates of the file; none when there is no file, it is not the user's own or not
    // only writable by the user, or it holds none.
    QList<QSslCertificate> trustedCertificates() const;

    static bool isBareHost(const QString& host);
};
