/*
 * Builds the status item and keeps it, and the panel that hangs from it, in step with the
 * Companion. start creates the Companion and the item, then connects the model's change signals to
 * updateStatus, which computes a presentation and pushes it to the item. The panel is made later
 * through ensurePanel, reached from a click, a reopen request, the first drawn figures or a
 * deadline timer; whichever comes first makes it. Position changes of the strip and screens lead
 * to a new placement only while the panel is visible.
 */
#include "app/MenuBar.h"

#include "app/CompanionWiring.h"
#include "app/DevelopmentTint.h"
#include "charts/Haptics.h"
#include "companion/Account.h"
#include "companion/AppSettings.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"
#include "companion/MenuSignIn.h"
#include "companion/PanelState.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"
#include "graphics/PelmStatusImage.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/panel/StatusAnchor.h"
#include "platform/StatusItem.h"
#include "platform/StatusStrip.h"
#include "policy/PolicyAccess.h"
#include "resources/Fonts.h"
#include "sessions/RestartController.h"
#include "ui/Motion.h"
#include "ui/SoftwareRasterizer.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>
#include <QTimer>

namespace {

// The image moves into the closure, so the item can draw it again at another scale or colour
// without the caller keeping it.
StatusItem::Image renderer(StatusImage image) {
    return [image = std::move(image)](qreal scale, const QColor& color) {
        return image.render(scale, color);
    };
}

} // namespace

// Fills each empty service with the app's own, so the rest of the class calls them without
// checking.
MenuBar::MenuBar(LaunchOptions options, Services services, QObject* parent)
    : QObject(parent), options_(std::move(options)), services_(std::move(services)) {
    if (!services_.makeCompanion)
        services_.makeCompanion = [](const LaunchOptions& options) {
            auto companion = std::make_unique<Companion>(options, CompanionWiring::services());
            CompanionHooks hooks = CompanionWiring::hooks();
            hooks.haptic = [] {
                Haptics::commit();
            };
            hooks.animate = workloadMotion;
            companion->setHooks(std::move(hooks));
            return companion;
        };
    if (!services_.makeItem)
        services_.makeItem = [] {
            return std::make_unique<StatusItem>();
        };
    if (!services_.readPolicy)
        services_.readPolicy = [] {
            return PolicyAccess::read();
        };
    if (!services_.now)
        services_.now = [] {
            return HistoryRange::currentMoment();
        };
    if (!services_.calendar)
        services_.calendar = [] {
            return Calendar::local();
        };
    // Only the outer optional is tested: a caller that passes an outer value holding no colour
    // asks for no tint and keeps it. updateStatus dereferences the outer one, so it must be set by
    // now.
    if (!services_.tint)
        services_.tint = DevelopmentTint::color();
    panelVisible = [this] {
        return panel_ && panel_->visible();
    };
    schedulePlace = [this] {
        if (panel_)
            panel_->schedulePlace();
    };
}

MenuBar::~MenuBar() {
    // The item goes first so no click reaches a model being destroyed; the panel's views before
    // the model they read.
    item_.reset();
    panel_.reset();
    panelModel_.reset();
    // The engine goes after the host that was built on it. companion_ is left to the member
    // destruction that follows, so what points into it is gone first.
    engine_.reset();
}

// The hooks capture the holder itself, not the bar in it, so they can be wired while it is still
// empty and find the bar once starter has made it. The holder must outlive the hooks.
void MenuBar::wirePanel(MenuController::Parts& parts, std::unique_ptr<MenuBar>& holder) {
    parts.panelVisible = [&holder] {
        return holder && holder->panel_ && holder->panel_->visible();
    };
    parts.showPanel = [&holder] {
        if (!holder)
            return;
        holder->ensurePanel();
        // ensurePanel makes nothing before start has created the Companion, hence the second
        // check.
        if (holder->panel_)
            holder->panel_->show(false);
    };
    parts.closePanel = [&holder] {
        if (holder && holder->panel_)
            holder->panel_->closeAll();
    };
}

