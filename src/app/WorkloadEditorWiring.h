#pragma once

#include "cli/WorkloadDetail.h"

#include <QString>
#include <functional>
#include <optional>

class Companion;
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

} // namespace WorkloadEditorWiring
