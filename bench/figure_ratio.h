// The line a benchmark's summary prints for a figure measured as a ratio to
// a yardstick run beside it, with the goal it is held to.
#pragma once

// "  <label>: <measured / yardstick>x, goal within <goal>x (met|not met)",
// or that it is not available when either figure is missing (negative).
void PrintRatio(const char* label, double measured, double yardstick, double goal);
