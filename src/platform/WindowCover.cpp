/*
 * Turns X visibility events into one flag, covered_, for the window being watched. watch() picks
 * the window and, on X, installs one application-wide filter; select() runs when the window is
 * shown and asks the server for its visibility events; the filter passes each one that matches id_
 * to setCovered(), which signals only a change.
 */
#include "platform/WindowCover.h"

#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

class WindowCover::Filter : public QAbstractNativeEventFilter {
public:
    explicit Filter(WindowCover& owner) : owner_(owner) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event made by a client's SendEvent request, so it is masked off
        // before the type is compared.
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
            return false;
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        // id_ is 0 until select() has run for the window, so nothing matches before then. A partly
        // obscured window counts as not covered.
        if (owner_.id_ != 0 && visibility->window == owner_.id_)
            owner_.setCovered(visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
        return false;
    }

private:
    WindowCover& owner_;
};

WindowCover::WindowCover(QObject* parent) : QObject(parent) {}

WindowCover::~WindowCover() {
    if (filter_) {
        QCoreApplication::instance()->removeNativeEventFilter(filter_);
        delete filter_;
    }
}

void WindowCover::watch(QWindow* window) {
    if (window == window_)
        return;
    disconnect(shown_);
    window_ = window;
    id_ = 0;
    setCovered(false);
    if (!window || !X11Connection::current())
        return;
    if (!filter_) {
        filter_ = new Filter(*this);
        QCoreApplication::instance()->installNativeEventFilter(filter_);
    }
    // The native window may be made anew each time it is shown.
    shown_ = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            select();
        else
            setCovered(false);
    });
    // A window already on screen sends no visibleChanged now, so it is selected here.
    if (window->isVisible())
        select();
}

void WindowCover::select() {
    xcb_connection_t* c = X11Connection::current();
    if (!c || !window_)
        return;
    id_ = quint32(window_->winId());
    // Added to the events Qt chose; the server then reports each change, and the state at once.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id_), nullptr);
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    // This replaces the connection's whole event mask for the window; writing the visibility bit
    // alone would cut off the events Qt relies on.
    xcb_change_window_attributes(c, id_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

void WindowCover::setCovered(bool covered) {
    if (covered == covered_)
        return;
    covered_ = covered;
    emit coveredChanged();
}
