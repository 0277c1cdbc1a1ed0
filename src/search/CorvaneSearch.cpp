/*
 * Keeps the search feature's running state in line with two inputs, the availability flag and the
 * stored user choice. Callbacks supplied by the app do the actual work; apply() compares the
 * wanted state with running_ and calls install or uninstall on a transition. Nothing here watches
 * the flag or the default, so apply() has to be called after either changes, which setEnabled()
 * does itself. setBar() only stores callbacks, so the real ones must be in place before the
 * apply() that should install them.
 */
#include "search/CorvaneSearch.h"

#include "search/CorvaneSearchFlag.h"
#include "search/VistrelSessions.h"

CorvaneSearch::CorvaneSearch() : CorvaneSearch(Environment{}) {}

CorvaneSearch::CorvaneSearch(Environment environment) : env_(std::move(environment)) {
    if (!env_.available)
        env_.available = [] {
            return CorvaneSearchFlag::shared().isOn();
        };
    if (!env_.defaults)
        env_.defaults = UserDefaults::standard;
    setBar({});
}

CorvaneSearch& CorvaneSearch::shared() {
    static auto* search = new CorvaneSearch();
    return *search;
}

// Missing callbacks become no-ops, so the other methods call them without checks. The default
// registration answers false because it takes no hot key.
void CorvaneSearch::setBar(Bar bar) {
    if (!bar.install)
        bar.install = [](bool) {
        };
    if (!bar.uninstall)
        bar.uninstall = [](bool) {
        };
    if (!bar.registerShortcut)
        bar.registerShortcut = [](const SearchShortcut&) {
            return false;
        };
    if (!bar.unregisterShortcut)
        bar.unregisterShortcut = [] {
        };
    if (!bar.removeIndex)
        bar.removeIndex = [] {
        };
    bar_ = std::move(bar);
}

bool CorvaneSearch::isAvailable() const {
    return env_.available();
}

bool CorvaneSearch::isChosen() const {
    return env_.defaults().boolValue(enabledKey).value_or(false);
}

bool CorvaneSearch::isEnabled() const {
    return isAvailable() && isChosen();
}

void CorvaneSearch::setEnabled(bool on) {
    env_.defaults().setBool(enabledKey, on);
    apply();
}

void CorvaneSearch::apply() {
    const bool chosen = isChosen();
    const bool wanted = isAvailable() && chosen;
    if (wanted == running_) {
        // Not chosen: an index left behind, also by an earlier run, goes.
        if (!chosen) {
            bar_.removeIndex();
            VistrelSessions::forgetWholeLists(env_.defaults());
        }
        return;
    }
    // With the flag off but the choice still on, uninstall(false) keeps the index; with the choice
    // withdrawn, uninstall(true) erases it.
    running_ = wanted;
    if (wanted)
        bar_.install(true);
    else
        bar_.uninstall(!chosen);
}

bool CorvaneSearch::needsSetup() const {
    // An unset default counts like false, so setup is still needed.
    return env_.defaults().boolValue(setUpKey) != true;
}

void CorvaneSearch::finishSetup() {
    env_.defaults().setBool(setUpKey, true);
}

bool CorvaneSearch::setShortcut(const std::optional<SearchShortcut>& shortcut) {
    UserDefaults defaults = env_.defaults();
    if (!shortcut) {
        bar_.unregisterShortcut();
        SearchShortcut::store(std::nullopt, defaults);
        return true;
    }
    // While the feature is stopped the shortcut is only stored, for the next install to register.
    if (running_ && !bar_.registerShortcut(*shortcut))
        return false;
    SearchShortcut::store(shortcut, defaults);
    return true;
}

void CorvaneSearch::pauseShortcut() {
    bar_.unregisterShortcut();
}

void CorvaneSearch::resumeShortcut() {
    // Without this check, ending a pause would take a hot key for a feature that isn't running.
    if (!running_)
        return;
    if (const auto shortcut = SearchShortcut::stored(env_.defaults()))
        bar_.registerShortcut(*shortcut);
}
