#pragma once

#include "app/MenuController.h"
#include "app/StatusPresentation.h"
#include "cli/LaunchOptions.h"
#include "policy/PolicySnapshot.h"
#include "usage/Calendar.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Companion;
class MenuPanelHost;
class MenuPanelModel;
class QQmlEngine;
class StatusItem;
class StatusStrip;
struct StatusAnchor;

// The menu bar: the one Companion, the status item and the pipeline that keeps the item's
// title, image, tooltip and label in line with the model. Started once. Main thread only.
class MenuBar : public QObject {
    Q_OBJECT

public:
    struct Services {
        // Empty members take the app's own.
        std::function<std::unique_ptr<Companion>(const LaunchOptions&)> makeCompanion;
        std::function<std::unique_ptr<StatusItem>()> makeItem;
        std::function<PolicySnapshot()> readPolicy;
        std::function<QDateTime()> now;
        std::function<Calendar()> calendar;
        // The development tint; by default the one of the environment.
        std::optional<std::optional<QColor>> tint;
        // How long after the start the panel is made when no figures came; by default 2 s.
        std::optional<std::chrono::milliseconds> panelLatest;
    };

    explicit MenuBar(LaunchOptions options, Services services = {}, QObject* parent = nullptr);
    ~MenuBar() override;

    // Starts the menu bar once and hands back the delegate's view of the model; none, with
    // nothing created, when an expected policy is given and the policy read now differs.
    std::optional<MenuController::Model> start(const std::optional<PolicySnapshot>& expected);
    // The delegate's hook: makes the menu bar on first use with the delegate's launch options.
    static std::function<std::optional<MenuController::Model>(const std::optional<PolicySnapshot>&)>
    starter(std::unique_ptr<MenuBar>& holder);

    bool hasMenuBar() const { return item_ != nullptr; }
    Companion* companion() const { return companion_.get(); }
    StatusItem* item() const { return item_.get(); }

    // The status item's click: opens the panel under it, or closes the open panel.
    void toggle(const QRect& anchor);
    const std::optional<QRect>& lastAnchor() const { return lastAnchor_; }
    // The panel's window and views. Made once the first title shows, at the first click or
    // request to open, or a moment after the start, whichever comes first: making them takes
    // longer than everything else the start does, and the title should not wait for them.
    MenuPanelHost* panel() const { return panel_.get(); }
    // Where the panel hangs from now: the strip's frame, or the point a tray reported.
    std::optional<StatusAnchor> anchor() const;
    // The delegate's panel hooks (visible, reopen, close everything) over the holder's bar.
    static void wirePanel(MenuController::Parts& parts, std::unique_ptr<MenuBar>& holder);

    // Whether the panel is visible, and its re-placement after the item's size changed.
    std::function<bool()> panelVisible;
    std::function<void()> schedulePlace;

    // Runs the status update now; the pipeline calls it on every change it follows.
    void updateStatus();
    int statusUpdates() const { return statusUpdates_; }
    const std::optional<StatusPresentation>& presentation() const { return presentation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startPanel();
    // Makes the panel once the strip has drawn what it shows now.
    void panelAfterDrawn();
    void ensurePanel();
    void buildPipeline();
    void followPlacement();
    int restartCount() const;
    MenuController::Model model();

    LaunchOptions options_;
    Services services_;
    std::unique_ptr<Companion> companion_;
    std::unique_ptr<StatusItem> item_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<MenuPanelModel> panelModel_;
    std::unique_ptr<MenuPanelHost> panel_;
    std::optional<StatusPresentation> presentation_;
    bool showingSignInWarning_ = false;
    bool showingRestartWarning_ = false;
    bool lastSignInWarning_ = false;
    int lastRestartCount_ = 0;
    int statusUpdates_ = 0;
    std::optional<QRect> lastAnchor_;
    QPointer<StatusStrip> awaitingDraw_;
};
