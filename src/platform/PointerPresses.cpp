/*
 * Listens for raw button presses that the X server reports on the root window and turns them into
 * the `pressed` signal. The constructor does the whole setup once: it finds the X connection,
 * checks for the input extension, selects the raw event, and then installs the native filter that
 * does the matching. Each step that fails returns early and leaves `watching_` false, so the
 * signal then stays silent.
 */
#include "platform/PointerPresses.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

class PointerPresses::Filter : public QAbstractNativeEventFilter {
public:
    Filter(PointerPresses& owner, uint8_t opcode) : owner_(owner), opcode_(opcode) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of the response type marks events sent by another client; masking it off
        // leaves the bare event code.
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            return false;
        const auto* ge = static_cast<const xcb_ge_generic_event_t*>(message);
        // The server assigns the extension's opcode at run time, so it is compared with the one
        // the constructor queried.
        if (ge->extension != opcode_ || ge->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            return false;
        const auto* press = static_cast<const xcb_input_raw_button_press_event_t*>(message);
        // Left and right only: the wheel arrives as buttons 4 to 7.
        if (press->detail == 1 || press->detail == 3)
            emit owner_.pressed();
        // False lets Qt go on handling the event; the filter only observes.
        return false;
    }

private:
    PointerPresses& owner_;
    uint8_t opcode_;
};

PointerPresses& PointerPresses::shared() {
    // Never deleted, so the `owner_` reference held by the installed filter stays valid until the
    // process ends.
    static PointerPresses* presses = new PointerPresses;
    return *presses;
}

PointerPresses::PointerPresses() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    struct {
        // The request reads the mask words directly behind the head, so `mask` must follow it, and
        // the 1 in the head counts that single 32-bit word.
        xcb_input_event_mask_t head;
        uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    // Per device id: the masks Qt selects on the root for all devices stay as they are.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, screen->root, 1, &select.head));
    if (error) {
        free(error);
        return;
    }
    // Qt does not take ownership of a native event filter; this one stays installed for the rest
    // of the run.
    qApp->installNativeEventFilter(new Filter(*this, input->major_opcode));
    watching_ = true;
}
