#pragma once

#include "menu/panel/MenuSizing.h"
#include "menu/panel/MenuWindow.h"
#include "menu/panel/StatusAnchor.h"
#include "platform/Scheduler.h"
#include "ui/PopoverPanel.h"
#include "ui/WindowFade.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

// The panel half of the app delegate: hosts the panel's views in its window, fits the window to
// their height, places it under the status item, shows it with a short fade and closes it on
// the item's second click, Escape and clicks elsewhere. Main thread only; one per menu bar.
class MenuPanelHost : public QObject, public PopoverHost {
    Q_OBJECT

public:
    // What the host tells the model and asks of it.
    struct Model {
        std::function<void()> menuOpened;
        std::function<void(bool)> panelVisible;
        // The open side card goes the moment the panel starts closing.
        std::function<void()> clearSideCard;
        std::function<bool()> sideCardOpen;
        // Before closing everything: side card, agent confirmation, sign-out question, hover.
        std::function<void()> resetForCloseAll;
        // Once the panel is out: side card and every pending confirmation and hover.
        std::function<void()> resetAfterClose;
        // The status item is lit from the opening's first frame until the panel is out.
        std::function<void(bool)> highlightItem;
    };

    // `anchor` tells where the status item is now (none: no status item); `root` is the QML
    // root (MenuLayout.qml unless given) created with `properties`.
    MenuPanelHost(QQmlEngine& engine, QVariantMap properties, Model model,
                  std::function<std::optional<StatusAnchor>()> anchor,
                  const QUrl& root = QUrl(
                      QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuLayout.qml")),
                  QObject* parent = nullptr);
    ~MenuPanelHost() override;

    // The host of the running menu bar; none before it starts.
    static MenuPanelHost* shared();

    // The status item's click.
    void toggle();
    void show(bool fromStatusItemClick);
    void closeMain();
    void closeAll() override;
    // Closes everything unless the point (bottom-left frame) is on the panel, one of its child
    // windows or the status item.
    void dismissOutside(const QPointF& point) override;
    void fitHeight();
    // Places the panel again 0.04 s from now, once for a burst of calls.
    void schedulePlace();
    void place(std::optional<double> height = std::nullopt);

    MenuWindow& window() { return *window_; }
    MenuSizing& sizing() { return sizing_; }
    QQuickItem* root() const { return root_; }
    bool opening() const { return opening_; }
    bool closing() const { return closing_; }
    bool visible() const { return window_->isVisible(); }
    // The natural height of the whole panel content, insets included.
    double contentHeight() const;

signals:
    // The first frame of an opening reached the screen.
    void shown();

private:
    void installMonitors();
    void updateOutline();

    QQmlEngine& engine_;
    Model model_;
    std::function<std::optional<StatusAnchor>()> anchor_;
    MenuSizing sizing_;
    std::unique_ptr<MenuWindow> window_;
    QPointer<QQuickItem> root_;
    Scheduler::Handle pendingShrink_;
    Scheduler::Handle pendingPlace_;
    bool opening_ = false;
    bool closing_ = false;
    bool openingFromStatusItemClick_ = false;
    int run_ = 0;
    WindowFade fade_;
    std::unique_ptr<PopoverMonitors::Token> monitors_;
};
