/*
 * Connects the search switch to the one shared command bar and feeds the switch its inputs.
 * attach() hands over the hooks first, then subscribes to the flag, the settings and the account,
 * and last applies the switch with the state it finds. Flag and opt-in changes lead back to
 * apply(), while an account status change goes to the flag.
 */
#include "app/CommandBarWiring.h"

#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarHotKey.h"
#include "companion/Account.h"
#include "companion/AppSettings.h"
#include "companion/Companion.h"
#include "search/CorvaneSearchFlag.h"
#include "ui/SoftwareRasterizer.h"

#include <QPointer>

namespace CommandBarWiring {

namespace {

// Whether the command bar, and with it the shared index, was made in this process.
bool made = false;

// Calls in this file reach the shared controller through here, so `made` tells removeIndex and
// shutDown() whether there is a bar to act on.
CommandBarController& commandBar() {
    made = true;
    return CommandBarController::shared();
}

} // namespace

CorvaneSearch::Bar bar() {
    CorvaneSearch::Bar hooks;
    hooks.install = [](bool hotKey) {
        // The bar's window is made here, with search on before the panel's.
        SoftwareRasterizer::chooseSceneGraph();
        commandBar().install(hotKey);
    };
    hooks.uninstall = [](bool erasingIndex) {
        commandBar().uninstall(erasingIndex);
    };
    hooks.registerShortcut = [](const SearchShortcut& shortcut) {
        return CommandBarHotKey::registerShortcut(shortcut);
    };
    hooks.unregisterShortcut = [] {
        CommandBarHotKey::unregister();
    };
    // With no bar made, the store is removed by its path, so clearing it does not bring up the
    // controller.
    hooks.removeIndex = [] {
        // An open index is closed first, so no connection is left writing to a deleted file.
        if (made)
            commandBar().model().index().erase();
        else
            SessionIndex::removeStore(SessionIndex::defaultPath());
    };
    return hooks;
}

void attach(Companion& companion) {
    CorvaneSearch& search = CorvaneSearch::shared();
    search.setBar(bar());
    // The flag's observer is registered without a context object, unlike the connections below, so
    // it checks this pointer, which turns null once the model is destroyed.
    QPointer<Companion> model(&companion);
    CorvaneSearchFlag::shared().observe([model] {
        if (model)
            model->settings().setSearchAvailable(CorvaneSearch::shared().isAvailable());
        CorvaneSearch::shared().apply();
    });
    QObject::connect(&companion.settings(), &AppSettings::changed, &companion,
                     [](AppSettings::Field field) {
                         if (field == AppSettings::Field::searchEnabled)
                             CorvaneSearch::shared().apply();
                     });
    QObject::connect(&companion.account(), &Account::changed, &companion,
                     [model](Account::Field field) {
                         if (model && field == Account::Field::status)
                             CorvaneSearchFlag::shared().identify(model->account().status());
                     });
    // Pushed by hand so the settings hold the present availability without waiting for a flag
    // change.
    companion.settings().setSearchAvailable(search.isAvailable());
    search.apply();
}

bool searchOn() {
    return CorvaneSearch::shared().isEnabled();
}

void open(const QUrl& link) {
    commandBar().open(link);
}

void refreshPolicy() {
    CorvaneSearchFlag::shared().refreshPolicy();
}

void shutDown() {
    if (made)
        commandBar().shutDown();
}

} // namespace CommandBarWiring
