#pragma once

// Makes the workload editor's C++ types known to QML under "Corvane.Workload 1.0" (once; later
// calls do nothing). Its QML files are at qrc:/workload/.
namespace WorkloadViews {

void install();

} // namespace WorkloadViews