std::optional<StatusAnchor> MenuBar::anchor() const {
    if (!item_)
        return std::nullopt;
    std::vector<StatusAnchor::Screen> screens;
    // The primary screen goes first in the list, and the loop below skips it so that it is not
    // listed twice.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.push_back({primary->geometry(), primary->availableGeometry()});
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens.push_back({screen->geometry(), screen->availableGeometry()});
    std::optional<QRect> reported = lastAnchor_;
    // The strip's present frame wins over the rectangle of the last click, as the strip may have
    // moved since. Without a strip or a click there is no rectangle to report.
    if (const StatusStrip* strip = item_->strip())
        reported = strip->frameGeometry();
    return StatusAnchor::from(reported, screens);
}

// Several timers and clicks can lead here; the first call after start makes the panel and later
// ones do nothing.
void MenuBar::ensurePanel() {
    if (!panel_ && companion_)
        startPanel();
}

void MenuBar::startPanel() {
    Fonts::install(); // before the panel's first line of text
    // Qt Quick settles its scene graph backend with the first window, so the choice comes before
    // the host is made.
    SoftwareRasterizer::chooseSceneGraph();
    engine_ = std::make_unique<QQmlEngine>();
    panelModel_ = std::make_unique<MenuPanelModel>(*companion_);
    // The hooks below keep this raw pointer; it stays valid for them because the destructor drops
    // panel_ while companion_ still exists.
    Companion* c = companion_.get();
    MenuPanelHost::Model model;
    model.menuOpened = [c] {
        c->menuOpened();
    };
    model.panelVisible = [c](bool shown) {
        c->panelVisible(shown);
    };
    model.clearSideCard = [c] {
        c->panel().setExtensionMode(std::nullopt);
    };
    model.sideCardOpen = [c] {
        return c->panel().extensionMode().has_value();
    };
    model.resetForCloseAll = [c] {
        c->commands().resetPanelForCloseAll();
    };
    model.resetAfterClose = [c] {
        c->commands().resetPanelAfterClose();
    };
    model.highlightItem = [this](bool on) {
        if (item_)
            item_->setHighlighted(on);
    };
    panel_ = std::make_unique<MenuPanelHost>(
        *engine_, QVariantMap{{QStringLiteral("panel"), QVariant::fromValue(panelModel_.get())}},
        std::move(model), [this] { return anchor(); });
}

std::function<std::optional<MenuController::Model>(const std::optional<PolicySnapshot>&)>
MenuBar::starter(std::unique_ptr<MenuBar>& holder) {
    // The holder keeps its bar even when start refuses, so a later call tries again on the same
    // one. Without a shared controller the bar gets default launch options.
    return [&holder](const std::optional<PolicySnapshot>& expected) {
        if (!holder) {
            MenuController* delegate = MenuController::shared();
            holder = std::make_unique<MenuBar>(delegate ? delegate->options() : LaunchOptions());
        }
        return holder->start(expected);
    };
}

std::optional<MenuController::Model> MenuBar::start(const std::optional<PolicySnapshot>& expected) {
    // An existing item marks the bar as started: a repeated call skips the policy comparison and
    // returns hooks to the same Companion.
    if (item_)
        return model();
    // Compared before anything is created, so a refusal leaves no item or Companion behind.
    if (expected && services_.readPolicy() != *expected)
        return std::nullopt;
    companion_ = services_.makeCompanion(options_);
    item_ = services_.makeItem();
    connect(item_.get(), &StatusItem::clicked, this, &MenuBar::toggle);
    item_->setAccessibleName(QStringLiteral("Pelm Corvane spend"));
    // The latest moment for the panel, for when no figures arrive or the strip is never drawn.
    // With this as its context, the timer is dropped if the bar is destroyed first.
    QTimer::singleShot(services_.panelLatest.value_or(std::chrono::seconds(2)), this,
                       &MenuBar::ensurePanel);
    // Both steps use the Companion or the item without a null check, so they come after the two
    // are made.
    buildPipeline();
    followPlacement();
    return model();
}

