#pragma once

#include "platform/UserDefaults.h"
#include "search/SearchShortcut.h"
#include "usage/StatusDisplay.h"

#include <QObject>
#include <functional>
#include <optional>

// The app's settings switches. Each starts from the user defaults or the managed policy and, when
// assigned, writes itself back to the settings store (none: kept in memory only, as in the
// preview) before it is announced, since what follows it may read the store. Every assignment,
// also of an equal value, is announced once through changed(Field) and switched(), the signal the
// views' properties follow. Operations with side effects beyond
// the store (the login item, the search setup, the shortcut's registration, the telemetry
// recorder) are the central model's, which then assigns here.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hapticsEnabled READ hapticsEnabled WRITE setHapticsEnabled NOTIFY switched)
    Q_PROPERTY(bool telemetryEnabled READ telemetryEnabled NOTIFY switched)
    Q_PROPERTY(bool telemetryAllowed READ telemetryAllowed NOTIFY switched)
    Q_PROPERTY(bool searchEnabled READ searchEnabled NOTIFY switched)
    Q_PROPERTY(bool searchAvailable READ searchAvailable NOTIFY switched)

public:
    enum class Field {
        loginEnabled,
        loginPolicy,
        statusDisplay,
        hapticsEnabled,
        telemetryAllowed,
        telemetryEnabled,
        searchEnabled,
        searchShortcut,
        searchAvailable,
        glassEnabled,
    };
    Q_ENUM(Field)

    using Store = std::function<std::optional<UserDefaults>()>;

    // Reads the stored switches from the user defaults; changes go to what store gives.
    explicit AppSettings(Store store, QObject* parent = nullptr);

    bool loginEnabled() const { return loginEnabled_; }
    // Whether the managed policy lets the user turn launch at login on, and off.
    bool loginCanTurnOn() const { return loginCanTurnOn_; }
    bool loginCanTurnOff() const { return loginCanTurnOff_; }
    // The policy fixes launch at login as it is now: the switch would only be refused.
    bool loginLocked() const { return loginEnabled_ ? !loginCanTurnOff_ : !loginCanTurnOn_; }
    StatusDisplay statusDisplay() const { return statusDisplay_; }
    bool hapticsEnabled() const { return hapticsEnabled_; }
    bool telemetryAllowed() const { return telemetryAllowed_; }
    bool telemetryEnabled() const { return telemetryEnabled_; }
    bool searchEnabled() const { return searchEnabled_; }
    const std::optional<SearchShortcut>& searchShortcut() const { return searchShortcut_; }
    bool searchAvailable() const { return searchAvailable_; }
    bool glassEnabled() const { return glassEnabled_; }

    // The login item's state as the system reports it; never stored here.
    void setLoginEnabled(bool on);
    void setLoginPolicy(bool canTurnOn, bool canTurnOff);
    void setStatusDisplay(StatusDisplay mode);
    void setHapticsEnabled(bool on);
    void setTelemetryEnabled(bool on);
    void setSearchEnabled(bool on);
    void setTelemetryAllowed(bool allowed);
    void setSearchAvailable(bool available);
    // The shortcut the search switch has registered and stored; none: cleared.
    void setSearchShortcut(const std::optional<SearchShortcut>& shortcut);
    void setGlassEnabled(bool on);

signals:
    void changed(AppSettings::Field field);
    void switched();

private:
    template <typename T> void assign(Field field, T& slot, T value) {
        slot = std::move(value);
        emit changed(field);
        emit switched();
    }

    Store store_;
    bool loginEnabled_ = false;
    bool loginCanTurnOn_ = true;
    bool loginCanTurnOff_ = true;
    StatusDisplay statusDisplay_{};
    bool hapticsEnabled_ = true;
    bool telemetryAllowed_ = false;
    bool telemetryEnabled_ = false;
    bool searchEnabled_ = false;
    std::optional<SearchShortcut> searchShortcut_;
    bool searchAvailable_ = false;
    bool glassEnabled_ = true;
};
