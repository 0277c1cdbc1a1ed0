#pragma once

#include "app/MenuController.h"
#include "cli/WorkloadDetail.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Companion;
class MenuBar;
class WorkloadEditorController;

// The workload editor of the running app: at most one window, whatever harness or workload a
// later request names (that one only comes to the front). Main thread only.
namespace WorkloadEditorWiring {

// Opens the editor for a new workload (no detail) or the one given, after `closeMenus`; false
// without a model.
bool open(Companion* companion, const QString& harness,
          const std::optional<WorkloadDetail>& editing, const std::function<void()>& closeMenus);
// The open editor, if any.
WorkloadEditorController* current();
// The delegate's editor hook over the holder's menu bar: its model, and its panel closed first.
void wire(MenuController::Parts& parts, std::unique_ptr<MenuBar>& holder);

} // namespace WorkloadEditorWiring
