#pragma once

#include "cli/Harness.h"
#include "companion/CompanionViewModel.h"
#include "menu/agents/CleanHarnessRow.h"
#include "menu/agents/CleanHarnessRowValue.h"
#include "menu/agents/HarnessIconPulse.h"
#include "menu/panel/HarnessHover.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The view model of one agent row: the row's rules over the central model's state, the row's
// own hover and pulse, and the row's clicks forwarded to the model. The view creates one per
// row it shows and binds to `view`. Main thread only.
class CleanHarnessRowModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString harness READ harness WRITE setHarness NOTIFY viewChanged)
    // The id of a desktop app of this agent whose restart the row offers inline; empty: none.
    Q_PROPERTY(
        QString inlineRestartApp READ inlineRestartApp WRITE setInlineRestartApp NOTIFY viewChanged)
    // The row is on a shown panel; its tile beats only there, and is shown afresh each time.
    Q_PROPERTY(
        bool shownOnScreen READ shownOnScreen WRITE setShownOnScreen NOTIFY shownOnScreenChanged)
    Q_PROPERTY(HarnessHover* hover READ hover CONSTANT)
    Q_PROPERTY(HarnessIconPulse* pulse READ pulse CONSTANT)
    Q_PROPERTY(CleanHarnessRowValue view READ view NOTIFY viewChanged)
    Q_PROPERTY(bool known READ known NOTIFY viewChanged)
    Q_PROPERTY(bool powerHint READ powerHint NOTIFY hoverViewChanged)
    Q_PROPERTY(bool detailShown READ detailShown NOTIFY hoverViewChanged)

public:
    explicit CleanHarnessRowModel(QObject* parent = nullptr);
    ~CleanHarnessRowModel() override;

    const QString& harness() const { return harness_; }
    void setHarness(const QString& id);
    const QString& inlineRestartApp() const { return inlineApp_; }
    void setInlineRestartApp(const QString& id);
    bool shownOnScreen() const { return shownOnScreen_; }
    void setShownOnScreen(bool on);
    HarnessHover* hover() { return &hover_; }
    HarnessIconPulse* pulse() { return &pulse_; }

    const CleanHarnessRow& row();
    const CleanHarnessRowValue& view();
    bool known();
    bool powerHint();
    bool detailShown();

    // Clicks on the tile or the row's background: arm or disarm the confirmation.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();
    // A Claude target: switched at once, the row's question already asked.
    Q_INVOKABLE void toggleTarget(const QString& id);
    Q_INVOKABLE void openModels();
    Q_INVOKABLE void pointerEntered();
    Q_INVOKABLE void pointerLeft();
    // The row's tile took or lost the keyboard focus.
    Q_INVOKABLE void focusChanged(bool focused);
    Q_INVOKABLE void cardHovered(bool on);
    // The detail card's popover closed by itself.
    Q_INVOKABLE void cardDismissed();

signals:
    void shownOnScreenChanged();
    void hoverViewChanged();

protected:
    // Marks the row for a rebuild, which it makes at once.
    void rebuild(const CompanionWatch* companion) override;

private:
    void ensure();
    void build();
    void releaseHoverIfHidden();
    void restartHoverMoved();

    QString harness_;
    QString inlineApp_;
    HarnessHover hover_;
    HarnessIconPulse pulse_;
    bool dirty_ = true;
    // Lit by the keyboard's focus on the tile, not by the pointer.
    bool litByFocus_ = false;
    bool shownOnScreen_ = true;
    bool shown_ = false;
    std::optional<Harness> record_;
    CleanHarnessRow row_;
    CleanHarnessRowValue view_;
    std::optional<QString> hoveredRestart_;
    struct PulseInputs {
        std::optional<bool> own;
        std::optional<bool> desktop;
        bool connected = false;
        std::optional<bool> desktopConnected;
        bool operator==(const PulseInputs&) const = default;
    };
    PulseInputs pulseInputs_;
};
