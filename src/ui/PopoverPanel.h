#pragma once

#include <QPointF>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

// A window that can hold popover anchors: the menu panel, a child panel, the onboarding window.
// Frames are in the bottom-left frame of ScreenRect unless they say otherwise.
class PopoverParent {
public:
    virtual ~PopoverParent() = default;
    virtual bool isVisible() const = 0;
    virtual QRectF frame() const = 0;
    // The same frame in Qt's global coordinates.
    virtual QRectF frameOnScreen() const = 0;
    // The menu panel's drawn surface, against which its side cards are placed.
    virtual std::optional<QRectF> surfaceFrame() const { return std::nullopt; }
    // The newest menu preview shown in this window, if any.
    virtual std::optional<QRectF> previewMarker() const { return std::nullopt; }
    virtual bool isOnboardingWindow() const { return false; }
    // The visible frame of the window's screen, else of the primary screen.
    virtual std::optional<QRectF> screenVisibleFrame() const = 0;
    // The menu panel keeps from taking focus until the mouse button is up.
    virtual void holdFocus() {}
    // Takes the keyboard focus when no window of the app has it.
    virtual void focusIfNoneFocused() {}
};

// What a popover shows: a QML component created in its anchor's context.
struct PopoverContent {
    QPointer<QQmlComponent> component;
    QPointer<QQmlContext> context;
    // Tells contents apart where there is no component (tests).
    int serial = 0;
    explicit operator bool() const { return component || serial; }
};

// The borderless child window a popover shows its content in.
class PopoverPanel : public PopoverParent {
public:
    // Replaces what the window shows; in layout-animating mode the content sits in a card with
    // 24-point margins that the window includes.
    virtual void setRoot(const PopoverContent& content, bool animatesLayout, bool glass) = 0;
    // The natural size of what the window shows (margins included).
    virtual QSizeF contentSize() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    // Shows the window above its parent, transparent.
    virtual void attach(PopoverParent& parent) = 0;
    virtual void orderFront(bool makeKey) = 0;
    virtual bool isKey() const = 0;
    // Removes the window from its parent and hides it.
    virtual void detach() = 0;
    virtual void fade(double opacity, double seconds) = 0;
    // Scales the content in from 0.96 about the point facing its anchor, over 0.24 s.
    virtual void popIn(const QRectF& windowFrame, const QRectF& anchor) = 0;
    // Called by the window whenever its content's natural size changes.
    std::function<void()> sizeChanged;
};

// What a popover asks of its anchor: where it is and which window holds it.
class PopoverAnchor {
public:
    virtual ~PopoverAnchor() = default;
    virtual PopoverParent* parentWindow() const = 0;
    virtual QRectF rectOnScreen() const = 0;
};

// The window the popovers of the moment belong to (the menu panel): closing everything, and its
// own test of a click outside. The newest host made is the one; none once it is gone.
class PopoverHost {
public:
    virtual void closeAll() = 0;
    // A click at a point (bottom-left frame) that may be outside every window of the host.
    virtual void dismissOutside(const QPointF& point) = 0;
    static PopoverHost* current() { return slot(); }

protected:
    PopoverHost() { slot() = this; }
    ~PopoverHost() {
        if (slot() == this)
            slot() = nullptr;
    }

private:
    static PopoverHost*& slot() {
        static PopoverHost* host = nullptr;
        return host;
    }
};

// The events a shown popover watches: clicks and keys in the app's own windows, clicks in other
// applications and the app losing the focus. Handlers live until their token goes.
class PopoverMonitors {
public:
    struct Handlers {
        // A mouse press at a point (bottom-left frame) in one of the app's windows (or none).
        std::function<void(const QPointF& point, PopoverParent* window)> mouseDown;
        // Escape; true swallows it.
        std::function<bool()> escape;
        std::function<void()> elsewhereMouseDown;
        std::function<void()> deactivated;
    };
    class Token {
    public:
        virtual ~Token() = default;
    };
    virtual ~PopoverMonitors() = default;
    virtual std::unique_ptr<Token> install(Handlers handlers) = 0;
};
