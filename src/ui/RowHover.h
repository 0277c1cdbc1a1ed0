#pragma once

#include <QString>

class Flag;

// List rows that report which of them is hovered and toggle a pinned row by click, through
// boxes holding an optional row id (an invalid QVariant is none).
namespace RowHover {

void entered(Flag& hover, const QString& id);
// A row never clears another row's hover: an exit that arrives after the next row's enter
// leaves the box to that row.
void left(Flag& hover, const QString& id);
// Pins the row, or unpins it when it is the pinned one.
void clicked(Flag& pinned, const QString& id);

} // namespace RowHover
