#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The application's user defaults: one INI file at
// $XDG_CONFIG_HOME/Pelm/com.pelm.corvane.menu-bar.conf (~/.config when the variable is unset or
// relative). Every call opens the file by its explicit path, because the default QSettings
// location is cached per process and would miss a changed HOME. INI keeps no types for plain
// values, so the typed reads accept the text forms QSettings writes ("true", "42").
class UserDefaults {
public:
    // The store at the standard path, resolved from the environment now.
    static UserDefaults standard();
    explicit UserDefaults(QString path) : path_(std::move(path)) {}

    static QString standardPath();
    const QString& path() const { return path_; }

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // A stored Boolean (also its text "true"/"false"); nullopt when absent or of another form.
    std::optional<bool> boolValue(const QString& key) const;
    // A stored text; nullopt when absent or not text-like (a map, a list).
    std::optional<QString> stringValue(const QString& key) const;
    // A stored integer (also its decimal text); nullopt otherwise.
    std::optional<qint64> integerValue(const QString& key) const;

    void setBool(const QString& key, bool value) { setValue(key, value); }
    void setString(const QString& key, const QString& value) { setValue(key, value); }
    void setInteger(const QString& key, qint64 value) { setValue(key, value); }

private:
    QString path_;
};