MenuController::Model MenuBar::model() {
    // The hooks returned here hold a bare pointer to the Companion and must not be called once the
    // bar is gone.
    Companion* c = companion_.get();
    MenuController::Model m;
    m.notice = [c] {
        return c->panel().notice();
    };
    m.setNotice = [c](const std::optional<QString>& text) {
        c->panel().setNotice(text);
    };
    m.setLoginEnabled = [c](bool on) {
        c->settings().setLoginEnabled(on);
    };
    // Asked every 5 s; a verdict that did not change is not announced again, so that the views
    // following the settings (the panel's rows, hidden or not) do not rebuild on every tick.
    m.setTelemetryAllowed = [c](bool allowed) {
        if (c->settings().telemetryAllowed() != allowed)
            c->settings().setTelemetryAllowed(allowed);
    };
    m.setLoginPolicy = [c](bool canTurnOn, bool canTurnOff) {
        AppSettings& settings = c->settings();
        if (settings.loginCanTurnOn() != canTurnOn || settings.loginCanTurnOff() != canTurnOff)
            settings.setLoginPolicy(canTurnOn, canTurnOff);
    };
    m.cancelSignIn = [c] {
        c->menuSignIn().cancelSignIn();
    };
    // One piece of running work is enough: a harness action or update, a sign-in or sign-out, a
    // CLI install, or a restarting session.
    m.busy = [c] {
        return c->harnessActions().busy() || c->menuSignIn().signingIn() ||
               c->account().signingOut() ||
               c->gateway().cliInstall().which == CLIGateway::InstallState::Case::working ||
               !c->restarts().restartingSessions().empty() ||
               !c->harnessActions().updatingHarnesses().empty();
    };
    m.shutdown = [c] {
        c->shutdown();
    };
    return m;
}

int MenuBar::restartCount() const {
    return companion_->restarts().needingRestart();
}

void MenuBar::buildPipeline() {
    Haptics::setEnabled(companion_->settings().hapticsEnabled());
    // Both values are read before the first updateStatus below, so the first presentation already
    // includes a warning that was there at the start.
    lastSignInWarning_ = companion_->account().signInWarning();
    lastRestartCount_ = restartCount();
    connect(&companion_->usage(), &UsageReads::changed, this, [this](UsageReads::Field field) {
        if (field == UsageReads::Field::usage || field == UsageReads::Field::rangeUsage)
            updateStatus();
    });
    connect(&companion_->spend(), &SpendReads::changed, this, [this](SpendReads::Field field) {
        if (field == SpendReads::Field::aiSpend || field == SpendReads::Field::rangeSpend)
            updateStatus();
    });
    // The warning counts only when it turns on or off.
    connect(&companion_->account(), &Account::signInWarningChanged, this, [this](bool shown) {
        lastSignInWarning_ = shown;
        updateStatus();
    });
    connect(&companion_->selection(), &HistorySelection::changed, this,
            [this](HistorySelection::Field field) {
                if (field == HistorySelection::Field::historyRange)
                    updateStatus();
            });
    connect(&companion_->settings(), &AppSettings::changed, this, [this](AppSettings::Field field) {
        if (field == AppSettings::Field::statusDisplay)
            updateStatus();
        else if (field == AppSettings::Field::hapticsEnabled)
            Haptics::setEnabled(companion_->settings().hapticsEnabled());
    });
    connect(&companion_->restarts(), &RestartController::changed, this,
            [this](RestartController::Field field) {
                if (field != RestartController::Field::restartSessions &&
                    field != RestartController::Field::restartApps)
                    return;
                // Sessions can change while the count stays the same. Going from 2 to 2 leaves the
                // item alone; going from 2 to 3 updates it.
                if (restartCount() != lastRestartCount_) {
                    lastRestartCount_ = restartCount();
                    updateStatus();
                }
            });
    // The signals report only later changes, so the present state is shown once here.
    updateStatus();
}

