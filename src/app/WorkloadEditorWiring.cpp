/*
 * Keeps one guarded pointer to the open editor, and the menu hook and `open` both work through it.
 * `wire` fills the hook, the hook calls `open`, and `open` either raises the held window or builds
 * a new one whose close callback empties the pointer and deletes the controller.
 */
#include "app/WorkloadEditorWiring.h"

#include "app/MenuBar.h"
#include "app/MenuController.h"
#include "menu/panel/MenuPanelHost.h"
#include "workload/WorkloadEditorController.h"

#include <QPointer>

namespace WorkloadEditorWiring {

namespace {

QPointer<WorkloadEditorController>& held() {
    static QPointer<WorkloadEditorController> controller;
    return controller;
}

} // namespace

WorkloadEditorController* current() {
    return held();
}

bool open(Companion* companion, const QString& harness,
          const std::optional<WorkloadDetail>& editing, const std::function<void()>& closeMenus) {
    if (!companion)
        return false;
    if (WorkloadEditorController* open = held()) {
        open->bringToFront();
        return true;
    }
    if (closeMenus)
        closeMenus();
    // Nothing here owns the new controller: its own `onClose` deletes it, and `held` merely points
    // to it.
    auto* controller = new WorkloadEditorController(*companion, harness, editing);
    held() = controller;
    controller->quitApplication = [] {
        if (auto* delegate = MenuController::shared())
            delegate->quit(false);
    };
    // The slot is emptied only if it still points to this controller. Deletion waits for the event
    // loop, as this callback is stored in the object it deletes.
    controller->onClose = [controller] {
        if (held() == controller)
            held() = nullptr;
        controller->deleteLater();
    };
    controller->show();
    return true;
}

void wire(MenuController::Parts& parts, std::unique_ptr<MenuBar>& holder) {
    // The holder is captured by reference and read at each call, so it must outlive the hook; with
    // no menu bar in it, `open` returns false.
    parts.openWorkloadEditor = [&holder](const QString& harness,
                                         const std::optional<WorkloadDetail>& editing) {
        return open(holder ? holder->companion() : nullptr, harness, editing, [&holder] {
            if (holder && holder->panel())
                holder->panel()->closeAll();
        });
    };
    parts.workloadEditorOpen = [] {
        return current() != nullptr;
    };
}

} // namespace WorkloadEditorWiring
