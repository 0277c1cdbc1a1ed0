#pragma once

// Whether a compositing manager runs on the X display, so that transparent parts of a window
// show what lies behind it. Without one they show black, and windows with soft edges cut
// their shape out instead. Off X this answers true (the platform composites).
namespace Compositing {

bool active();

} // namespace Compositing