void MenuBar::updateStatus() {
    if (!companion_ || !item_)
        return;
    ++statusUpdates_;
    const Companion& c = *companion_;
    // The inputs are filled by position, so their order has to match the struct's fields.
    const StatusPresentation::Inputs inputs{
        c.usage().state().usage,      c.settings().statusDisplay(), c.spend().state().aiSpend,
        c.spend().state().rangeSpend, lastSignInWarning_,           lastRestartCount_,
        c.usage().state().rangeUsage};
    StatusPresentation next =
        StatusPresentation::make(inputs, services_.now(), services_.calendar(), *services_.tint);

    // Has to run before the setters below: it compares the new presentation with the title, image
    // and warnings the item still shows.
    const bool changed = next.mayResize(
        {item_->title().text, item_->hasImage(), showingSignInWarning_, showingRestartWarning_});
    showingSignInWarning_ = next.signInWarning;
    showingRestartWarning_ = next.restartWarning;

    switch (next.image) {
    case StatusPresentation::Image::signInWarning:
        item_->setImage(renderer(PelmStatusImage::signInWarning()));
        break;
    case StatusPresentation::Image::restartWarning:
        item_->setImage(renderer(PelmStatusImage::restartWarning()));
        break;
    case StatusPresentation::Image::gauge:
        item_->setImage(renderer(PelmStatusImage::image(next.used, next.budget)));
        break;
    case StatusPresentation::Image::none:
        item_->setImage({});
        break;
    }
    item_->setTitle({next.title, next.tint, next.tint ? QFont::DemiBold : QFont::Medium});
    item_->setAccessibleName(next.accessibilityLabel);
    item_->setToolTip(next.toolTip);
    // Runs on each update until the panel exists, but waits for usage figures or a sign-in
    // warning, so that an item without either does not set it off.
    if (!panel_ && (inputs.usage || next.signInWarning))
        panelAfterDrawn();
    // Moved last, since the lines above still read from it.
    presentation_ = std::move(next);

    // Only an open panel needs to follow, and only when the item's width may have changed.
    if (changed && panelVisible())
        schedulePlace();
}

void MenuBar::panelAfterDrawn() {
    // The first title with the account's figures is drawn before the panel is made: making it
    // holds the main thread longer than the rest of the start, and the strip draws there too.
    // A tray draws the title itself. A strip the window manager has not shown yet draws
    // nothing: the start's own deadline (panelLatest) makes the panel then.
    StatusStrip* strip = item_->strip();
    if (!strip) {
        // A zero timer runs once control is back in the event loop. More than one may be queued;
        // ensurePanel lets only the first do the work.
        QTimer::singleShot(0, this, &MenuBar::ensurePanel);
        return;
    }
    // Further updates during the wait do not install the filter again. The QPointer clears itself
    // when the strip is destroyed, so a new strip then gets a filter of its own.
    if (!awaitingDraw_)
        strip->installEventFilter(this);
    awaitingDraw_ = strip;
    strip->update(); // a title that did not change asks for no frame of its own
}

// Waits for a single paint of the awaited strip and then removes itself, so later paints no longer
// pass through here.
bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
    // The strip draws what it shows in this event and hands it to the display after it; the
    // panel comes once that is done.
    if (watched == awaitingDraw_ && event->type() == QEvent::Paint) {
        awaitingDraw_->removeEventFilter(this);
        awaitingDraw_ = nullptr;
        QTimer::singleShot(0, this, &MenuBar::ensurePanel);
    }
    // The base class returns false, so the strip still receives the paint event and draws.
    return QObject::eventFilter(watched, event);
}

void MenuBar::followPlacement() {
    // An open panel hangs from the strip wherever it goes, and from the tray point whatever
    // the screens do.
    const auto replace = [this] {
        if (panelVisible())
            schedulePlace();
    };
    const auto watchStrip = [this, replace] {
        // A tray has no strip, so there is nothing to watch. Size is followed as well as position,
        // since a wider title changes the strip's frame.
        if (StatusStrip* strip = item_->strip())
            for (auto moved : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged,
                               &QWindow::heightChanged})
                connect(strip, moved, this, replace);
    };
    const auto watchScreen = [this, replace](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, replace);
        connect(screen, &QScreen::availableGeometryChanged, this, replace);
    };
    watchStrip();
    // A change of backend can bring a new strip that nothing is connected to yet, so it is watched
    // before the panel is placed again. Qt drops the connections of a destroyed strip by itself.
    connect(item_.get(), &StatusItem::backendChanged, this, [watchStrip, replace] {
        watchStrip();
        replace();
    });
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    // The loop above covers only the screens present at the start; those plugged in later are
    // connected here.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [watchScreen, replace](QScreen* s) {
        watchScreen(s);
        replace();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, replace);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, replace);
}

void MenuBar::toggle(const QRect& anchor) {
    // Stored before the panel is made or toggled, because anchor() falls back on it when there is
    // no strip.
    lastAnchor_ = anchor;
    // A click that comes before the timers makes the panel right here, so the first click already
    // opens it.
    ensurePanel();
    if (panel_)
        panel_->toggle();
}
