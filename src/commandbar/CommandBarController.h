#pragma once

#include "commandbar/CommandBarKeys.h"
#include "commandbar/CommandBarModel.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CommandBarViewModel;
class X11Focus;
class QQuickView;
class QVariantAnimation;
class WindowFade;
class QWindow;
class SessionSyncScheduler;
class SleepWatcher;

// The command bar on the desktop: its frameless window centred on the screen under the pointer,
// the global hot key that shows and hides it, the key table in front of its text field, hiding
// when another window takes the focus, and the sync scheduler that keeps the index current while
// the bar is installed. Main thread only.
class CommandBarController : public QObject {
    Q_OBJECT

public:
    struct Services {
        CommandBarModel::Services model;
        // The class of the window that has the keyboard focus now (empty when unknown).
        std::function<QString()> activeWindowClass;
        std::shared_ptr<SleepWatcher> sleepWatcher;
        // The summary writer's loop (the summaries' own code).
        std::function<void()> resumeSummaries;
        std::function<void()> stopSummaries;
        // Forgets which of the hosted agent service's lists were read whole.
        std::function<void()> forgetWholeLists;
        Scheduler* scheduler = nullptr;
    };

    // The one controller of the app, over the shared index.
    static CommandBarController& shared();

    CommandBarController(SessionIndex& index, bool deepSearchAvailable, Services services);
    ~CommandBarController() override;

    CommandBarModel& model() { return *model_; }
    bool installed() const { return installed_; }
    QQuickView* panel() const { return panel_; }
    CommandBarViewModel* view() const { return view_; }
    QQuickView* openingLine() const { return openingLine_; }
    bool visible() const;
    SessionSyncScheduler* syncScheduler() const { return syncScheduler_.get(); }

    void install(bool hotKey = true);
    void uninstall(bool erasingIndex);
    // The app's quit, once its children are ended: the bar's background work (the scan of
    // running sessions, the index's refresh, the listing of watched folders) stops, and what
    // still runs is waited for. Left running, it would read statics the process destroys as it
    // ends. What does not end within quitWait in all is left running.
    void shutDown();
    static constexpr std::chrono::seconds quitWait{2};
    void show();
    void hide();
    void toggle();
    // A shared-chat link the system asked the app to open.
    void open(const QUrl& link);

    // The key table; true when the key was the bar's (the event then goes no further).
    bool handle(const CommandBarKeys::Key& key);
    // Types into the field as typing would, or sets the query when the field has no focus.
    void type(const QString& text);
    // Presses a key described in words (see CommandBarKeys::fromDescription).
    bool press(const QString& description);

    // The bar neither hides when it loses the focus nor fades in.
    bool staysOpen = false;

    // The systems' prompt windows (by window class) that may take the focus without hiding the
    // bar; it takes the focus back once another window is active.
    static bool isSystemPrompt(const QString& windowClass);

    // What the screen shows where the bar is, with the backdrop window behind it; none without
    // a bar or while the backdrop is hidden. The bar is laid over the backdrop's own picture, so
    // its translucent parts show what lies behind also without a compositing window manager.
    std::optional<QImage> picture(QWindow* backdrop);
    // The picture as PNG at the path; nothing is written without a picture, errors are ignored.
    void snapshot(const QString& path, QWindow* backdrop);

    // The bar's key monitor is in place (while it is shown).
    bool monitoring() const { return monitoring_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    void showOpening(const std::optional<CommandBarModel::OpeningChat>& chat);
    void placeOpening();
    void place();
    void startSyncScheduler();
    void focusLost();
    void watchPrompt();
    bool runEdit(CommandBarKeys::Edit edit);
    CommandBarKeys::State keyState() const;

    SessionIndex& index_;
    Services services_;
    std::unique_ptr<CommandBarModel> model_;
    QQuickView* panel_ = nullptr;
    CommandBarViewModel* view_ = nullptr;
    QQuickView* openingLine_ = nullptr;
    QVariantAnimation* openingFade_ = nullptr;
    std::optional<QPointF> openingAnchor_;
    std::unique_ptr<WindowFade> fade_;
    std::unique_ptr<SessionSyncScheduler> syncScheduler_;
    bool installed_ = false;
    bool monitoring_ = false;
    bool promptWatch_ = false;
    std::unique_ptr<X11Focus> focus_;
    bool awaitingFocus_ = false;
};
