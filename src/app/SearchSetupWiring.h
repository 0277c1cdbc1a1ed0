#pragma once

class Companion;

// The search setup window of the running app: at most one, opened in enabling mode while the
// user has not turned search on, and reported to telemetry when it closes. Main thread only.
namespace SearchSetupWiring {

// Opens the window, or brings the open one to the front; false without a model.
bool open(Companion* companion);
bool isOpen();

} // namespace SearchSetupWiring
