#pragma once

// A benchmark's weight bar: where the pointer is on it, as a weight in steps of 5 from 5 to 100.
namespace WeightRow {

// The pointer's distance from the bar's left edge over its width, clamped to [0, 1]; a value
// that is not a number counts as 0.
double fraction(double x, double width);
// Halves of a step round away from zero; never below 5 or above 100.
int weight(double fraction);
// The accessibility increment and decrement.
int adjusted(int value, int delta);

} // namespace WeightRow
