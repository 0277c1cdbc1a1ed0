#pragma once

#include <QPointF>
#include <optional>

// Keeps rows from lighting up when they slide under a pointer that has not moved: armed at a
// point, it refuses hover-enters until the pointer has moved more than 2 points from there,
// and then stays open until the next arm. Process-wide, main thread only.
namespace CursorGate {

// Records the pointer's present location.
void arm();
// Whether a hover-enter counts now; the first read beyond 2 points clears the armed point.
bool armed();
// The armed point, if any.
std::optional<QPointF> origin();

} // namespace CursorGate
