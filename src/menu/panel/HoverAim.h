#pragma once

#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

// Holds back hover changes while the pointer travels from a row toward the hover card shown
// beside the panel: a pointer crossing other rows on its way does not steal the card. An aim
// ends on arrival in the card, on leaving the triangle from the pointer to the card's near edge,
// after 0.25 s without movement, after 1 s in all, or when the next aim starts. Process-wide,
// main thread only; coordinates are global (top-left origin, y down).
namespace HoverAim {

// Takes `arrived`: true when the pointer reached the card.
using Callback = std::function<void(bool arrived)>;

// Starts following the pointer toward the hover card shown now; false, with nothing started,
// when no card is shown.
bool follow(Callback pending);
// Runs the callback at once with false when no aim is in flight, else when the aim ends.
void whenSettled(Callback waiter);
bool inFlight();

// Where the shown hover card is; by default the open hover popover. Tests replace it.
using CardSource = std::function<std::optional<QRectF>()>;
void setCardSource(CardSource source);

// Whether p lies in the triangle from `from` to the card's near vertical edge, widened by 12
// points above and below the card (points on an edge count as inside).
bool heading(const QPointF& from, const QPointF& p, const QRectF& card);

} // namespace HoverAim
