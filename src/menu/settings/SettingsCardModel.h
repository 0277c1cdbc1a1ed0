#pragma once

#include "companion/CompanionViewModel.h"
#include "menu/settings/SettingsCardDumpValue.h"
#include "ui/KeyedListModel.h"
#include "usage/SpendProgress.h"
#include "usage/StatusDisplay.h"

#include <QStringList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The settings side card's view model: which rows show for the model's state, in order, with
// the values they read (the chosen status display and each choice's preview, the switches, the
// notice), and each row's action as one call on the model. The login switch is locked, with
// its reason as help, while the managed policy would refuse its flip. The rows are a keyed list, so
// the shortcut row keeps its delegate (and a recording under way) while the model changes around
// it. Changes of the model are taken once per turn of the event loop. Main thread only.
class SettingsCardModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Values a render fixture pins over the model's (see State::pin).
    Q_PROPERTY(QVariantMap pinned READ pinned WRITE setPinned NOTIFY viewChanged)
    Q_PROPERTY(KeyedListModel* rows READ rows CONSTANT)
    Q_PROPERTY(SettingsCardDumpValue dump READ dump NOTIFY viewChanged)

public:
    // What decides which rows show.
    struct Presence {
        bool telemetryAllowed = false;
        bool preview = false;
        bool searchAvailable = false;
        bool searchEnabled = false;
        std::optional<QString> notice;
        bool connected = false;
    };
    // What the status item would show in one mode: a text, or (none) the gauge of the limit.
    struct Preview {
        std::optional<QString> text;
        std::optional<double> used;
        std::optional<double> budget;
    };
    // Everything the rows read of the model, taken in one piece.
    struct State {
        Presence presence;
        StatusDisplay display = StatusDisplay::spent;
        bool loginEnabled = false;
        // The managed policy refuses what the login switch would do.
        bool loginLocked = false;
        bool telemetryEnabled = false;
        std::optional<double> spend;
        std::optional<double> savings;
        std::optional<SpendProgress> limit;

        static State read(const CompanionWatch& companion);
        // Pins by name: "telemetryAllowed", "preview", "searchAvailable", "searchEnabled",
        // "connected", "loginEnabled", "loginLocked", "notice".
        void pin(const QVariantMap& values);
    };

    explicit SettingsCardModel(QObject* parent = nullptr);

    const QVariantMap& pinned() const { return pinned_; }
    void setPinned(const QVariantMap& values);
    KeyedListModel* rows() { return &rows_; }
    SettingsCardDumpValue dump() const;

    // The rows' keys, top to bottom: "caption", "display:<raw value>" ×4, "separator:display",
    // "switch:login", ["switch:telemetry"], ["separator:search",
    // "switch:search", ["shortcut", "keys"]], ["notice"], "separator:commands", ["command:web"],
    // "command:onboard", "command:refresh".
    static QStringList keys(const Presence& presence);
    static Preview statusPreview(StatusDisplay mode, std::optional<double> spend,
                                 std::optional<double> savings,
                                 const std::optional<SpendProgress>& limit);
    static std::vector<KeyedListModel::Row> build(const State& state);

    // The row's action: choose a status display, flip a switch, or run a command.
    Q_INVOKABLE void activate(const QString& key);

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QVariantMap pinned_;
    KeyedListModel rows_;
};
