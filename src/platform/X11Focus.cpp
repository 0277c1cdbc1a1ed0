/*
 * Follows one window's focus straight from the X event stream. On X the constructor installs an
 * application-wide filter, which keeps in holds_ whether the latest event that counts was a
 * focus-in and emits arrived() for each focus-in; off X no filter is made and holds_ stays false.
 */
#include "platform/X11Focus.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <xcb/xcb.h>

class X11Focus::Filter : public QAbstractNativeEventFilter {
public:
    Filter(X11Focus& owner, QWindow& window) : owner_(owner), window_(&window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // The handle is tested first because winId() would create a native window where there is
        // none.
        if (type != "xcb_generic_event_t" || !window_ || !window_->handle())
            return false;
        // A focus-out has the same layout.
        const auto* event = static_cast<const xcb_focus_in_event_t*>(message);
        const auto kind = event->response_type & 0x7f;
        // As Qt does, an event sent only because the pointer is over the window is none.
        if ((kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) ||
            event->event != xcb_window_t(window_->winId()) ||
            event->detail == XCB_NOTIFY_DETAIL_POINTER)
            return false;
        // Set before the signal, so that a slot asking holds() already sees true.
        owner_.holds_ = kind == XCB_FOCUS_IN;
        if (owner_.holds_)
            emit owner_.arrived();
        return false;
    }

private:
    X11Focus& owner_;
    QPointer<QWindow> window_;
};

X11Focus::X11Focus(QWindow& window) {
    if (!qApp || !qApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    filter_ = std::make_unique<Filter>(*this, window);
    qApp->installNativeEventFilter(filter_.get());
}

X11Focus::~X11Focus() {
    if (filter_ && qApp)
        qApp->removeNativeEventFilter(filter_.get());
}
