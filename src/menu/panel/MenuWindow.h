#pragma once

#include "ui/PopoverPanel.h"

#include <QPainterPath>
#include <QQuickWindow>
#include <memory>

// The menu panel's window: frameless, above other windows, transparent around the surface it
// draws (the insets hold the shadow). Where no compositor shows transparency it cuts its shape
// to the surface's outline. Frames are in the bottom-left frame of ScreenRect. Main thread only.
class MenuWindow : public QQuickWindow, public PopoverParent {
    Q_OBJECT

public:
    MenuWindow();
    ~MenuWindow() override;

    double surfaceHeight() const { return surfaceHeight_; }
    bool overflowing() const { return overflowing_; }
    bool upward() const { return upward_; }
    // The visible surface height (the window height less its insets) and whether the content is
    // taller than the window may grow.
    void setSurface(double surfaceHeight, bool overflowing, bool upward);
    // The drawn outline in window coordinates; shapes the window where nothing composites.
    void setOutline(const QPainterPath& outline);

    // What counts as the panel for outside clicks: the surface, or the whole window below its
    // top inset while the content scrolls.
    QRectF hitFrame() const;

    // Keeps the panel from taking the keyboard until the mouse button is up (2 s at most).
    void holdFocus() override;
    bool holdingFocus() const { return holding_; }

    bool isVisible() const override { return QWindow::isVisible(); }
    QRectF frame() const override;
    QRectF frameOnScreen() const override { return QRectF(geometry()); }
    // The drawn surface below the caret, beside which side cards open.
    std::optional<QRectF> surfaceFrame() const override;
    std::optional<QRectF> previewMarker() const override;
    std::optional<QRectF> screenVisibleFrame() const override;
    void focusIfNoneFocused() override;

private:
    void releaseFocusSoon();
    void releaseFocus();

    double surfaceHeight_ = 0;
    bool overflowing_ = false;
    bool upward_ = false;
    bool holding_ = false;
    int holdRun_ = 0;
    class ReleaseWatch;
    std::unique_ptr<ReleaseWatch> release_;
};
