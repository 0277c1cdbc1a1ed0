#pragma once

#include "ui/MenuPreviewMarker.h"
#include "ui/PopoverPanel.h"
#include "ui/ScreenGeometry.h"

#include <QQuickWindow>

// A window of the app that knows nothing of popovers (the onboarding window, a test's window):
// its frame and screen, the preview it shows, and whether it calls itself the onboarding window.
class WindowPopoverParent : public PopoverParent {
public:
    explicit WindowPopoverParent(QQuickWindow& window) : window_(window) {}
    bool isVisible() const override { return window_.isVisible(); }
    QRectF frame() const override { return ScreenGeometry::frameOf(window_); }
    QRectF frameOnScreen() const override { return QRectF(window_.geometry()); }
    std::optional<QRectF> previewMarker() const override {
        return MenuPreviewMarker::frame(&window_);
    }
    bool isOnboardingWindow() const override {
        return window_.property("onboardingWindow").toBool();
    }
    std::optional<QRectF> screenVisibleFrame() const override {
        return ScreenGeometry::visibleFrameOf(window_);
    }

private:
    QQuickWindow& window_;
};
