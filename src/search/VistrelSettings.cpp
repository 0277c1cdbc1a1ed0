/*
 * Reads the service's hosts and the extra certificate file's path from the user defaults, checking
 * hosts on loading and the file only when its certificates are asked for.
 */
#include "search/VistrelSettings.h"

#include "platform/TrustedFile.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

bool VistrelSettings::isBareHost(const QString& host) {
    static const QRegularExpression bare(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?(?::[0-9]{1,5})?$"));
    return bare.match(host).hasMatch();
}

VistrelSettings VistrelSettings::load(const UserDefaults& defaults) {
    VistrelSettings settings;
    const auto host = [&](const char* name, QString& field) {
        const auto stored = defaults.stringValue(QStringLiteral("%1/%2").arg(group, name));
        // A missing or unfit value leaves the field's built-in default in place.
        if (stored && isBareHost(*stored))
            field = *stored;
    };
    host("currentHost", settings.currentHost);
    host("legacyHost", settings.legacyHost);
    settings.certificates =
        defaults.stringValue(QStringLiteral("%1/certificates").arg(group)).value_or(QString());
    return settings;
}

VistrelSettings VistrelSettings::standard() {
    return load(UserDefaults::standard());
}

QList<QSslCertificate> VistrelSettings::trustedCertificates() const {
    if (certificates.isEmpty() || !QFileInfo(certificates).isAbsolute())
        return {};
    // The file must belong to the current user and hold at most 262144 bytes; any outcome but Read
    // gives an empty list.
    TrustedFile::Rules rules;
    rules.owner = ::getuid();
    rules.top = QFileInfo(certificates).absolutePath();
    rules.maximumSize = 256 * 1024;
    const TrustedFile::Result file = TrustedFile::read(certificates, rules);
    if (file.outcome != TrustedFile::Outcome::Read)
        return {};
    return QSslCertificate::fromData(file.bytes, QSsl::Pem);
}
