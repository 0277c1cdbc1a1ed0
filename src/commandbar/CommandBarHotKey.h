#pragma once

#include "search/SearchShortcut.h"

#include <functional>

// The search shortcut as a system-wide hot key that toggles the command bar. At most one is in
// force; a new one replaces the old only once it is in force itself. Main thread only.
namespace CommandBarHotKey {

// What a press does (the installed command bar toggles itself); called on the main thread.
void setPressed(std::function<void()> pressed);

// True when the shortcut is registered afterwards. A refused shortcut (another client holds it,
// or the key has no place on this keyboard) leaves the earlier one working and logs why.
bool registerShortcut(const SearchShortcut& shortcut);
void unregister();

// A press of the shortcut is on its way to the bar (its key grab has taken the focus).
bool pressPending();

// The shortcut in force, and how many grabs were asked of the X server so far.
std::optional<SearchShortcut> registered();
int systemRegistrations();

} // namespace CommandBarHotKey
