#pragma once

#include "menu/panel/HarnessHover.h"
#include "menu/panel/MenuPanelModel.h"
#include "ui/Follow.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

class PanelState;

// The settings row's card: open by hover (the panel's hover is the row's and its hover timing
// shows the card while no side card is open), open by click (the side card "settings"), and
// held open while a shortcut is being recorded in it. Main thread only.
class SettingsRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuPanelModel* panel READ panel WRITE setPanel NOTIFY panelChanged)
    Q_PROPERTY(HarnessHover* hover READ hover CONSTANT)
    // The shared shortcut recorder is recording, in the card.
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY recordingChanged)
    Q_PROPERTY(bool presented READ presented NOTIFY presentedChanged)

public:
    static inline const QString hoverKey = QStringLiteral("__settings__");
    static inline const QString mode = QStringLiteral("settings");

    explicit SettingsRowModel(QObject* parent = nullptr);

    MenuPanelModel* panel() const { return panel_; }
    void setPanel(MenuPanelModel* panel);
    HarnessHover* hover() { return &hover_; }
    bool recording() const { return recording_; }
    void setRecording(bool on);
    bool pinnedForRecording() const { return pinnedForRecording_; }

    bool presented() const;
    // The popover closed itself (a click outside, Escape).
    Q_INVOKABLE void dismissed();
    Q_INVOKABLE void clicked();
    Q_INVOKABLE void rowHovered(bool hovering);
    Q_INVOKABLE void cardHovered(bool hovering);
    // Closes only what is the row's own: its hover and its side card.
    Q_INVOKABLE void close();

signals:
    void panelChanged();
    void recordingChanged();
    void presentedChanged();

private:
    PanelState* state() const;
    bool ownsHover() const;
    bool clickOpen() const;
    bool sideCardOpen() const;
    void showingChanged();

    Follow<MenuPanelModel> panel_{this};
    HarnessHover hover_;
    bool recording_ = false;
    bool pinnedForRecording_ = false;
};
