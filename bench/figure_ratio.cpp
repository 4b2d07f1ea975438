// A figure's ratio to its yardstick, printed next to its goal.
#include "figure_ratio.h"

#include <cstdio>

void PrintRatio(const char* label, double measured, double yardstick, double goal) {
  if (measured < 0 || yardstick <= 0) {
    std::printf("  %s: not available (both figures are needed), goal within %gx\n", label, goal);
    return;
  }
  const double ratio = measured / yardstick;
  std::printf("  %s: %.2fx, goal within %gx (%s)\n", label, ratio, goal,
              ratio <= goal ? "met" : "not met");
}
