/*
 * Holds one system-wide key grab in a function-local static and keeps the earlier grab until a new
 * one succeeds. registerShortcut turns the shortcut's key code into an X key code and its modifier
 * bits into the grab's own, then asks for the grab. A refusal is logged with its status and
 * changes neither the grab nor the recorded shortcut.
 */
#include "commandbar/CommandBarHotKey.h"

#include "commandbar/CommandBarLog.h"
#include "platform/GlobalHotKey.h"
#include "platform/KeyPositions.h"

#include <QDebug>
#include <memory>

namespace CommandBarHotKey {

namespace {

struct State {
    std::unique_ptr<GlobalHotKey::Grab> grab;
    std::optional<SearchShortcut> registered;
    int systemRegistrations = 0;
    std::function<void()> pressed;
};

State& state() {
    static State held;
    return held;
}

unsigned modifiersOf(quint32 carbon) {
    unsigned out = 0;
    if (carbon & SearchShortcut::shift)
        out |= GlobalHotKey::shift;
    if (carbon & SearchShortcut::control)
        out |= GlobalHotKey::control;
    if (carbon & SearchShortcut::option)
        out |= GlobalHotKey::alt;
    if (carbon & SearchShortcut::command)
        out |= GlobalHotKey::super;
    return out;
}

} // namespace

bool registerShortcut(const SearchShortcut& shortcut) {
    State& s = state();
    // The shortcut already in force is not grabbed again, so systemRegistrations stays as it was.
    if (s.registered == shortcut)
        return true;
    // Stays noServer, and is logged as such, when the key has no X key code and no grab is tried.
    int status = GlobalHotKey::noServer;
    if (const auto key = KeyPositions::xKeyCode(shortcut.keyCode)) {
        ++s.systemRegistrations;
        GlobalHotKey::Result result =
            GlobalHotKey::grab(*key, modifiersOf(shortcut.carbonModifiers), [] {
                // The handler is looked up at the press, so setPressed can replace it without a
                // new grab.
                if (state().pressed)
                    state().pressed();
            });
        status = result.status;
        if (result.grab) {
            s.grab = std::move(result.grab); // the earlier grab ends only now
            s.registered = shortcut;
            return true;
        }
    }
    qCWarning(commandBarLog).noquote()
        << QStringLiteral("Command bar: ") + shortcut.text() +
               QStringLiteral(" could not be registered (%1)").arg(status);
    return false;
}

void setPressed(std::function<void()> pressed) {
    state().pressed = std::move(pressed);
}

void unregister() {
    state().grab.reset();
    state().registered.reset();
}

bool pressPending() {
    return GlobalHotKey::pressPending();
}

std::optional<SearchShortcut> registered() {
    return state().registered;
}

int systemRegistrations() {
    return state().systemRegistrations;
}

} // namespace CommandBarHotKey
