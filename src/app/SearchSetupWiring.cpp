/*
 * Opens the search setup window and ties its events to the rest of the app. One guarded pointer
 * tracks the open controller: opening again reuses it, and closing clears it and schedules the
 * deletion. Finishing turns search on in the settings, and a change of keys refreshes the command
 * bar only while search is enabled.
 */
#include "app/SearchSetupWiring.h"

#include "commandbar/CommandBarController.h"
#include "companion/AppSettings.h"
#include "companion/Companion.h"
#include "search/CorvaneSearch.h"
#include "search/SearchSetupController.h"
#include "telemetry/Telemetry.h"

#include <QPointer>

namespace SearchSetupWiring {

namespace {

QPointer<SearchSetupController>& current() {
    static QPointer<SearchSetupController> controller;
    return controller;
}

} // namespace

bool isOpen() {
    return current() != nullptr;
}

bool open(Companion* companion) {
    if (!companion)
        return false;
    if (SearchSetupController* open = current()) {
        open->bringToFront();
        return true;
    }
    auto* controller = new SearchSetupController(!companion->settings().searchEnabled(),
                                                 SearchSetupModel::Services::live());
    current() = controller;
    // Guarded because the companion may go away while the window is open; the setup then still
    // finishes, but no setting is written.
    QPointer<Companion> model(companion);
    controller->onFinish = [model] {
        CorvaneSearch::shared().finishSetup();
        if (model)
            model->settings().setSearchEnabled(true);
    };
    controller->model().keysChanged = [] {
        if (CorvaneSearch::shared().isEnabled())
            CommandBarController::shared().model().refreshVistrel(true);
    };
    controller->onClose = [controller] {
        Telemetry::event(
            QStringLiteral("search_setup"),
            {{QStringLiteral("outcome"), TelemetryValue(controller->outcome())},
             {QStringLiteral("vistrel_keys"), TelemetryValue(controller->model().savedCount())}});
        if (current() == controller)
            current() = nullptr;
        // Deferred because this runs inside the controller's own onClose, which a direct delete
        // would destroy while it is still executing.
        controller->deleteLater();
    };
    controller->show();
    return true;
}

} // namespace SearchSetupWiring
