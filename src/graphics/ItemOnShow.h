#pragma once

#include "platform/WindowCover.h"
#include "ui/Follow.h"

#include <QObject>
#include <functional>

class QQuickItem;
class QQuickWindow;

// Whether an animated item is seen, so that it draws no frame for nobody: visible, in a shown
// window that is not minimised and that no other window wholly covers, under nothing opaque of its
// own window (as its owner is told), and not faded out or clipped away by the items that hold it.
// The window's changes come as signals, on which its owner starts or stops following the frame
// clock; fading and clipping have none, and are read on each frame instead.
class ItemOnShow : public QObject {
    Q_OBJECT

public:
    // `changed` runs whenever shown() may have changed.
    ItemOnShow(QQuickItem& item, std::function<void()> changed);

    // From the item's ItemSceneChange.
    void setWindow(QQuickWindow* window);
    // Something opaque of its own window lies over all of it.
    void setCovered(bool covered);
    bool covered() const { return covered_; }
    // The item is visible and uncovered, its window shown, not minimised and not covered.
    bool shown() const;
    // Shown, and some of it reaches the window past its faded and clipping ancestors.
    bool seen() const;

private:
    QQuickItem& item_;
    std::function<void()> changed_;
    Follow<QQuickWindow> window_{this};
    WindowCover cover_;
    bool covered_ = false;
};
