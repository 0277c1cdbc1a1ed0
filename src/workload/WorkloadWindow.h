#pragma once

#include "platform/WindowCover.h"
#include "workload/WorkloadWindowSizing.h"

#include <QMargins>
#include <QPropertyAnimation>
#include <QQuickView>
#include <QTimer>
#include <functional>
#include <optional>

class WorkloadEditorModel;

// The editor's window: dark, 680 wide, as tall as the page it shows (within the screen's room).
// It stays hidden until the page has measured itself (or 0.6 s have passed), then appears
// centred and fades in. Afterwards a change of the height the strategy fields want eases their
// scrolling area to its new height over 0.28 s with the top edge fixed, and other changes of the
// page's height refit the window inside the screen. Main thread only.
class WorkloadWindow : public QQuickView {
    Q_OBJECT

public:
    // `now` gives media time in seconds (a monotonic clock by default).
    explicit WorkloadWindow(WorkloadEditorModel& model, std::function<double()> now = {});

    // Shows the window once it is placed (at once when it already is).
    void present();
    bool placed() const { return placed_; }
    bool animating() const { return ease_.has_value(); }

    // Quit the whole application (the menu's "Quit Pelm Corvane").
    std::function<void()> quitApplication;
    Q_INVOKABLE void quit();

signals:
    // The window is closing: its close button, Ctrl+W, Cancel or the model.
    void closing();

protected:
    bool event(QEvent* event) override;

private:
    std::optional<QRectF> visibleFrame() const;
    double room() const;
    void contentMeasured();
    // Compacts the page, or opens it out, for the room; true when it changed.
    bool settleCompact();
    void place();
    void retarget();
    void tick();
    void fit();
    // A settled frame is also the window's fixed size; one step of an ease is not.
    void setFrame(const QRectF& frame, bool settled);

    WorkloadEditorModel& model_;
    std::function<double()> now_;
    std::optional<WorkloadWindowSizing::Ease> ease_;
    QTimer ticker_;
    QPropertyAnimation fade_;
    WindowCover cover_;
    bool fades_ = true;
    bool placed_ = false;
    bool wanted_ = false;
    double lastContent_ = 0;
    // The window manager's frame the room was last worked out with.
    QMargins frame_;
    // The page's height without its fields before it was compacted.
    double fullChrome_ = 0;
};
