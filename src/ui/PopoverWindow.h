#pragma once

#include "ui/PopoverPanel.h"
#include "ui/SnappyPopoverCoordinator.h"
#include "ui/WindowFade.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickWindow>
#include <memory>
#include <vector>

class QQmlEngine;

// The borderless child window of a popover: its content on the card surface (or inside an
// animating card with margins), transparent around it, faded and popped in by its coordinator.
// Information cards never take the keyboard. Main thread only.
class PopoverWindow : public QQuickWindow, public PopoverPanel {
    Q_OBJECT

public:
    PopoverWindow(QQmlEngine& engine, const SnappyPopoverCoordinator::Options& options);
    ~PopoverWindow() override;

    // The frames of the popover windows on screen now (bottom-left frame).
    static std::vector<QRectF> visibleFrames();

    bool isVisible() const override { return QWindow::isVisible(); }
    QRectF frame() const override;
    QRectF frameOnScreen() const override { return QRectF(geometry()); }
    std::optional<QRectF> previewMarker() const override;
    std::optional<QRectF> screenVisibleFrame() const override;
    void focusIfNoneFocused() override;

    void setRoot(const PopoverContent& content, bool animatesLayout, bool glass) override;
    QSizeF contentSize() const override;
    void setFrame(const QRectF& frame) override;
    void attach(PopoverParent& parent) override;
    void orderFront(bool makeKey) override;
    bool isKey() const override;
    void detach() override;
    void fade(double opacity, double seconds) override;
    void popIn(const QRectF& windowFrame, const QRectF& anchor) override;

    QQuickItem* content() const { return content_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void shape();

    QQmlEngine& engine_;
    bool animatesLayout_ = false;
    std::unique_ptr<QQuickItem> root_;
    QPointer<QQuickItem> content_;
    WindowFade fade_;
    QPropertyAnimation pop_;
};
