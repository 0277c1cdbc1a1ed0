#pragma once

// The desktop's wish for less motion: the settings portal's "enable-animations" switch of the
// desktop interface, read once in the background and followed while it changes. False until the
// portal has answered, and where no portal runs. Main thread only.
namespace ReduceMotion {

bool requested();

} // namespace ReduceMotion
