/*
 * Keeps settings in an INI file and reads them back by type. Only the path is held here: each call
 * opens its own QSettings on it, and writes are synced before they return. The typed getters all
 * go through value() and give nullopt for a missing key or a type they don't accept, so callers
 * can tell "not set" from false, 0 or an empty text.
 */
#include "platform/UserDefaults.h"

#include "platform/AppIdentity.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// A relative XDG_CONFIG_HOME is ignored like an empty one, so the store never depends on the
// working directory.
QString configHome() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// The store holds settings such as service keys, so it is created owner-only; later writes
// replace the file with its permissions kept.
void createPrivately(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    // The folder comes first, since the file can't be created without it.
    PrivateFiles::createDirectory(QFileInfo(path).absolutePath());
    PrivateFiles::createExclusive(path);
}

} // namespace

QString UserDefaults::standardPath() {
    return configHome() + QStringLiteral("/Pelm/") + AppIdentity::bundleID +
           QStringLiteral(".conf");
}

UserDefaults UserDefaults::standard() {
    return UserDefaults(standardPath());
}

bool UserDefaults::contains(const QString& key) const {
    return QSettings(path_, QSettings::IniFormat).contains(key);
}

QVariant UserDefaults::value(const QString& key) const {
    return QSettings(path_, QSettings::IniFormat).value(key);
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    // Must run before QSettings writes, which would otherwise create the file with default
    // permissions.
    createPrivately(path_);
    QSettings settings(path_, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

void UserDefaults::remove(const QString& key) {
    QSettings settings(path_, QSettings::IniFormat);
    settings.remove(key);
    settings.sync();
}

// INI files carry no types, so a stored bool can come back as text. Only the exact words count:
// "TRUE" or "1" gives nullopt.
std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const {
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return stored.toString();
    default:
        return std::nullopt;
    }
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const {
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return stored.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        // The whole text must be a decimal number in range: "42" gives 42, while "42px" and "4.5"
        // give nullopt.
        const qint64 number = stored.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
